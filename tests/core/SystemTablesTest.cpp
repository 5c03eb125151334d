/*
 * Tests the readers of the CP932 tables in a program folder by writing real files and comparing
 * what comes back. The helpers build the text of single tables or a complete small folder inside a
 * temporary directory, which a test then damages, extends or overwrites before it calls a reader
 * or loader. Single-file readers are tried with odd heads, short lines and blank lines. Loaders
 * are tried on whole folders, where the presence of required files, the order of files and the
 * replacement of old contents also count. Results are judged by the parsed columns and by the
 * message, exit code and note of the returned result. The tests share only constant text, so they
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TestPaths.h"
#include "document/SystemTables.h"
#include "platform/Text.h"

namespace fs = std::filesystem;
using zentrel_test::CTempDir;

namespace {

// Writes UTF-8 text to `path` as CP932, creating the folder.
void WriteCp932(const fs::path& path, const std::string& utf8)
{
    // An existing folder is no error here, so several tables can be written into one folder in
    // turn.
    fs::create_directories(path.parent_path());
    std::string bytes;
    // ASSERT_TRUE returns from this function alone, which is why it is void. After a failed
    // conversion no file is written and the calling test runs on.
    ASSERT_TRUE(zplat::Utf8ToCp932(utf8, bytes));
    // Binary mode keeps the mix of \r\n and \n exactly as the test gave it. An existing file is
    // replaced, which tests use to swap in new contents, and the temporary stream closes at the
    // end of the statement, so a reader called next finds all the bytes.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Two data rows of twelve fields. The eleventh field, 0.9 and 1.2, is what the loader test later
// expects in ColumnConstant.
const char* kCoefRows =
    "0.02,1,1.1,1.2,1.3,0.5,-0.04,0.006,0.003,0.00002,0.9,0.0055\r\n"
    "0.1,1,1.1,1.2,1.3,0.51,-0.04,0.006,0.003,0.00002,1.2,0.0055\r\n";

std::string CoefFile(const std::string& formula, const std::string& kind)
{
    return formula + "\r\n" + kind + "\r\n表題\r\nT,A,B,C,D,a,b,h,k,e,c,d\r\n" + kCoefRows;
}

// A program folder holding every required table, small but valid.
void MakeProgramFolder(const fs::path& root)
{
    // The periods ascend in this file and descend in the next, so the loader test meets both a
    // file to be reversed and one to be kept.
    WriteCp932(root / "LowSpec" / "h20_h.csv", std::string(kDefaultLowerLimitName) + "\r\n0.02,300\r\n1.0,500\r\n");
    WriteCp932(root / "LowSpec" / "h20_v.csv", "鉛直\r\n1.0,250\r\n0.02,150\r\n");
    WriteCp932(root / "LowSpec" / "h17.csv", "H17\n0.1,400\n");
    // The Ehd files carry kind 1 and the MinDis files kind 0, which lets the loader test tell by
    // Kind that the tables arrived in name order.
    WriteCp932(root / "DamCoef" / "H20_Ehd_H.csv", CoefFile(kHorizontalFormulaName, "1"));
    WriteCp932(root / "DamCoef" / "H20_Ehd_V.csv", CoefFile(kVerticalFormulaName, "1"));
    WriteCp932(root / "DamCoef" / "H20_MinDis_H.csv", CoefFile(kHorizontalFormulaName, "0"));
    WriteCp932(root / "DamCoef" / "H20_MinDis_V.csv", CoefFile(kVerticalFormulaName, "0"));
    // Lies beside the fault tables without being one, so the fault loader has to pass over it.
    WriteCp932(root / "SystemData" / "keiarea.csv", "KEI,1\r\n100,400\r\n");
    // An empty file is enough to count as present. Tests that need fault rows overwrite it.
    WriteCp932(root / "SystemData" / "FaultData.csv", "");
}

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

// The note of a table file some of whose lines were read only in part.
std::string PartlyReadNote(const fs::path& path, std::size_t count, std::size_t firstLine)
{
    // Must equal the readers' note character for character: the path on a line of its own, then
    // the number of lines and the first line's number.
    return path.string() + "\n読み取れない文字を含む行が" + std::to_string(count) +
           "行あり、その部分は読み取っていません（最初は" + std::to_string(firstLine) +
           "行目）。小数点にカンマ（,）を使っている可能性があります。";
}

}  // namespace

// Each case starts from a complete folder, removes some entries, adds others and expects the first
// missing file in check order. With both h20_h.csv and h17.csv gone the message names h17.csv, so
// that one is checked earlier; with H20_MinDis_V.csv and keiarea.csv gone the DamCoef file is
// named. The exit code stays 0 even on failure, unlike the 1 of a file that cannot be read.
TEST(SystemTables, MissingRequiredFileIsNamedInCheckOrderWithExitCodeZero)
{
    struct Case {
        std::vector<std::string> remove;
        std::vector<std::string> add;
        const char* message;  // empty: every file is there
    };
    // A name that differs only in case, such as H17.csv or h20_v.CSV, does not count as the
    // required file, nor does one with a further extension. The last case makes FaultData.csv a
    // folder by writing a file below it, and a folder does not count either. The message for
    // FaultData.csv carries no folder prefix.
    const Case cases[] = {
        {{}, {}, ""},
        {{"LowSpec/h20_h.csv", "LowSpec/h17.csv"}, {}, "LowSpec\\h17.csvがありません。"},
        {{"LowSpec/h17.csv"}, {"LowSpec/H17.csv"}, "LowSpec\\h17.csvがありません。"},
        {{"LowSpec/h20_v.csv"}, {"LowSpec/h20_v.CSV"}, "LowSpec\\h20_v.csvがありません。"},
        {{"LowSpec"}, {}, "LowSpec\\h17.csvがありません。"},
        {{"DamCoef/H20_MinDis_V.csv", "SystemData/keiarea.csv"}, {}, "DamCoef\\H20_MinDis_V.csvがありません。"},
        {{"DamCoef/H20_Ehd_H.csv"}, {"DamCoef/H20_Ehd_H.csv.bak"}, "DamCoef\\H20_Ehd_H.csvがありません。"},
        {{"SystemData/keiarea.csv"}, {}, "SystemData\\keiarea.csvがありません。"},
        {{"SystemData/FaultData.csv"}, {}, "FaultData.csvがありません。"},
        {{"SystemData/FaultData.csv"}, {"SystemData/FaultData.csv/x.txt"}, "FaultData.csvがありません。"},
    };
    for (const auto& c : cases) {
        CTempDir tmp;
        MakeProgramFolder(tmp.Path());
        // Removal comes first because a folder can take the name FaultData.csv only after the file
        // is gone. remove_all also takes LowSpec away with everything in it.
        for (const auto& r : c.remove) fs::remove_all(tmp / r);
        for (const auto& a : c.add) WriteCp932(tmp / a, "x\n");
        const CTableResult r = CheckSystemFiles(tmp.Path());
        EXPECT_EQ(r.ok, std::string(c.message).empty()) << c.message;
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.exitCode, 0) << c.message;
    }
}

TEST(SystemTables, ListingIsSortedByNameAndKeepsOnlyCsvFiles)
{
    CTempDir tmp;
    for (const char* name : {"b.csv", "A.CSV", "c.txt", "a.csv", "表.csv"}) WriteCp932(tmp / "f" / name, "x");
    // A folder with a .csv name must not appear in the list.
    fs::create_directories(tmp / "f" / "dir.csv");
    std::vector<std::string> names;
    for (const auto& p : ListCsvFiles(tmp / "f")) names.push_back(FileName(p));
    EXPECT_EQ(names, (std::vector<std::string>{"A.CSV", "a.csv", "b.csv", "表.csv"}));
    // A folder that does not exist gives an empty list instead of an exception.
    EXPECT_TRUE(ListCsvFiles(tmp / "none").empty());
}

TEST(SystemTables, CoefficientFileChecksItsFirstTwoLines)
{
    const std::string h = kHorizontalFormulaName;
    struct Case {
        std::string text;
        const char* message;  // after the path; empty when the file is good
        int kind;
        std::size_t rows;
    };
    const Case cases[] = {
        {CoefFile(h, "0"), "", 0, 2},
        {CoefFile(kVerticalFormulaName, "1"), "", 1, 2},
        {CoefFile(h, " 1 (等価震源距離)"), "", 1, 2},
        {CoefFile(h + ",", "0"), "の1行目が正しい文字列ではありません。", 0, 0},
        {CoefFile(h + " ", "0"), "の1行目が正しい文字列ではありません。", 0, 0},
        {CoefFile("(水平)h20ダム距離減衰", "0"), "の1行目が正しい文字列ではありません。", 0, 0},
        {"", "の1行目が正しい文字列ではありません。", 0, 0},
        {CoefFile(h, "2"), "の2行目に正しい数値与えられていません。", 0, 0},
        {CoefFile(h, ""), "の2行目に正しい数値与えられていません。", 0, 0},
        {CoefFile(h, "x1"), "の2行目に正しい数値与えられていません。", 0, 0},
        {CoefFile(h, "--1"), "の2行目に正しい数値与えられていません。", 0, 0},
        {CoefFile(h, "+-0"), "の2行目に正しい数値与えられていません。", 0, 0},
        {h + "\n", "の2行目に正しい数値与えられていません。", 0, 0},
        {h + "\n0\nTitle\nheadings\n", "", 0, 0},
        {h + "\n0\nTitle\nheadings\n1,2,3\n\n \r\n", "", 0, 1},  // a short line is a row, a blank one none
        {h + "\n0\nTitle\nheadings\n1,2,3,4,5,6,7,8,9,10,11,12", "", 0, 1},
    };
    for (const auto& c : cases) {
        CTempDir tmp;
        const fs::path path = tmp / "t.csv";
        WriteCp932(path, c.text);
        CAttenuationTable table;
        table.Title = "stale";
        const CTableResult r = ReadAttenuationTable(path.string(), table);
        const bool good = std::string(c.message).empty();
        EXPECT_EQ(r.ok, good) << c.text;
        if (!good) {
            EXPECT_EQ(r.message, path.string() + c.message);
            EXPECT_EQ(r.exitCode, 1);
            continue;
        }
        EXPECT_EQ(table.GetKind(), c.kind) << c.text;
        // Every column must have the same length, since one index stands for one row across all of
        // them; a short line such as "1,2,3" still adds an entry to each.
        for (auto* column : table.Columns()) EXPECT_EQ(column->size(), c.rows) << c.text;
    }

    // A line 1 in UTF-8 instead of CP932 is not the formula name.
    CTempDir tmp;
    // Written directly because WriteCp932 would convert the text, and this file has to keep its
    // UTF-8 bytes.
    std::ofstream(tmp / "utf8.csv", std::ios::binary) << h << "\n0\n";
    CAttenuationTable table;
    EXPECT_EQ(ReadAttenuationTable((tmp / "utf8.csv").string(), table).message,
              (tmp / "utf8.csv").string() + "の1行目が正しい文字列ではありません。");
}

TEST(SystemTables, CoefficientColumnsComeInFileOrder)
{
    CTempDir tmp;
    // The first row has a different number in each field, so two columns filled in the wrong order
    // would show. It also has a blank after a comma, which is skipped, while the second row ends
    // in text after the last number, which does not spoil that number.
    WriteCp932(tmp / "t.csv", std::string(kVerticalFormulaName) +
                                  "\n1\n例示用\nT,A,B,C,D,a,b,h,k,e,c,d\n"
                                  "0.5, 1.5,2,3,4,5,6,7,8,9,10,11.25\r\n0.1,1,1,1,1,1,1,1,1,1,1,1 trailing\r\n"
                                  "0.3,1,1,1 ,1,1,1,1,1,1,1,1\r\n");
    CAttenuationTable t;
    ASSERT_TRUE(ReadAttenuationTable((tmp / "t.csv").string(), t).ok);
    EXPECT_EQ(t.GetFormulaName(), kVerticalFormulaName);
    EXPECT_EQ(t.Title, "例示用");
    // Rows stay in file order; the reader does not sort by period.
    EXPECT_EQ(t.GetColumnPeriod(), (std::vector<double>{0.5, 0.1, 0.3}));
    EXPECT_EQ(t.GetColumnTypeA(), (std::vector<double>{1.5, 1, 1}));
    EXPECT_EQ(t.GetColumnTypeB(), (std::vector<double>{2, 1, 1}));
    EXPECT_EQ(t.GetColumnTypeC(), (std::vector<double>{3, 1, 1}));
    // "1 ," ends the scan of the third line: the fields after it are not read.
    EXPECT_EQ(t.GetColumnTypeD(), (std::vector<double>{4, 1, 0}));
    EXPECT_EQ(t.GetColumnMagnitude(), (std::vector<double>{5, 1, 0}));
    EXPECT_EQ(t.GetColumnMagnitudeSquare(), (std::vector<double>{6, 1, 0}));
    EXPECT_EQ(t.GetColumnDepth(), (std::vector<double>{7, 1, 0}));
    EXPECT_EQ(t.GetColumnDistance(), (std::vector<double>{8, 1, 0}));
    EXPECT_EQ(t.GetColumnDepthDistance(), (std::vector<double>{9, 1, 0}));
    EXPECT_EQ(t.GetColumnConstant(), (std::vector<double>{10, 1, 0}));
    EXPECT_EQ(t.GetColumnNearSource(), (std::vector<double>{11.25, 1, 0}));

    // Kind 0 is also a valid kind, so after Clear it is the empty formula name that tells an empty
    // table from a loaded one.
    t.Clear();
    EXPECT_TRUE(t.FormulaName.empty());
    EXPECT_TRUE(t.Title.empty());
    EXPECT_EQ(t.Kind, 0);
    EXPECT_TRUE(t.ColumnNearSource.empty());
}

TEST(SystemTables, ReadersReportAFileThatCannotBeOpened)
{
    CTempDir tmp;
    fs::create_directories(tmp / "folder.csv");
    // One path does not exist, the other is a folder. Some systems open a folder as a stream and
    // fail only at the first read, yet both must give the same message.
    for (const fs::path& p : {tmp / "none.csv", tmp / "folder.csv"}) {
        const std::string expected = p.string() + "を開けません。（読み取りオープン）";
        CAttenuationTable table;
        std::vector<CFaultDataRow> rows;
        std::string name = "kept";
        std::vector<double> periods, values;
        // The initializer list runs all three readers before the first check, and they must agree
        // on message and exit code.
        for (const CTableResult& r : {ReadAttenuationTable(p.string(), table), ReadFaultDataTable(p.string(), rows),
                                      ReadLowerLimitSpectrum(p.string(), name, periods, values)}) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.message, expected);
        }
        EXPECT_TRUE(rows.empty());
        // A failed open leaves the caller's name as it was.
        EXPECT_EQ(name, "kept");
    }
}

TEST(SystemTables, FaultDataRowsAreReadFromTheFirstLine)
{
    CTempDir tmp;
    WriteCp932(tmp / "FaultData.csv",
               "コード,名称,区間,x1,y1,z1\r\n"
               "F001, 濃尾断層帯, 0,1,2,3,4,5,6,7,8,9,10,11,12,136.5,35.5\r\n"
               "F001,  濃尾断層帯,1, 1,2,3,4,5,6,7,8,9,10,11,12, 136.75 , 35.25\n"
               " F002,x,2\n"
               "\n"
               ",名称なし,3,1,2,3,4,5,6,7,8,9,10,11,12,1,2");
    std::vector<CFaultDataRow> rows(1);  // rows are appended
    ASSERT_TRUE(ReadFaultDataTable((tmp / "FaultData.csv").string(), rows).ok);
    // The row already there plus five of the six lines, as the blank one adds nothing. The last
    // line has no line end and still counts.
    ASSERT_EQ(rows.size(), 6u);

    EXPECT_EQ(rows[1].Code, "コード");  // a heading line becomes a row
    EXPECT_EQ(rows[1].Name, "名称");
    EXPECT_EQ(rows[1].SegmentIndex, 0);
    // The scan stops at the third heading, which is no number, so the numbers stay 0 while the
    // corner columns keep their four entries.
    EXPECT_EQ(rows[1].CornerX, (std::vector<double>{0, 0, 0, 0}));

    EXPECT_EQ(rows[2].Code, "F001");
    EXPECT_EQ(rows[2].Name, "濃尾断層帯");
    EXPECT_EQ(rows[2].SegmentIndex, 0);
    // The twelve numbers after the segment index are four x, y, z triples: 1,2,3 then 4,5,6 and so
    // on. X therefore takes the 1st, 4th, 7th and 10th of them.
    EXPECT_EQ(rows[2].CornerX, (std::vector<double>{1, 4, 7, 10}));
    EXPECT_EQ(rows[2].CornerY, (std::vector<double>{2, 5, 8, 11}));
    EXPECT_EQ(rows[2].CornerZ, (std::vector<double>{3, 6, 9, 12}));
    EXPECT_EQ(rows[2].Longitude, 136.5);
    EXPECT_EQ(rows[2].Latitude, 35.5);

    EXPECT_EQ(rows[3].Name, "濃尾断層帯");  // blanks after the comma are skipped
    EXPECT_EQ(rows[3].SegmentIndex, 1);
    EXPECT_EQ(rows[3].Longitude, 136.75);
    EXPECT_EQ(rows[3].Latitude, 0.0);  // the blank in "136.75 ," stops the scan
    EXPECT_EQ(rows[3].CornerZ, (std::vector<double>{3, 6, 9, 12}));

    EXPECT_EQ(rows[4].Code, " F002");  // blanks before the first field stay
    EXPECT_EQ(rows[4].SegmentIndex, 2);
    // The line ends after the segment index; fields that are absent read as 0.
    EXPECT_EQ(rows[4].Latitude, 0.0);

    // The blank line is no row.
    EXPECT_TRUE(rows[5].Code.empty());  // nothing before the first comma: nothing read
    EXPECT_TRUE(rows[5].Name.empty());
    EXPECT_EQ(rows[5].SegmentIndex, 0);
    // Even a row of which nothing was read has four X corners, so they can be indexed without a
    // size check.
    EXPECT_EQ(rows[5].CornerX.size(), 4u);
}

TEST(SystemTables, LoadersReadEveryTableAndOnlyTheFaultTable)
{
    CTempDir tmp;
    MakeProgramFolder(tmp.Path());
    WriteCp932(tmp / "SystemData" / "FaultData.csv", "F1,断層,0,1,2,3,4,5,6,7,8,9,10,11,12,140,36\r\n");
    WriteCp932(tmp / "SystemData" / "OldFaultData.csv", "F2,旧,0,1,2,3,4,5,6,7,8,9,10,11,12,141,37\r\n");

    // Starts with nine tables to show that the loader replaces the list. The same holds for the
    // three rows below, whereas ReadFaultDataTable by itself appends.
    std::vector<CAttenuationTable> tables(9);
    ASSERT_TRUE(LoadAttenuationTables(tmp.Path(), tables).ok);
    ASSERT_EQ(tables.size(), 4u);  // H20_Ehd_H, H20_Ehd_V, H20_MinDis_H, H20_MinDis_V by name
    EXPECT_EQ(tables[0].Kind, 1);
    EXPECT_EQ(tables[1].FormulaName, kVerticalFormulaName);
    EXPECT_EQ(tables[2].Kind, 0);
    EXPECT_EQ(tables[3].ColumnConstant, (std::vector<double>{0.9, 1.2}));

    std::vector<CFaultDataRow> rows(3);
    ASSERT_TRUE(LoadFaultDataRows(tmp.Path(), rows).ok);
    ASSERT_EQ(rows.size(), 2u);  // FaultData.csv and OldFaultData.csv, never keiarea.csv
    EXPECT_EQ(rows[0].Code, "F1");
    EXPECT_EQ(rows[1].Code, "F2");

    // A further coefficient file that fails its checks stops the load though the four
    // required tables are fine; the tables already held stay as they were.
    WriteCp932(tmp / "DamCoef" / "Z_extra.csv", "(水平)H20ダム距離減衰\r\n5\r\n");
    // Z_extra.csv comes last in name order, after four good tables. Its message has the full path
    // and exit code 1, as when the file is read alone.
    const CTableResult r = LoadAttenuationTables(tmp.Path(), tables);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.message, (tmp / "DamCoef" / "Z_extra.csv").string() + "の2行目に正しい数値与えられていません。");
    EXPECT_EQ(tables.size(), 4u);

    // A missing required file is reported before any file of its folder is read.
    fs::remove(tmp / "DamCoef" / "H20_Ehd_V.csv");
    // Z_extra.csv is still in the folder and still bad, so getting the missing-file message with
    // exit code 0 shows that the presence check comes first.
    EXPECT_EQ(LoadAttenuationTables(tmp.Path(), tables).message, "DamCoef\\H20_Ehd_V.csvがありません。");
    EXPECT_EQ(LoadAttenuationTables(tmp.Path(), tables).exitCode, 0);
    fs::remove(tmp / "SystemData" / "FaultData.csv");
    EXPECT_EQ(LoadFaultDataRows(tmp.Path(), rows).message, "FaultData.csvがありません。");
}

TEST(SystemTables, LowerLimitSpectraComeInTheirOrderDescendingWithTheDefaultSelected)
{
    CTempDir tmp;
    MakeProgramFolder(tmp.Path());
    // Two files beyond the required three. In the result they follow those three in name order,
    // 0extra.csv before a_site.csv, although they are written the other way round here.
    WriteCp932(tmp / "LowSpec" / "a_site.csv", "現場独自\r\n0.02,100\r\n0.1,200\r\n5.0,50\r\n");
    WriteCp932(tmp / "LowSpec" / "0extra.csv", "その他\r\n2.0,10\r\n");

    CWaveList spectra;
    // This entry must be gone after the load, which replaces the list.
    spectra.Add("old");
    ASSERT_TRUE(LoadLowerLimitSpectra(tmp.Path(), spectra).ok);
    EXPECT_EQ(spectra.GetNames(),
              (std::vector<std::string>{kDefaultLowerLimitName, "鉛直", "H17", "その他", "現場独自"}));
    // Ascending files are reversed, each value staying with its period; descending kept.
    EXPECT_EQ(spectra.Records[0].SpectrumPeriods, (std::vector<double>{1.0, 0.02}));
    EXPECT_EQ(spectra.Records[0].SpectrumValues, (std::vector<double>{500, 300}));
    EXPECT_EQ(spectra.Records[1].SpectrumPeriods, (std::vector<double>{1.0, 0.02}));
    EXPECT_EQ(spectra.Records[1].SpectrumValues, (std::vector<double>{250, 150}));
    EXPECT_EQ(spectra.Records[4].SpectrumPeriods, (std::vector<double>{5.0, 0.1, 0.02}));
    EXPECT_EQ(spectra.Records[4].SpectrumValues, (std::vector<double>{50, 200, 100}));
    EXPECT_EQ(spectra.GetSelectedName(), kDefaultLowerLimitName);
    EXPECT_EQ(spectra.Records[0].TimeStep, 0.0);  // every other field at its default
    for (std::size_t i = 1; i < spectra.Size(); ++i) EXPECT_FALSE(spectra.Records[i].Selected);

    // Choosing the default again leaves exactly the default records selected.
    spectra.Records[3].Selected = true;
    // Five spectra are loaded, so this one, without points but with the default's name, becomes
    // the sixth. Both records of that name must end up selected and the mark set by hand on index
    // 3 must go. The expected 6 is the position of the added record counted from 1.
    spectra.AddSpectrum(kDefaultLowerLimitName, {}, {});
    EXPECT_EQ(SelectDefaultLowerLimitSpectrum(spectra), 6);
    for (std::size_t i = 0; i < spectra.Size(); ++i)
        EXPECT_EQ(spectra.Records[i].Selected, spectra.Records[i].Name == kDefaultLowerLimitName) << i;
}

TEST(SystemTables, LowerLimitOrderPrefersExactNames)
{
    // Contains old_h20_h.csv, whose name includes h20_h.csv. It must not take the first place from
    // the exact name, and here it stays between 0.csv and z.csv as listed.
    const std::vector<std::string> listed = {"/p/LowSpec/0.csv", "/p/LowSpec/h17.csv", "/p/LowSpec/h20_h.csv",
                                             "/p/LowSpec/h20_v.csv", "/p/LowSpec/old_h20_h.csv", "/p/LowSpec/z.csv"};
    std::vector<std::string> names;
    for (const auto& p : OrderLowerLimitPaths(listed)) names.push_back(FileName(p));
    EXPECT_EQ(names, (std::vector<std::string>{"h20_h.csv", "h20_v.csv", "h17.csv", "0.csv", "old_h20_h.csv", "z.csv"}));

    names.clear();
    // No file here has one of the exact names; h17.csv is only a folder in the first path.
    // old_h20_h.csv must come out ahead of z.csv although it is given second.
    for (const auto& p : OrderLowerLimitPaths({"/h17.csv/z.csv", "/a/old_h20_h.csv"})) names.push_back(FileName(p));
    EXPECT_EQ(names, (std::vector<std::string>{"old_h20_h.csv", "z.csv"}));
}

TEST(SystemTables, LowerLimitFileWithOddLines)
{
    CTempDir tmp;
    WriteCp932(tmp / "s.csv", "名前のみ");
    std::string name;
    // The 9s must disappear: this reader replaces both lists instead of appending to them. A file
    // of one name line without a line end is valid and has no points.
    std::vector<double> periods{9}, values{9};
    ASSERT_TRUE(ReadLowerLimitSpectrum((tmp / "s.csv").string(), name, periods, values).ok);
    EXPECT_EQ(name, "名前のみ");
    EXPECT_TRUE(periods.empty());
    EXPECT_TRUE(values.empty());

    // A blank line is no point, wherever it stands; a line that does not scan still is one.
    WriteCp932(tmp / "s.csv", "n\r\n0.1, 5\r\n\r\n0.2 ,6\r\n \t\r\nx\r\n0.3,7\r\n\r\n");
    ASSERT_TRUE(ReadLowerLimitSpectrum((tmp / "s.csv").string(), name, periods, values).ok);
    // Of the seven lines after the name three are blank, which leaves four points. "0.2 ,6" stops
    // at the blank before the comma and gives (0.2, 0); "x" gives (0, 0).
    EXPECT_EQ(periods, (std::vector<double>{0.1, 0.2, 0, 0.3}));
    EXPECT_EQ(values, (std::vector<double>{5, 0, 0, 7}));
}

TEST(SystemTables, BlankLinesAreNoRowsAndCostNoMemory)
{
    // A table saved from a spreadsheet with empty lines at its end, and one of nothing but
    // empty lines: the same rows as without them, and no row per empty line in memory.
    const std::string h = kHorizontalFormulaName;
    // Three blank lines, the last holding a space, because a line of spaces alone counts as blank
    // too.
    const std::string blanks = "\r\n\r\n \r\n";
    // 1 << 20 is 1,048,576 line ends, enough to make any memory spent per blank line show.
    const std::string many(1u << 20, '\n');
    struct Case {
        const char* what;
        std::string coef, fault, lower;
        std::size_t rows;
    };
    const Case cases[] = {
        {"trailing blank lines", CoefFile(h, "0") + blanks,
         "F1,断層,0,1,2,3,4,5,6,7,8,9,10,11,12,140,36\r\n" + blanks, "名\r\n0.02,300\r\n1.0,500\r\n" + blanks, 2},
        {"a megabyte of line ends", h + "\n0\nT\nH\n" + many, many, "名\n" + many, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTempDir tmp;
        WriteCp932(tmp / "coef.csv", c.coef);
        WriteCp932(tmp / "fault.csv", c.fault);
        WriteCp932(tmp / "lower.csv", c.lower);
        CAttenuationTable table;
        ASSERT_TRUE(ReadAttenuationTable((tmp / "coef.csv").string(), table).ok);
        for (auto* column : table.Columns()) {
            EXPECT_EQ(column->size(), c.rows);
            // The size alone would not reveal room set aside for blank lines, so the capacity is
            // bounded by the number of rows as well.
            EXPECT_LE(column->capacity(), c.rows);
        }
        std::vector<CFaultDataRow> rows;
        ASSERT_TRUE(ReadFaultDataTable((tmp / "fault.csv").string(), rows).ok);
        // The fault text of the first case has one row where the other two tables have two, so
        // c.rows serves here only to tell a table with rows from an empty one.
        EXPECT_EQ(rows.size(), c.rows == 0 ? 0u : 1u);
        EXPECT_LE(rows.capacity(), 1u);
        std::string name;
        std::vector<double> periods, values;
        ASSERT_TRUE(ReadLowerLimitSpectrum((tmp / "lower.csv").string(), name, periods, values).ok);
        EXPECT_EQ(name, "名");
        EXPECT_EQ(periods.size(), c.rows);
        EXPECT_LE(periods.capacity(), c.rows);
        // If a trailing blank line were scanned like other lines, it would add a point at period
        // 0.
        if (c.rows == 2) EXPECT_EQ(periods, (std::vector<double>{0.02, 1.0})) << "no (0 s, 0 gal) point";
    }
}

TEST(SystemTables, LinesTooShortToBeRowsMakeTheFileMalformed)
{
    // Each line a row many times its size in memory: refused like a malformed table, with
    // exit code 1, rather than read into memory many times the file's size.
    const std::string h = kHorizontalFormulaName;
    std::string shortLines;
    // 200,000 bytes in all. A coefficient row holds twelve doubles, 96 bytes at 8 bytes each, so
    // every 2-byte line would grow 48-fold and the table to 9.6 million bytes. A few short lines
    // are accepted as rows elsewhere; it is the mass of them that is refused.
    for (int i = 0; i < 100000; ++i) shortLines += "1\n";
    CTempDir tmp;
    WriteCp932(tmp / "coef.csv", h + "\n0\nT\nH\n" + shortLines);
    WriteCp932(tmp / "fault.csv", shortLines);
    const std::string coef = (tmp / "coef.csv").string();
    const std::string fault = (tmp / "fault.csv").string();
    CAttenuationTable table;
    std::vector<CFaultDataRow> rows;
    const std::pair<CTableResult, std::string> results[] = {
        {ReadAttenuationTable(coef, table), coef},
        {ReadFaultDataTable(fault, rows), fault},
    };
    for (const auto& [r, path] : results) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.message, path + "のデータ行が正しくありません。");
    }
    // A refused file leaves no partial rows behind in either output.
    EXPECT_TRUE(table.ColumnPeriod.empty());
    EXPECT_TRUE(rows.empty());

    // A small lower-limit file of the same lines stays within the allowance of small tables;
    // real tables are far from the bound.
    std::string name;
    std::vector<double> periods, values;
    // A point is only two doubles, 16 bytes for a 2-byte line, or 1.6 million bytes here. Each "1"
    // becomes the point (1, 0), so all 100,000 are kept.
    WriteCp932(tmp / "lower.csv", "n\n" + shortLines);
    EXPECT_TRUE(ReadLowerLimitSpectrum((tmp / "lower.csv").string(), name, periods, values).ok);
    EXPECT_EQ(periods.size(), 100000u);
    // The files are overwritten at the same paths and read into the same table and row list, which
    // must still be usable after the refusal.
    WriteCp932(tmp / "coef.csv", CoefFile(h, "0"));
    EXPECT_TRUE(ReadAttenuationTable(coef, table).ok);
    WriteCp932(tmp / "fault.csv", "F1,断層,0,1,2,3,4,5,6,7,8,9,10,11,12,140,36\r\n");
    EXPECT_TRUE(ReadFaultDataTable(fault, rows).ok);
}

// A table makes a row of every data line, of what it can read from the line's start. Text
// left after that (a decimal comma, a column too many, a heading line) is not read; each
// reader counts such lines and says so in its note, naming the file and the first line. A
// table read whole has no note.
TEST(SystemTables, LinesReadOnlyInPartAreNotedWithTheFirstLine)
{
    const std::string h = kHorizontalFormulaName;
    // The fourteen numbers that follow the segment index: twelve for the corners, then longitude
    // and latitude.
    const std::string fault14 = "1,2,3,4,5,6,7,8,9,10,11,12,140,36";
    struct Case {
        const char* what;
        const char* file;
        std::string text;
        std::size_t count;
        std::size_t firstLine;
    };
    const Case cases[] = {
        {"lower limit, decimal commas", "lower.csv", "名\r\n0.02,300\r\n0,1,800,5\r\n5,0\r\n", 1, 3},
        {"lower limit, a third column and text", "lower.csv", "名\r\n0.02,300,1\r\n0.1,800 gal\r\n", 2, 2},
        {"lower limit, read whole", "lower.csv", "名\r\n0.02,300\r\n\r\n0.1, 800 \r\n", 0, 0},
        {"coefficients, a thirteenth column", "coef.csv",
         h + "\r\n0\r\nT\r\nH\r\n0.02,1,1,1,1,0.5,0,0,0,0,1,0\r\n0.1,1,1,1,1,0.5,0,0,0,0,1,0,9\r\n", 1, 6},
        {"coefficients, decimal commas", "coef.csv", h + "\r\n0\r\nT\r\nH\r\n0,02;1;1;1;1;0,5;0;0;0;0;1;0\r\n", 1, 5},
        {"coefficients, read whole", "coef.csv", CoefFile(h, "0"), 0, 0},
        {"faults, a heading line", "fault.csv", "コード,名称,区間\r\nF1,断層,0," + fault14 + "\r\n", 1, 1},
        {"faults, a field too many", "fault.csv", "F1,断層,0," + fault14 + "\r\nF1,断層,1," + fault14 + ",x\r\n", 1, 2},
        {"faults, decimal commas", "fault.csv", "F1,断層,0,1,2,3,4,5,6,7,8,9,10,11,12,140,5,36,25\r\n", 1, 1},
        {"faults, a blank before a comma", "fault.csv", "F1,断層,0,1,2,3,4,5,6,7,8,9,10,11,12,140 ,36\r\n", 1, 1},
        {"faults, no code", "fault.csv", "\r\n,名称なし,3," + fault14 + "\r\n", 1, 2},
        {"faults, read whole", "fault.csv", "F1,断層,0," + fault14 + "\r\nF2,x,2\r\n", 0, 0},
    };
    for (const Case& c : cases) {
        CTempDir tmp;
        const fs::path path = tmp / c.file;
        WriteCp932(path, c.text);
        CTableResult r;
        // Held as a std::string so that == below compares the text and not two pointers.
        const std::string file = c.file;
        if (file == "lower.csv") {
            std::string name;
            std::vector<double> periods, values;
            r = ReadLowerLimitSpectrum(path.string(), name, periods, values);
        } else if (file == "coef.csv") {
            CAttenuationTable table;
            r = ReadAttenuationTable(path.string(), table);
        } else {
            std::vector<CFaultDataRow> rows;
            r = ReadFaultDataTable(path.string(), rows);
        }
        // Lines read only in part do not fail the file; the result stays ok and the note alone
        // reports them.
        ASSERT_TRUE(r.ok) << c.what;
        if (c.count == 0) {
            EXPECT_EQ(r.note, "") << c.what;
            continue;
        }
        EXPECT_EQ(r.note, PartlyReadNote(path, c.count, c.firstLine)) << c.what;
    }
}

// The loaders gather the notes of every file they read, each naming its file.
TEST(SystemTables, LoadersGatherTheNotesOfEveryFile)
{
    CTempDir tmp;
    MakeProgramFolder(tmp.Path());
    CWaveList spectra;
    std::vector<CAttenuationTable> tables;
    std::vector<CFaultDataRow> rows;
    // The untouched folder gives no note from any loader, even with an empty FaultData.csv, so the
    // notes below come from the two added files.
    EXPECT_EQ(LoadLowerLimitSpectra(tmp.Path(), spectra).note, "");
    EXPECT_EQ(LoadAttenuationTables(tmp.Path(), tables).note, "");
    EXPECT_EQ(LoadFaultDataRows(tmp.Path(), rows).note, "");

    WriteCp932(tmp / "LowSpec" / "a.csv", "a\r\n0,02,280\r\n");
    WriteCp932(tmp / "LowSpec" / "b.csv", "b\r\n0.02,280\r\n0.1,1,5\r\n");
    const CTableResult r = LoadLowerLimitSpectra(tmp.Path(), spectra);
    ASSERT_TRUE(r.ok);
    // The three required spectra and the two added ones; those of the first load are not kept a
    // second time.
    EXPECT_EQ(spectra.Size(), 5u);
    // The notes come in the order the files are loaded, with an empty line between two of them.
    // The three files read whole add neither text nor separators.
    EXPECT_EQ(r.note, PartlyReadNote(tmp / "LowSpec" / "a.csv", 1, 2) + "\n\n" + PartlyReadNote(tmp / "LowSpec" / "b.csv", 1, 3));
}
