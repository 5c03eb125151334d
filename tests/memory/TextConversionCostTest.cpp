// What converting a text costs, counted at iconv (CountingIconv.h): in proportion to the text,
// whatever it holds, and one converter for a whole file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CountingIconv.h"
#include "core/DocumentFixture.h"
#include "document/FaultRecord.h"
#include "document/SystemTables.h"
#include "document/WaveCsv.h"
#include "platform/Archive.h"
#include "platform/TextFile.h"
#include "site/JshisQuery.h"

using zentrel_test::CTempDir;
using zentrel_test::IconvCounts;
using zentrel_test::SIconvCounts;

namespace {

std::string Emoji(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += "\xF0\x9F\x98\x80";
    return text;
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

// A name of characters CP932 lacks, on its way to CP932 (a wave's name written to its file, a
// fault name of the J-SHIS ranking): every character costs iconv a few bytes of input, never
// the rest of the name, so 64 000 of them take as long as 4 000 sixteen times over.
TEST(TextConversionCost, NamesOfCharactersCp932LacksCostInProportionToTheirLength)
{
    for (std::size_t count : {4000, 64000}) {
        SCOPED_TRACE(count);
        const std::string name = Emoji(count);
        SIconvCounts before = IconvCounts();
        EXPECT_EQ(zplat::Utf8ToCp932Lossy(name), std::string(count, '?'));
        SIconvCounts cost = IconvCounts() - before;
        EXPECT_EQ(cost.Opened, 1u);
        EXPECT_LE(cost.Offered, 8 * name.size());

        before = IconvCounts();
        EXPECT_EQ(zplat::Cp932MissingCharacters(name), std::vector<std::string>{"\xF0\x9F\x98\x80"});
        cost = IconvCounts() - before;
        EXPECT_EQ(cost.Opened, 1u);
        EXPECT_LE(cost.Offered, 8 * name.size());

        CJshisQuery query;
        query.ScenarioCode = "C";
        const std::string answer =
            R"({"status":"Success","Fault":[{"rank":"1","ltecode":"F","ltename":")" + name +
            R"(","eqgroup":"1","magnitude":"7","ijma":"5","i45_ps":"0","i50_ps":"0","i55_ps":"0","i60_ps":"0"}]})";
        std::vector<CFaultRecord> faults;
        JobMessages messages;
        before = IconvCounts();
        ASSERT_TRUE(query.ReadSearchAnswer(answer, faults, messages));
        cost = IconvCounts() - before;
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].Name, std::string(count, '?'));
        EXPECT_LE(cost.Offered, 8 * name.size());
    }
}

// A file's lines go through one converter, and a run of bytes that are no CP932 is passed over
// without asking iconv about each byte again.
TEST(TextConversionCost, FilesOfBytesThatAreNoCp932GoThroughOneConverter)
{
    CTempDir dir;
    const std::size_t lines = 20000;
    std::string table;
    for (std::size_t i = 0; i < lines; ++i) table += std::string(60, '\xFF') + "," + std::string(60, '\xFF') + ",0\r\n";
    WriteFile(dir / "FaultData.csv", table);
    std::vector<CFaultDataRow> rows;
    SIconvCounts before = IconvCounts();
    ASSERT_TRUE(ReadFaultDataTable((dir / "FaultData.csv").string(), rows).ok);
    SIconvCounts cost = IconvCounts() - before;
    ASSERT_EQ(rows.size(), lines);
    std::string replaced;
    for (int i = 0; i < 60; ++i) replaced += "\xEF\xBF\xBD";
    EXPECT_EQ(rows[0].Code, replaced);
    EXPECT_EQ(rows.back().Name, replaced);
    EXPECT_EQ(cost.Opened, 1u);
    EXPECT_LE(cost.Calls, 4 * lines);

    const std::size_t headerBytes = 4u << 20;
    WriteFile(dir / "wave.csv", std::string(headerBytes, '\xFF') + ",0.01\r\n0,1\r\n");
    std::string name;
    double step = 0.0;
    std::vector<double> samples;
    before = IconvCounts();
    ASSERT_TRUE(ReadWaveCsv((dir / "wave.csv").string(), name, step, samples));
    cost = IconvCounts() - before;
    EXPECT_EQ(name.size(), 3 * headerBytes);
    EXPECT_LE(cost.Opened, 1u);
    EXPECT_LE(cost.Calls, 16u);
    EXPECT_LE(cost.Offered, headerBytes);
}

// A project file's narrow (CP932) texts go through one converter for the whole file.
TEST(TextConversionCost, NarrowTextsOfAProjectFileGoThroughOneConverter)
{
    const std::size_t texts = 100000;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < texts; ++i) bytes.insert(bytes.end(), {2, 0x82, 0xA0});  // "あ"
    zplat::CArchiveReader archive(bytes);
    const SIconvCounts before = IconvCounts();
    std::string text;
    for (std::size_t i = 0; i < texts; ++i) {
        ASSERT_TRUE(archive.ReadText(text));
        ASSERT_EQ(text, "あ");
    }
    EXPECT_EQ((IconvCounts() - before).Opened, 1u);
}
