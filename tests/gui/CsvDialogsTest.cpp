/*
 * Drives the CSV open and output dialogs with queued answers in place of a user and checks what
 * comes back. A test queues a choice on a CScriptedDialogs object, calls the function under test,
 * then reads the requests and messages the object recorded. The answer has to be queued before the
 * call that uses it. The records grow over the whole test, so sizes and indexes count from its
 * start.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "TestPaths.h"
#include "controls/CsvDialogs.h"
#include "document/WaveCsv.h"
#include "gui/GuiTestApp.h"
#include "gui/ScriptedDialogs.h"

namespace {

class CsvDialogsTest : public zentrel_test::CGuiTest {};

TEST_F(CsvDialogsTest, OpenDialogReadsTheChosenFileAndReportsOneThatCannotBeRead)
{
    zentrel_test::CTempDir dir;
    const std::string path = (dir / "wave.csv").string();
    ASSERT_TRUE(WriteWaveCsv(path, "波形1", 0.01, {0.0, 0.01, 0.02}, {1.5, -2.0, 3.25}));

    zentrel_test::CScriptedDialogs dialogs;
    // These start values differ from the file's contents, so an output that a failed read leaves
    // alone can be told from one it wrote.
    std::string name = "before";
    double dt = 7.0;
    std::vector<double> samples;

    dialogs.CancelFile();
    EXPECT_FALSE(ReadWaveCsv(nullptr, name, dt, samples));
    EXPECT_EQ(name, "before");

    const std::string missing = (dir / "missing.csv").string();
    dialogs.ChooseFile(QString::fromStdString(missing));
    EXPECT_FALSE(ReadWaveCsv(nullptr, name, dt, samples));
    // One message after two calls: the cancel was silent and just the unreadable file was
    // reported.
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, QString::fromStdString(missing + "を開けません。（読み取りオープン）"));
    EXPECT_EQ(dialogs.Shown[0].Icon, zgui::MsgIcon::None);
    EXPECT_EQ(dialogs.Shown[0].Caption, QStringLiteral("Zentrel"));
    EXPECT_EQ(dt, 7.0);

    dialogs.ChooseFile(QString::fromStdString(path));
    EXPECT_TRUE(ReadWaveCsv(nullptr, name, dt, samples));
    EXPECT_EQ(name, "波形1");
    EXPECT_DOUBLE_EQ(dt, 0.01);
    EXPECT_EQ(samples, (std::vector<double>{1.5, -2.0, 3.25}));

    ASSERT_EQ(dialogs.FilesAsked.size(), 3u);
    EXPECT_FALSE(dialogs.FilesAsked[0].Save);
    EXPECT_EQ(dialogs.FilesAsked[0].Request.Filter, QStringLiteral("CSVファイル (*.csv)|*.csv|All Files (*.*)|*.*||"));
}

TEST_F(CsvDialogsTest, OutputPathIsSplitIntoBaseAndExtension)
{
    zentrel_test::CTempDir dir;
    const QString folder = QString::fromStdString(dir.Path().string());
    zentrel_test::CScriptedDialogs dialogs;
    std::string base = "x", ext = "y";

    struct Case {
        const char* chosen;
        const char* base;
        const char* ext;
    };
    const Case cases[] = {
        {"/result.csv", "/result", ".csv"},
        {"/result", "/result", ".csv"},          // the default extension is added
        {"/result.txt", "/result", ".txt"},
        {"/a.b.csv", "/a.b", ".csv"},
    };
    for (const Case& c : cases) {
        dialogs.ChooseFile(folder + QString::fromUtf8(c.chosen));
        AskCsvOutputPath(base, ext);
        EXPECT_EQ(base, dir.Path().string() + c.base) << c.chosen;
        EXPECT_EQ(ext, c.ext) << c.chosen;
    }
    EXPECT_TRUE(dialogs.FilesAsked.back().Save);
    EXPECT_EQ(dialogs.FilesAsked.back().Request.Filter, QStringLiteral("CSVファイル (*.csv)|*.csv||"));
    EXPECT_TRUE(dialogs.FilesAsked.back().Request.OverwritePrompt);

    // The loop left a base ending in /a.b and the extension .csv, so empty strings here prove that
    // a cancel clears both, unlike the open dialog, which keeps its outputs.
    dialogs.CancelFile();
    AskCsvOutputPath(base, ext);
    EXPECT_EQ(base, "");
    EXPECT_EQ(ext, "");

    std::string b, e;
    // A plain split adds no default extension, and the dot in the folder data.d does not count as
    // the start of one.
    SplitOutputPath("/data.d/result", b, e);
    EXPECT_EQ(b, "/data.d/result");
    EXPECT_EQ(e, "");
}

}  // namespace
