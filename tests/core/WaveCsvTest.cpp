#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "TestPaths.h"
#include "document/WaveCsv.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace fs = std::filesystem;
using zentrel_test::CTempDir;

namespace {

std::string ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::string Cp932(const std::string& utf8)
{
    std::string out;
    EXPECT_TRUE(zplat::Utf8ToCp932(utf8, out));
    return out;
}

}  // namespace

TEST(WaveCsv, WrittenFileHasTheExactLayoutAndReadsBack)
{
    CTempDir tmp;
    const fs::path path = tmp / "地震波形.csv";
    const std::vector<double> t = {0, 0.01, 0.02, 0.03};
    const std::vector<double> acc = {1.5, -123.456789, 1e-7, 250000000};
    ASSERT_TRUE(WriteWaveCsv(path.string(), "観測波～NS", 0.01, t, acc));
    EXPECT_EQ(ReadBytes(path), Cp932("観測波～NS") + ", 0.01, 1\r\n0, 1.5\r\n0.01, -123.457\r\n"
                                                        "0.02, 1e-07\r\n0.03, 2.5e+08\r\n");

    std::string name;
    double step = 0;
    std::vector<double> samples = {7};  // samples are appended
    ASSERT_TRUE(ReadWaveCsv(path.string(), name, step, samples));
    EXPECT_EQ(name, "観測波～NS");
    EXPECT_EQ(step, 0.01);
    EXPECT_EQ(samples, (std::vector<double>{7, 1.5, -123.457, 1e-7, 2.5e8}));

    // Replacing keeps no trace of the longer previous file and leaves no temporary file.
    ASSERT_TRUE(WriteWaveCsv(path.string(), "短い", 0.005, {0}, {2}));
    EXPECT_EQ(ReadBytes(path), Cp932("短い") + ", 0.005, 1\r\n0, 2\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Path()), fs::directory_iterator()), 1);
}

TEST(WaveCsv, ReaderTakesLfOrCrLfAndCountsLinesThatDoNotScan)
{
    struct Case {
        std::string body;  // after the header line
        std::vector<double> samples;
        std::size_t skipped;
    };
    const Case cases[] = {
        {"0,1\r\n0.01,2\r\n", {1, 2}, 0},
        {"0,1\n0.01,2", {1, 2}, 0},                     // LF alone, last line without an end
        {"9,1\n-4, 2\n", {1, 2}, 0},                    // the first column is never checked
        {"0,1\n\n \t\r\n0.02,3\n", {1, 3}, 0},         // empty lines hold nothing to skip
        {"0,1\ntext\n5\n0.03 ,4\n0.04,5\n", {1, 5}, 3}, // text, one number, blank before the comma
        {"0,1\r\n0.01,inf\r\n", {1, INFINITY}, 0},      // a blank sample
        {"0,nan\n0.01,-inf\n0.02,2\n", {INFINITY, INFINITY, 2}, 0},  // no other non-finite value
    };
    for (const auto& c : cases) {
        CTempDir tmp;
        WriteBytes(tmp / "w.csv", "w,0.02,1\n" + c.body);
        std::string name;
        double step = 0;
        std::vector<double> samples;
        std::size_t skipped = 99;
        ASSERT_TRUE(ReadWaveCsv((tmp / "w.csv").string(), name, step, samples, nullptr, &skipped)) << c.body;
        EXPECT_EQ(samples, c.samples) << c.body;
        EXPECT_EQ(skipped, c.skipped) << c.body;
        EXPECT_EQ(step, 0.02);
    }

    // A file with no sample at all is refused, the outputs untouched.
    for (const std::string body : {"", "\n\n", "a,b\nc\n"}) {
        CTempDir tmp;
        const fs::path p = tmp / "w.csv";
        WriteBytes(p, "w,0.02,1\n" + body);
        std::string name = "before", message;
        double step = -1;
        std::vector<double> samples;
        EXPECT_FALSE(ReadWaveCsv(p.string(), name, step, samples, &message)) << body;
        EXPECT_EQ(message, p.string() + "に読み取れる波形データがありません。");
        EXPECT_EQ(name, "before");
        EXPECT_EQ(step, -1);
        EXPECT_TRUE(samples.empty());
    }
}

TEST(WaveCsv, HeaderWithoutNameOrTimeStepIsRefused)
{
    struct Case {
        std::string header;
        bool ok;
        std::string name;
        double step;
    };
    const std::string longName(300, 'N');
    const Case cases[] = {
        {"wave, 0.01, 1", true, "wave", 0.01},
        {" 波 ,0.01,1", true, " 波 ", 0.01},  // blanks around the name stay
        {"名,前,0.01,1", false, "", 0},        // the name ends at the first comma
        {"name,0.005", true, "name", 0.005},
        {longName + ",0.01,1", true, longName, 0.01},
        {"", false, "", 0},
        {",0.01,1", false, "", 0},
        {"name", false, "", 0},
        {"name,", false, "", 0},
        {"name,abc,1", false, "", 0},
        {"name,0,1", false, "", 0},        // no positive time step
        {"name,-0.01,1", false, "", 0},
        {"name,inf,1", false, "", 0},
        {"name,nan,1", false, "", 0},
        {"0,0", false, "", 0},             // a file without its header line
    };
    for (const auto& c : cases) {
        CTempDir tmp;
        const fs::path p = tmp / "h.csv";
        WriteBytes(p, Cp932(c.header) + "\r\n0,1\r\n");
        std::string name = "before";
        double step = -1;
        std::vector<double> samples;
        std::string message;
        const bool ok = ReadWaveCsv(p.string(), name, step, samples, &message);
        EXPECT_EQ(ok, c.ok) << c.header;
        if (c.ok) {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(step, c.step);
            EXPECT_EQ(samples.size(), 1u);
        } else {
            EXPECT_EQ(name, "before") << c.header;
            EXPECT_EQ(step, -1) << c.header;
            EXPECT_TRUE(samples.empty());
            EXPECT_EQ(message, p.string() + "の1行目に波形名と時間刻みがありません。");
        }
    }

    std::string name = "before", message;
    double step = -1;
    std::vector<double> samples;
    EXPECT_FALSE(ReadWaveCsv("/nonexistent/w.csv", name, step, samples, &message));
    EXPECT_EQ(message, "/nonexistent/w.csvを開けません。（読み取りオープン）");
    EXPECT_EQ(name, "before");
}

// A time step the time-step box would refuse is refused by the reader too, with a message
// that names the file and its line 1; the steps the box takes, its limits included, are read.
TEST(WaveCsv, TimeStepOutsideWhatTheBoxTakesIsRefused)
{
    struct Case {
        const char* step;
        bool ok;
        const char* shown;  // the step as the range message gives it
    };
    const Case cases[] = {
        {"1e-320", false, "1e-320"},   {"1e-300", false, "1e-300"}, {"1e300", false, "1e+300"},
        {"0.000009", false, "9e-06"},  {"100", false, "100"},       {"99.999991", false, "99.999991"},
        {"0", false, nullptr},         {"-0.01", false, nullptr},   {"-1e-300", false, nullptr},
        {"0.00001", true, nullptr},    {"0.000015", true, nullptr}, {"0.005", true, nullptr},
        {"0.01", true, nullptr},       {"1", true, nullptr},        {"99.99999", true, nullptr},
    };
    for (const Case& c : cases) {
        CTempDir tmp;
        const fs::path p = tmp / "step.csv";
        WriteBytes(p, std::string("w, ") + c.step + ", 1\r\n0, 1\r\n0.01, 2\r\n");
        std::string name = "before", message;
        double step = -1;
        std::vector<double> samples;
        const bool ok = ReadWaveCsv(p.string(), name, step, samples, &message);
        EXPECT_EQ(ok, c.ok) << c.step;
        if (c.ok) {
            EXPECT_EQ(samples, (std::vector<double>{1, 2})) << c.step;
            continue;
        }
        EXPECT_EQ(name, "before") << c.step;
        EXPECT_EQ(step, -1) << c.step;
        EXPECT_TRUE(samples.empty()) << c.step;
        if (c.shown != nullptr)
            EXPECT_EQ(message, p.string() + "の1行目の時間刻み（" + c.shown +
                                   "）が範囲外です。\n\n（0.00001 ～ 99.99999 までの範囲で指定してください。）")
                << c.step;
        else
            EXPECT_EQ(message, p.string() + "の1行目に波形名と時間刻みがありません。") << c.step;
    }
}

// Both readers of "number, number" lines read the first two numbers of a line, as the format
// says, and count the lines that hold more than blanks after them: a third column, or numbers
// written with decimal commas, which split into more fields than the line means. The first
// such line is named (line 1 is the name line).
TEST(WaveCsv, LinesReadOnlyInPartAreCountedWithTheFirstOne)
{
    std::string numbers300k;
    for (int i = 0; i < 300000; ++i) numbers300k += i == 0 ? "1.5" : ",2.5";
    struct Case {
        const char* what;
        std::string body;  // after the name line
        std::vector<double> second;  // the second numbers read
        std::size_t partly;
        std::size_t firstLine;
        bool target;  // the periods are positive, so the target reader takes the file too
    };
    const Case cases[] = {
        {"decimal commas", "0,00, 1,5\r\n0,01, -2,25\r\n", {0, 1}, 2, 2, false},
        {"decimal commas, positive periods", "1,00, 1,5\r\n1,01, -2,25\r\n", {0, 1}, 2, 2, true},
        {"a decimal comma in the value", "0.07, 1,5\n", {1}, 1, 2, true},
        {"semicolon and decimal commas", "0,00;1,5\n", {0}, 1, 2, false},
        {"300 000 numbers on one line", numbers300k + "\n", {2.5}, 1, 2, true},
        {"a third column", "0.5, 10\n0.6, 20, 7\n0.7, 30, 8\n", {10, 20, 30}, 2, 3, true},
        {"text after the numbers", "0.5, 10 gal\n", {10}, 1, 2, true},
        {"blanks and CR after the numbers", "0.5, 10 \t\r\n0.6,20\r\n", {10, 20}, 0, 0, true},
        {"skipped lines are not read in part", "x\n0.5\n0.6,20\n", {20}, 0, 0, true},
    };
    for (const Case& c : cases) {
        CTempDir tmp;
        const fs::path p = tmp / "part.csv";
        WriteBytes(p, "w, 0.01, 1\n" + c.body);

        std::string name, message;
        double step = 0;
        std::vector<double> samples;
        CPartlyReadLines partly{99, 99};
        ASSERT_TRUE(ReadWaveCsv(p.string(), name, step, samples, &message, nullptr, &partly)) << c.what;
        EXPECT_EQ(samples, c.second) << c.what;
        EXPECT_EQ(partly.Count, c.partly) << c.what;
        EXPECT_EQ(partly.FirstLine, c.firstLine) << c.what;

        if (!c.target) continue;
        std::vector<double> periods, values;
        CPartlyReadLines targetPartly{99, 99};
        ASSERT_TRUE(ReadTargetSpectrumFile(p.string(), name, periods, values, message, nullptr, &targetPartly))
            << c.what << message;
        EXPECT_EQ(values, c.second) << c.what;
        EXPECT_EQ(targetPartly.Count, c.partly) << c.what;
        EXPECT_EQ(targetPartly.FirstLine, c.firstLine) << c.what;
    }

    EXPECT_EQ(PartlyReadLinesMessage({3, 5}),
              "2つ目の数値より後ろにも文字がある行が3行あり、その部分は読み取っていません（最初は5行目）。"
              "小数点にカンマ（,）を使っている可能性があります。");
    EXPECT_EQ(PartlyReadLinesMessage({}), "");
}

TEST(WaveCsv, WriterRefusesBadInputAndReportsFailedWrites)
{
    CTempDir tmp;
    const std::string p = (tmp / "out.csv").string();
    const std::vector<double> x = {0, 0.01}, y = {1, 2};
    EXPECT_FALSE(WriteWaveCsv("", "n", 0.01, x, y));
    EXPECT_FALSE(WriteWaveCsv(p, "", 0.01, x, y));
    EXPECT_FALSE(WriteWaveCsv(p, "n", 0.0, x, y));
    EXPECT_FALSE(WriteWaveCsv(p, "n", INFINITY, x, y));
    EXPECT_FALSE(WriteWaveCsv(p, "n", NAN, x, y));
    EXPECT_FALSE(WriteWaveCsv(p, "n", 0.01, {}, y));
    EXPECT_FALSE(WriteWaveCsv(p, "n", 0.01, x, {}));
    EXPECT_FALSE(fs::exists(p));

    // Files that cannot be created are failures, not successes.
    WriteBytes(tmp / "plain.txt", "x");
    fs::create_directories(tmp / "dir.csv");
    EXPECT_FALSE(WriteWaveCsv((tmp / "missing" / "out.csv").string(), "n", 0.01, x, y));
    EXPECT_FALSE(WriteWaveCsv((tmp / "plain.txt" / "out.csv").string(), "n", 0.01, x, y));
    EXPECT_FALSE(WriteWaveCsv((tmp / "dir.csv").string(), "n", 0.01, x, y));
    EXPECT_TRUE(fs::is_directory(tmp / "dir.csv"));

    // Vectors of different lengths are paired up to the shorter one; a name CP932 lacks is
    // written with '?' in place of the character.
    ASSERT_TRUE(WriteWaveCsv(p, "波\xF0\x9F\x98\x80", 0.5, {0, 0.5, 1.0}, {3, 4}));
    EXPECT_EQ(ReadBytes(p), Cp932("波") + "?, 0.5, 1\r\n0, 3\r\n0.5, 4\r\n");

    // A replaced file keeps its permission bits.
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteWaveCsv(p, "P", 1, {0}, {1}));
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Writing through a symbolic link replaces the file it points to and keeps the link.
    fs::create_symlink(tmp / "out.csv", tmp / "link.csv");
    ASSERT_TRUE(WriteWaveCsv((tmp / "link.csv").string(), "L", 1, {0}, {1}));
    EXPECT_TRUE(fs::is_symlink(tmp / "link.csv"));
    EXPECT_EQ(ReadBytes(tmp / "out.csv"), "L, 1, 1\r\n0, 1\r\n");
}

TEST(WaveCsv, ValuesThatAreNoFiniteNumberAreWrittenAsZero)
{
    // A blank sample (+Infinity) and anything else that is not a number: 0 in the file, as
    // the spectra count it, never "inf" or "nan".
    CTempDir tmp;
    const fs::path path = tmp / "blank.csv";
    const std::vector<double> x = {0, 0.01, 0.02, NAN, 0.04};
    const std::vector<double> y = {1.5, INFINITY, -INFINITY, 2, NAN};
    ASSERT_TRUE(WriteWaveCsv(path.string(), "w", 0.01, x, y));
    EXPECT_EQ(ReadBytes(path), "w, 0.01, 1\r\n0, 1.5\r\n0.01, 0\r\n0.02, 0\r\n0, 2\r\n0.04, 0\r\n");
}

TEST(TextFile, LinesEndAtLfWithOneCrDropped)
{
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\rb\r\r\n", {"a\rb\r"}},
        {"\r\n", {""}},
    };
    CTempDir tmp;
    for (const auto& [bytes, expected] : cases) {
        WriteBytes(tmp / "t.txt", bytes);
        std::vector<std::string> lines = {"old"};
        ASSERT_TRUE(zplat::ReadTextLines((tmp / "t.txt").string(), lines));
        EXPECT_EQ(lines, expected);
    }
    // Only regular files: a folder or a device that never ends is not read.
    std::vector<std::string> lines = {"old"};
    for (const char* path : {"/dev/zero", "/tmp", "/nonexistent/t.txt", ""}) {
        EXPECT_FALSE(zplat::ReadTextLines(path, lines)) << path;
        EXPECT_EQ(lines, std::vector<std::string>{"old"});
    }
}
