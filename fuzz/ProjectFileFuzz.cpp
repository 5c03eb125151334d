// The project loader on any bytes: it loads or fails, never crashes; what it loads stores
// and loads back unchanged; and the stored segment counts drive nothing beyond the lists.
#include <algorithm>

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

    std::vector<std::size_t> curvesBefore;
    for (const CFaultRecord& f : doc.FaultRecords) {
        const int held = f.HeldSegmentCount();
        Check(held >= 0 && held <= std::max(f.SegmentCount, 0), "held segment count outside the stored one");
        curvesBefore.push_back(f.ShortestSpectrumPeriods.size());
    }
    ComputeAttenuationSpectra(doc.FaultRecords, kHorizontalFormulaName, doc.AttenuationTables);
    for (std::size_t i = 0; i < doc.FaultRecords.size(); ++i) {
        const CFaultRecord& f = doc.FaultRecords[i];
        const auto most = std::max<std::size_t>(curvesBefore[i], static_cast<std::size_t>(f.HeldSegmentCount()));
        Check(f.ShortestSpectrumPeriods.size() <= most && f.EquivalentSpectrumValues.size() <= most,
              "attenuation curves beyond the segments held");
    }
    return 0;
}
