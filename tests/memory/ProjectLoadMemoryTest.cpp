/*
 * Checks that loading project files and reading text files takes memory in proportion to the file,
 * even when the contents are laid out to grow as much as they can. Helpers build about 24 MiB of
 * bytes, the tests write them to a temporary folder and run the reader on them. Each measurement
 * keeps one order: take the allocated bytes as a baseline, set a cap, reset the peak, read, take
 * the peak, lift the cap. The peak less the baseline is then held against a multiple of the file's
 * size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>

#include "CountingAllocator.h"
#include "core/DocumentFixture.h"
#include "document/ProjectFile.h"
#include "document/SystemTables.h"
#include "document/TessvanDoc.h"
#include "document/WaveCsv.h"
#include "platform/Archive.h"
#include "site/ZonePolygons.h"

using zentrel_test::CRecordingShell;
using zentrel_test::CTableFolder;
using zentrel_test::CTempDir;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Size of each generated project: large enough that a per-element cost shows above the
// fixed costs of a load (system tables, the document's defaults).
constexpr std::size_t kFileBytes = 24u << 20;

// Least significant byte first, as the archive stores its counts: 24 MiB, 0x01800000, becomes 00
// 00 80 01.
Bytes Int32(std::uint32_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}; }

// The left side is taken by value and grown, so a chain of sums extends one temporary and copies
// only the right sides.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Repeat(const Bytes& unit, std::size_t n)
{
    Bytes out;
    out.reserve(unit.size() * n);
    for (std::size_t i = 0; i < n; ++i) out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

// Runs `write` on a fresh writer and hands back its bytes. Markers made this way are encoded just
// as in the stored document, which is what lets Spliced find them.
template <class F>
Bytes Written(F write)
{
    zplat::CArchiveWriter ar;
    write(ar);
    return ar.Bytes();
}

Bytes Text(const std::string& utf8)
{
    return Written([&](zplat::CArchiveWriter& ar) { ar.WriteText(utf8); });
}

// The stored document with `marker` (bytes it holds exactly once) replaced by `replacement`.
Bytes Spliced(const CTessvanDoc& doc, const Bytes& marker, const Bytes& replacement)
{
    Bytes b = Written([&](zplat::CArchiveWriter& ar) { doc.Serialize(ar); });
    // The first match is taken, so a marker that also occurred earlier would put the replacement
    // into the wrong field. The layouts therefore mark their place with a distinctive text or
    // number.
    const auto at = std::search(b.begin(), b.end(), marker.begin(), marker.end());
    EXPECT_NE(at, b.end());
    if (at == b.end()) return b;
    // Kept as an offset because the erase invalidates `at`.
    const auto offset = at - b.begin();
    b.erase(at, at + static_cast<long>(marker.size()));
    b.insert(b.begin() + offset, replacement.begin(), replacement.end());
    return b;
}

// One way to fill a project file. Make gets a copy of a fresh document, may change it, and returns
// the complete bytes of the file. Being a plain function pointer, it takes only lambdas that
// capture nothing.
struct Layout {
    const char* Name;
    bool Honest;  // a project the program could have saved: it must load
    Bytes (*Make)(CTessvanDoc& doc);
};

// An empty fault body: every text narrow and empty, every count 0.
constexpr std::size_t kEmptyFaultBody = 14 + 4 + 34 * 4;
// An empty record body: every bool, double, count, colour and settings field 0.
constexpr std::size_t kEmptyWaveBody = 512;

// An entry either swaps a marker for a huge run of bytes or serializes a document that is itself
// huge. Those marked true get their repeated part from the program's own writer.
const Layout kLayouts[] = {
    {"segment list of empty narrow texts", false,
     [](CTessvanDoc& doc) {
         doc.FaultRecords.emplace_back().SegmentEarthquakeTypes = {"MARKER"};
         // A single zero byte is the length of an empty narrow text, so the list claims 25165824
         // elements at one byte each.
         const std::size_t n = kFileBytes;
         return Spliced(doc, Int32(1) + Text("MARKER"), Int32(n) + Bytes(n, 0));
     }},
    {"segment list of empty wide texts", true,
     [](CTessvanDoc& doc) {
         doc.FaultRecords.emplace_back().SegmentDips = {"MARKER"};
         // An empty text takes four bytes in the form the writer uses, so 6291456 of them fill the
         // file.
         const std::size_t n = kFileBytes / 4;
         return Spliced(doc, Int32(1) + Text("MARKER"), Int32(n) + Repeat(Text(""), n));
     }},
    {"curve list of empty curves", false,
     [](CTessvanDoc& doc) {
         doc.FaultRecords.emplace_back().ShortestSpectrumValues = {{1234.5678}};
         // The count of curves, the count of values in the first curve, then the value: 16 bytes
         // in all. The unusual number keeps the pattern from matching elsewhere.
         const Bytes marker = Written([](zplat::CArchiveWriter& ar) {
             ar.WriteInt32(1);
             ar.WriteInt32(1);
             ar.WriteDouble(1234.5678);
         });
         const std::size_t n = kFileBytes / 4;
         // Each four zero bytes are one curve whose count of values is 0.
         return Spliced(doc, marker, Int32(n) + Bytes(4 * n, 0));
     }},
    {"empty fault records", false,
     [](CTessvanDoc& doc) {
         doc.FaultRecords.emplace_back().Rank = "MARKER";
         const Bytes body = Written([&](zplat::CArchiveWriter& ar) { StoreFaultRecord(ar, doc.FaultRecords[0]); });
         // 25165824 / 154 gives 163414 records; the division rounds down and leaves the run 68
         // bytes short of kFileBytes.
         const std::size_t n = kFileBytes / kEmptyFaultBody;
         return Spliced(doc, Int32(1) + body, Int32(n) + Bytes(n * kEmptyFaultBody, 0));
     }},
    {"empty fault records as saved", true,
     [](CTessvanDoc& doc) {
         const Bytes body = Written([](zplat::CArchiveWriter& ar) { StoreFaultRecord(ar, CFaultRecord()); });
         // The count comes from what the writer really stores for a default record, which need not
         // be as short as the all-zero body.
         doc.FaultRecords.resize(kFileBytes / body.size());
         return Written([&](zplat::CArchiveWriter& ar) { doc.Serialize(ar); });
     }},
    {"empty wave records", false,
     [](CTessvanDoc& doc) {
         doc.Waves.Add("MARKER");
         const Bytes body = Written([&](zplat::CArchiveWriter& ar) { StoreWaveRecord(ar, doc.Waves.Records[0]); });
         // The extra byte is the empty name in front of each body: 513 bytes a record, 49056
         // records.
         const std::size_t n = kFileBytes / (1 + kEmptyWaveBody);
         return Spliced(doc, Int32(1) + Text("MARKER") + body, Int32(n) + Bytes(n * (1 + kEmptyWaveBody), 0));
     }},
    {"one narrow text of half-width kana", false,
     [](CTessvanDoc& doc) {
         doc.ProjectTitle = "MARKER";
         const std::size_t n = kFileBytes;
         // The 0xFF bytes announce a length too big for the shorter forms, and the 32-bit length
         // follows. Each 0xB1 grows to three bytes in UTF-8, so 24 MiB in the file become 72 MiB
         // of text.
         return Spliced(doc, Text("MARKER"), Bytes{0xFF, 0xFF, 0xFF} + Int32(n) + Bytes(n, 0xB1));
     }},
    {"one wide text of kanji", false,
     [](CTessvanDoc& doc) {
         doc.ProjectTitle = "MARKER";
         const std::size_t n = kFileBytes / 2;
         // The length counts characters here, not bytes: 12582912 of them at two bytes each. In
         // UTF-8 each takes three, half as much again as in the file.
         return Spliced(doc, Text("MARKER"), Bytes{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF} + Int32(n) + Repeat({0x9C, 0x4E}, n));
     }},
    {"a long wave", true,
     [](CTessvanDoc& doc) {
         doc.Waves.Add("EW");
         doc.Waves.Records[0].TimeStep = 0.01;
         doc.Waves.Records[0].Samples.assign(kFileBytes / 8, 12.5);
         return Written([&](zplat::CArchiveWriter& ar) { doc.Serialize(ar); });
     }},
};

}  // namespace

// Whatever the layout of a project file, its load takes at most ten times the file's size,
// and a project the program could have written still loads.
TEST(ProjectLoadMemory, PeakOfALoadStaysWithinTenTimesTheFileSize)
{
    CTableFolder tables;
    CTempDir dir;
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.Name);
        // Fresh for each layout, so that messages of an earlier load are not counted. It is
        // declared before doc, which gets its address and is destroyed first.
        CRecordingShell shell;
        shell.Initializing = true;
        CTessvanDoc doc(&shell);
        ASSERT_TRUE(doc.OnNewDocument());
        shell.Initializing = false;
        const auto path = dir / "big.zntl";
        std::size_t size = 0;
        {
            // A copy is filled, leaving doc as OnNewDocument made it. The block ends before the
            // baseline is taken, so neither the copy nor the bytes count in it.
            CTessvanDoc source(doc);
            const Bytes bytes = layout.Make(source);
            size = bytes.size();
            // The temporary stream closes at the end of this statement, so the file is complete
            // before it is opened for reading.
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        // With a small file the fixed costs of a load would blur the ratio. Half the target leaves
        // room for counts that were rounded down.
        ASSERT_GE(size, kFileBytes / 2);

        const std::size_t before = zentrel_test::AllocatedBytes();
        // A 24 MiB file may take 240 MiB above the baseline; the cap then lies 480 MiB above it.
        const std::size_t limit = 10 * size;
        // Far beyond the limit the allocator refuses, so that a failing load cannot take
        // the machine's memory with it.
        zentrel_test::SetAllocationCap(before + 2 * limit);
        zentrel_test::ResetAllocationPeak();
        // There is no try here: a refused allocation has to come back from OnOpenDocument as
        // false, and an exception leaving it would fail the test.
        const bool loaded = doc.OnOpenDocument(path);
        const std::size_t peak = zentrel_test::AllocationPeak() - before;
        zentrel_test::SetAllocationCap(0);

        std::printf("%-40s file %9zu bytes, peak %10zu bytes (%.1fx), %s\n", layout.Name, size, peak,
                    static_cast<double>(peak) / static_cast<double>(size), loaded ? "loaded" : "refused");
        EXPECT_LE(peak, limit) << "file " << size << " bytes, peak " << peak << " bytes ("
                               << static_cast<double>(peak) / static_cast<double>(size) << "x)";
        // The other layouts may load or be refused; either way the limit and the message count
        // apply.
        if (layout.Honest) {
            EXPECT_TRUE(loaded);
        }
        // A load that fails says so once.
        EXPECT_EQ(shell.Messages.size(), loaded ? 0u : 1u);
        std::filesystem::remove(path);
    }
}

// A waveform file is the user's choice too: however its lines look, reading it takes at most
// ten times its size.
TEST(TextFileMemory, WaveCsvReadStaysWithinTenTimesTheFileSize)
{
    const std::pair<const char*, std::string> layouts[] = {
        {"empty lines", std::string(kFileBytes, '\n')},
        {"lines that are no numbers", [] {
             std::string s;
             for (std::size_t i = 0; i < kFileBytes / 2; ++i) s += "x\n";
             return s;
         }()},
        {"shortest sample lines", [] {
             // Each line of four bytes becomes a double of eight, so the 6291456 samples alone
             // take 48 MiB for a 24 MiB file, before any spare room in the vector.
             std::string s;
             for (std::size_t i = 0; i < kFileBytes / 4; ++i) s += "0,1\n";
             return s;
         }()},
    };
    CTempDir dir;
    for (const auto& [name, body] : layouts) {
        SCOPED_TRACE(name);
        const auto path = dir / "wave.csv";
        // All layouts share this header, which the sample file shows to be readable, so what
        // differs is the lines after it.
        const std::string text = "w,0.01,1\n" + body;
        std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));

        std::string waveName;
        double step = 0;
        std::vector<double> samples;
        // The layouts and `text` stay alive throughout, so they are in both the baseline and the
        // peak and cancel out.
        const std::size_t before = zentrel_test::AllocatedBytes();
        const std::size_t limit = 10 * text.size();
        zentrel_test::SetAllocationCap(before + 2 * limit);
        zentrel_test::ResetAllocationPeak();
        // Stays false when an allocation is refused, so running into the cap counts as not having
        // read the file.
        bool read = false;
        try {
            read = ReadWaveCsv(path.string(), waveName, step, samples);
        } catch (const std::bad_alloc&) {
        }
        const std::size_t peak = zentrel_test::AllocationPeak() - before;
        zentrel_test::SetAllocationCap(0);
        std::printf("%-40s file %9zu bytes, peak %10zu bytes (%.1fx)\n", name, text.size(), peak,
                    static_cast<double>(peak) / static_cast<double>(text.size()));
        EXPECT_LE(peak, limit);
        // Only the file of samples has any to read; the others are refused.
        EXPECT_EQ(read, body[0] == '0');
        EXPECT_EQ(samples.size(), body[0] == '0' ? kFileBytes / 4 : 0u);
    }
}

// The system tables, the target spectrum and the zone file likewise: however their lines
// look, reading one takes at most ten times its size (or the reader refuses it).
TEST(TextFileMemory, TableReadsStayWithinTenTimesTheFileSize)
{
    const std::string coefHead = std::string("(水平)H20ダム距離減衰") + "\n0\nT\nH\n";
    const auto repeat = [](const std::string& line) {
        std::string s;
        // The last line may run past kFileBytes by less than its own length; the extra room keeps
        // the string from growing again.
        s.reserve(kFileBytes + line.size());
        while (s.size() < kFileBytes) s += line;
        return s;
    };
    // Puts readers with different signatures behind one call. Head holds the lines that go before
    // the repeated ones, and Read drops the outcome, since only memory is judged.
    struct SReader {
        const char* Name;
        std::string Head;
        std::function<void(const std::string& path)> Read;
    };
    const std::vector<SReader> readers = {
        {"coefficients", coefHead,
         [](const std::string& p) {
             CAttenuationTable t;
             ReadAttenuationTable(p, t);
         }},
        {"fault data", "",
         [](const std::string& p) {
             std::vector<CFaultDataRow> rows;
             ReadFaultDataTable(p, rows);
         }},
        {"lower limit", "name\n",
         [](const std::string& p) {
             std::string n;
             std::vector<double> x, y;
             ReadLowerLimitSpectrum(p, n, x, y);
         }},
        {"target spectrum", "name\n",
         [](const std::string& p) {
             std::string n, m;
             std::vector<double> x, y;
             ReadTargetSpectrumFile(p, n, x, y, m);
         }},
        {"zones", "KEI\n", [](const std::string& p) { ReadZonePolygons(p); }},
    };
    // Every reader gets every kind of line, also those that make no sense to it: 25 files in all.
    const std::pair<const char*, std::string> lines[] = {
        {"empty lines", "\n"}, {"lines that are no numbers", "x\n"}, {"shortest rows", "1\n"},
        {"shortest pairs", "0,1\n"}, {"polygon starts", "KEI\n"},
    };
    CTempDir dir;
    for (const SReader& reader : readers) {
        for (const auto& [what, line] : lines) {
            SCOPED_TRACE(std::string(reader.Name) + ": " + what);
            const auto path = dir / "table.csv";
            const std::string text = reader.Head + repeat(line);
            std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
            const std::size_t before = zentrel_test::AllocatedBytes();
            const std::size_t limit = 10 * text.size();
            zentrel_test::SetAllocationCap(before + 2 * limit);
            zentrel_test::ResetAllocationPeak();
            try {
                // What was read is freed when the call returns, but the peak still holds its
                // highest point.
                reader.Read(path.string());
            } catch (const std::bad_alloc&) {
            }
            const std::size_t peak = zentrel_test::AllocationPeak() - before;
            zentrel_test::SetAllocationCap(0);
            std::printf("%-16s %-28s file %9zu bytes, peak %10zu bytes (%.1fx)\n", reader.Name, what, text.size(),
                        peak, static_cast<double>(peak) / static_cast<double>(text.size()));
            EXPECT_LE(peak, limit);
        }
    }
}

// The fault table's codes and names grow when they are read: a single-byte kana of CP932, or a
// byte that is no CP932 at all (U+FFFD), takes three bytes in UTF-8. Rows of such names, from
// the shortest line a row may have on, are read within what a table may take (six times the
// file and 1 MiB for its rows, besides the file itself: well within ten times the file) or
// refused.
TEST(TextFileMemory, FaultTableRowsWhoseNamesGrowStayWithinWhatATableMayTake)
{
    const std::pair<const char*, char> bytes[] = {{"half-width kana", '\xB1'}, {"bytes that are no CP932", '\xFF'}};
    CTempDir dir;
    for (const auto& [what, byte] : bytes) {
        // Even numbers, so the code and the name get exactly half each. With 50 a line has 25 + 1
        // + 25 + 4 = 55 bytes, and each half becomes 75 bytes in UTF-8.
        for (std::size_t nameBytes : {50, 52, 56, 60, 80, 104, 120}) {
            SCOPED_TRACE(std::string(what) + ", names of " + std::to_string(nameBytes) + " bytes");
            const std::string line = std::string(nameBytes / 2, byte) + "," + std::string(nameBytes / 2, byte) + ",0\r\n";
            std::string text;
            text.reserve(kFileBytes + line.size());
            while (text.size() < kFileBytes) text += line;
            const auto path = dir / "FaultData.csv";
            std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
            const std::size_t fileBytes = text.size();
            // Assigning a new string gives the buffer back before the baseline is taken; clear()
            // could keep it.
            text = std::string();

            std::vector<CFaultDataRow> rows;
            const std::size_t before = zentrel_test::AllocatedBytes();
            // One file size for the text, six for the rows, and 2 MiB, of which the table's own
            // allowance uses one. For 24 MiB that is about 170 MiB, against 240 at ten times.
            const std::size_t limit = 7 * fileBytes + (2u << 20);
            zentrel_test::SetAllocationCap(before + 2 * limit);
            zentrel_test::ResetAllocationPeak();
            CTableResult result;
            try {
                result = ReadFaultDataTable(path.string(), rows);
            } catch (const std::bad_alloc&) {
            }
            const std::size_t peak = zentrel_test::AllocationPeak() - before;
            zentrel_test::SetAllocationCap(0);
            std::printf("%-24s names %4zu bytes  file %9zu bytes, peak %10zu bytes (%.1fx) %s\n", what, nameBytes,
                        fileBytes, peak, static_cast<double>(peak) / static_cast<double>(fileBytes),
                        result.ok ? "read" : "refused");
            EXPECT_LE(peak, limit);
            if (result.ok) {
                // The text is a whole number of lines, so the division is exact. Stopping here on
                // a mismatch also keeps back() off an empty vector.
                ASSERT_EQ(rows.size(), fileBytes / line.size());
                EXPECT_EQ(rows.back().Name.size(), 3 * (nameBytes / 2));
            } else {
                // A table refused for its size must give this same message, with the path in
                // front.
                EXPECT_EQ(result.message, path.string() + "のデータ行が正しくありません。");
            }
        }
    }
}
