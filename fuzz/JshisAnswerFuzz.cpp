// The two J-SHIS answer readers on any text: the fault search answer (for both scenario
// codes) and the fault model answer. A failure leaves what it promises to leave; a model
// never counts more segments than its lists hold.
#include "FuzzTarget.h"
#include "document/FaultRecord.h"
#include "site/JshisQuery.h"

using zentrel_fuzz::Check;

namespace {

// Takes the length of SegmentEarthquakeTypes as the reference that each named list must match.
// After a stored model the segment count may be lower than that length but not higher; after a
// failed one both must be zero, since the fault began empty.
void CheckModelLists(const CFaultRecord& f, bool stored)
{
    const std::size_t n = f.SegmentEarthquakeTypes.size();
    // The fold compares one size after another and stops at the first mismatch, so lists of
    // different element types can share one call.
    auto each = [&](const auto&... lists) { return ((lists.size() == n) && ...); };
    Check(each(f.SegmentLongitudes, f.SegmentLatitudes, f.SegmentDepths, f.SegmentLengths, f.SegmentWidths,
               f.SegmentStrikes, f.SegmentDips, f.SegmentCorner1X, f.SegmentCorner2X, f.SegmentCorner3X,
               f.SegmentCorner4X, f.SegmentCorner1Y, f.SegmentCorner2Y, f.SegmentCorner3Y, f.SegmentCorner4Y,
               f.SegmentCorner1Z, f.SegmentCorner2Z, f.SegmentCorner3Z, f.SegmentCorner4Z, f.AttenuationColor,
               f.AttenuationShown, f.AttenuationUsed, f.ShortestBaseColor, f.ShortestBaseShown,
               f.ShortestBaseChosen, f.ShortestSpectrumArea, f.EquivalentBaseColor, f.EquivalentBaseShown,
               f.EquivalentBaseChosen, f.EquivalentSpectrumArea, f.ShortestAdjustBaseShown,
               f.EquivalentAdjustBaseShown),
          "per-segment lists of different lengths");
    if (stored)
        Check(f.SegmentCount >= 0 && static_cast<std::size_t>(f.SegmentCount) <= n, "more segments than the lists hold");
    else
        Check(n == 0 && f.SegmentCount == 0, "segments stored by a failed model fetch");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built from pointer and length, so zero bytes inside the input reach the readers instead of
    // ending the text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* scenario : {"C", "S"}) {
        CJshisQuery query;
        query.ScenarioCode = scenario;
        // One marker fault stands in the list beforehand; found faults must come after it, which
        // is why the loop below starts at index 1.
        std::vector<CFaultRecord> faults(1);
        faults[0].Name = "before";
        JobMessages messages;
        if (query.ReadSearchAnswer(text, faults, messages)) {
            Check(messages.empty(), "a read answer with a message");
            // If a successful read emptied the list, size() - 1 would wrap to the largest size_t
            // and this check would fail too.
            Check(faults.size() - 1 <= kMaxSearchAnswerFaults, "more faults than an answer may give");
            for (std::size_t i = 1; i < faults.size(); ++i) {
                Check(!faults[i].Name.empty() && !faults[i].Rank.empty(), "an empty name or rank");
                if (scenario[0] == 'S') Check(faults[i].I45Ps == "-", "probabilities of scenario S");
            }
        } else {
            Check(faults.size() == 1 && faults[0].Name == "before", "a failed search changed the list");
            Check(messages.size() == 1, "a failed search without exactly one message");
        }
    }

    CJshisQuery query;
    CFaultRecord fault;
    // Starts true so that a false value can only come from the reader. Three outcomes are allowed:
    // read, usable and no message; not read, still usable and one message; or not read, unusable
    // and no message.
    bool usable = true;
    JobMessages messages;
    const bool read = query.ReadFaultModelAnswer("http://127.0.0.1/fltinfo", text, fault, usable, messages);
    // Runs for every outcome, so an unusable fault must leave the lists as empty as a failed fetch
    // does.
    CheckModelLists(fault, read);
    if (read) Check(usable && messages.empty(), "a read model that is not usable or has a message");
    if (!read && usable) Check(messages.size() == 1, "a failed model fetch without exactly one message");
    if (!usable) Check(messages.empty(), "an unusable fault with a message");
    return 0;
}
