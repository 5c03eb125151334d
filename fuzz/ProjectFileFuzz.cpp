// The project loader on any bytes: it loads or fails, never crashes; what it loads stores
// and loads back unchanged; and the stored segment counts drive nothing beyond the lists.
#include <algorithm>
#include <array>

#include "FuzzTarget.h"
#include "compute/Attenuation.h"
#include "document/SystemTables.h"
#include "document/TessvanDoc.h"
#include "platform/Archive.h"

using zentrel_fuzz::Check;

namespace {

// A new project on the system tables beside the program, read once.
const CTessvanDoc& Fresh()
{
    static const CTessvanDoc fresh = [] {
        CTessvanDoc doc;
        if (!doc.ResetToDefaults()) zentrel_fuzz::Broken("no system tables beside the program");
        return doc;
    }();
    return fresh;
}

std::vector<std::uint8_t> Stored(const CTessvanDoc& doc)
{
    zplat::CArchiveWriter ar;
    doc.Serialize(ar);
    return ar.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CTessvanDoc doc(Fresh());
    zplat::CArchiveReader ar(data, size);
    if (!doc.Serialize(ar)) return 0;

    const std::vector<std::uint8_t> once = Stored(doc);
    CTessvanDoc again(Fresh());
    zplat::CArchiveReader ar2(once);
    Check(again.Serialize(ar2), "a stored project does not load");
    Check(Stored(again) == once, "store, load and store again changes the bytes");

    // The curve lists of a fault may differ in length in a file; each is measured alone.
    const auto curveLists = [](CFaultRecord& f) {
        return std::array{&f.ShortestSpectrumPeriods, &f.ShortestSpectrumValues, &f.EquivalentSpectrumPeriods,
                          &f.EquivalentSpectrumValues};
    };
    std::vector<std::array<std::size_t, 4>> curvesBefore;
    for (CFaultRecord& f : doc.FaultRecords) {
        const int held = f.HeldSegmentCount();
        Check(held >= 0 && held <= std::max(f.SegmentCount, 0), "held segment count outside the stored one");
        const auto lists = curveLists(f);
        std::array<std::size_t, 4> sizes{};
        for (std::size_t k = 0; k < lists.size(); ++k) sizes[k] = lists[k]->size();
        curvesBefore.push_back(sizes);
    }
    ComputeAttenuationSpectra(doc.FaultRecords, kHorizontalFormulaName, doc.AttenuationTables);
    for (std::size_t i = 0; i < doc.FaultRecords.size(); ++i) {
        CFaultRecord& f = doc.FaultRecords[i];
        const auto held = static_cast<std::size_t>(f.HeldSegmentCount());
        const auto lists = curveLists(f);
        for (std::size_t k = 0; k < lists.size(); ++k)
            Check(lists[k]->size() <= std::max(curvesBefore[i][k], held), "attenuation curves beyond the segments held");
    }
    return 0;
}
