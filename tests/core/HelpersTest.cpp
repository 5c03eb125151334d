/*
 * Tests small helpers for file names, rounding, number texts, code page conversion, program and
 * work folders, and recursive deletion. Some tests change state shared by the whole process,
 * namely the locale, the program folder override and an environment variable, and put it back at
 * their end so that later tests are not affected. The deletion tests check both the return code
 * and the collected messages: 0 for a deleted tree, 1 for something that is not a folder, 2 for a
 * refusal or an entry that could not be deleted.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "TestPaths.h"
#include "document/Helpers.h"
#include "platform/Paths.h"
#include "platform/Values.h"

namespace fs = std::filesystem;
using zentrel_test::CTempDir;

namespace {

// The temporary stream closes at the end of the statement, so the text is on disk before the
// caller goes on. The parent folder must already exist, because opening a stream creates only the
// file.
void Touch(const fs::path& p, const std::string& text = "x")
{
    std::ofstream(p) << text;
}

// The length check comes first because the subtraction is unsigned and would wrap around for a
// tail longer than the string.
bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(Helpers, VersionStringAndFileNames)
{
    EXPECT_EQ(GetVersionString(), "Zentrel Version1.04");

    // Both slash and backslash separate, and the last of either kind decides: "a/b\\c.csv" gives
    // "c.csv". A path ending in a separator has an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\a\\b.zntl", "b.zntl"}, {"b.zntl", "b.zntl"},   {"/home/u/案件.zntl", "案件.zntl"},
        {"/home/u/dir/", ""},        {"a/b\\c.csv", "c.csv"}, {"", ""},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(GetFileNameFromPath(path), name) << path;
}

TEST(Helpers, RoundHalfUpGoesUpAtHalvesWithinTolerance)
{
    // Halves go towards positive infinity, so -2.5 gives -2. A value just short of a half still
    // counts as one: 2.49999999999999 is 1e-14 below and gives 3, while 2.4999999999 is 1e-10
    // below and gives 2.
    const std::pair<double, double> cases[] = {
        {0.0, 0.0},   {0.4999, 0.0},  {0.5, 1.0},   {2.5, 3.0},   {2.49999999999999, 3.0},
        {2.4999999999, 2.0},          {-0.5, 0.0},  {-0.3, 0.0},  {-1.5, -1.0}, {-1.6, -2.0},
        {-2.5, -2.0}, {-2.50000000000001, -2.0},    {-3.0, -3.0}, {7.0, 7.0},   {1e15 + 0.5, 1e15 + 1},
    };
    for (const auto& [x, expected] : cases) EXPECT_EQ(RoundHalfUp(x), expected) << x;
    // 0.0 and -0.0 compare equal, so the table above cannot tell them apart; the sign bit has to
    // be checked separately.
    EXPECT_FALSE(std::signbit(RoundHalfUp(-0.2)));
}

TEST(Helpers, NumberTextsIgnoreTheLocaleAndTheBlankValue)
{
    // A decimal-comma locale, when the machine has one, must not change anything.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // If this locale is not installed, the call changes nothing and the checks run under the
    // current one. The old name is held as a string because later setlocale calls may overwrite
    // the returned buffer.
    std::setlocale(LC_ALL, "de_DE.UTF-8");

    EXPECT_EQ(FormatDoubleOrBlank(1.5), "1.500000");
    EXPECT_EQ(FormatDoubleOrBlank(-0.0001), "-0.000100");
    EXPECT_EQ(FormatDoubleOrBlank(kBlankDouble), "");
    // Only the exact blank value is written as empty text; its nearest neighbour is still
    // formatted as a number.
    EXPECT_FALSE(FormatDoubleOrBlank(std::nextafter(kBlankDouble, 0.0)).empty());
    EXPECT_EQ(DoubleToCString(12.25), "12.250000");

    // Leading white space is skipped and the longest numeric start is used: "-3e2,7" stops at the
    // comma and gives -300. Text without such a start, including a doubled sign, gives 0.
    const std::pair<const char*, double> cases[] = {
        {" 12.5km", 12.5}, {"km", 0.0}, {"", 0.0}, {"-3e2,7", -300.0}, {"0,6", 0.0}, {"\t+.5", 0.5},
        {"--2.5", 0.0}, {"+-5", 0.0}, {" -+1", 0.0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(CStringToDouble(text), value) << text;

    std::setlocale(LC_ALL, old.c_str());
}

TEST(Helpers, MultibyteConversionsUseCodePage932)
{
    std::string out = "unchanged";
    EXPECT_EQ(CStringToMultiByteString("地震波形", out), 0);
    EXPECT_EQ(out, "\x92\x6e\x90\x6b\x94\x67\x8c\x60");
    EXPECT_EQ(WideToMultiByteString(u"～A", out), 0);  // the full-width tilde exists in CP932
    // The literal is split because "A" is a hexadecimal digit and would otherwise be read as part
    // of the escape before it.
    EXPECT_EQ(out, "\x81\x60" "A");
    out = "unchanged";
    // A failed conversion returns non-zero and leaves the output string as it was.
    EXPECT_NE(CStringToMultiByteString("\xF0\x9F\x98\x80", out), 0);  // no emoji in CP932
    EXPECT_EQ(out, "unchanged");
}

TEST(Helpers, ProgramAndWorkFolders)
{
    CTempDir tmp;
    zplat::SetProgramFolderForTesting(tmp.Path());
    EXPECT_EQ(GetAppFolder(), tmp.Path().string() + "/");
    // Unlike GetAppFolder, this one is expected with symbolic links resolved, which matters where
    // the temporary folder is itself reached through a link.
    EXPECT_EQ(GetExecutableFolder(), fs::canonical(tmp.Path()).string() + "/");
    EXPECT_EQ(zplat::WorkFolder(), tmp.Path());

    // A program folder that cannot be written sends the working files to the cache folder.
    const char* oldCache = std::getenv("XDG_CACHE_HOME");
    // Copied, because changing the variable may invalidate the pointer that getenv returned.
    const std::string savedCache = oldCache ? oldCache : "";
    zplat::SetProgramFolderForTesting(tmp / "missing");
    ::setenv("XDG_CACHE_HOME", (tmp / "cache").c_str(), 1);
    EXPECT_EQ(zplat::WorkFolder(), tmp / "cache" / "zentrel");
    EXPECT_TRUE(fs::is_directory(tmp / "cache" / "zentrel"));
    if (oldCache) ::setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    else ::unsetenv("XDG_CACHE_HOME");

    // An empty path removes the override, so the folder of the running executable applies again.
    zplat::SetProgramFolderForTesting({});
    EXPECT_EQ(GetAppFolder(), fs::canonical("/proc/self/exe").parent_path().string() + "/");
}

TEST(Helpers, DeleteSpecifiedDirRemovesATreeButNeverFollowsLinks)
{
    CTempDir tmp;
    // This folder lies outside the tree to be deleted and is reachable from it only through links.
    const fs::path keep = tmp / "keep";
    fs::create_directories(keep / "inner");
    Touch(keep / "precious.txt");
    Touch(keep / "inner" / "deep.txt");

    const fs::path cache = tmp / "_cache";
    fs::create_directories(cache / "17" / "116444");
    Touch(cache / "17" / "116444" / "51611.png");
    Touch(cache / "地図.png");
    fs::create_directory_symlink(keep, cache / "link-to-folder");
    fs::create_symlink(keep / "precious.txt", cache / "17" / "link-to-file");

    std::vector<std::string> messages;
    EXPECT_EQ(DeleteSpecifiedDir(cache.string(), &messages), 0);
    EXPECT_TRUE(messages.empty());
    // symlink_status looks at the entry itself, so a link left dangling would still be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(cache)));
    EXPECT_TRUE(fs::exists(keep / "precious.txt"));
    EXPECT_TRUE(fs::exists(keep / "inner" / "deep.txt"));

    // Not a folder: a file, a missing path, an empty path, a link to a folder.
    Touch(tmp / "file.txt");
    fs::create_directory_symlink(keep, tmp / "link");
    for (const fs::path& p : {tmp / "file.txt", tmp / "nothing", fs::path(), tmp / "link"})
        EXPECT_EQ(DeleteSpecifiedDir(p.string(), &messages), 1) << p;
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(fs::exists(tmp / "file.txt"));
    EXPECT_TRUE(fs::exists(keep / "precious.txt"));

    // The root folder is refused however it is spelt.
    for (const fs::path& p : {fs::path("/"), tmp / ".." / ".." / ".." / ".." / ".." / ".." / ".." / ".."}) {
        // Cleared so that the count below covers this call alone. In the second spelling, ".." at
        // the root stays at the root, so eight steps suffice for a temporary folder up to eight
        // levels deep.
        messages.clear();
        EXPECT_EQ(DeleteSpecifiedDir(p.string(), &messages), 2) << p;
        EXPECT_EQ(messages.size(), 1u);
    }
    EXPECT_TRUE(fs::exists(tmp / "file.txt"));
}

TEST(Helpers, DeleteSpecifiedDirReportsAnEntryThatCannotBeDeleted)
{
    // Nothing in /proc can be deleted, not even by root: the first entry fails.
    const fs::path self = fs::path("/proc") / std::to_string(::getpid());
    if (!fs::is_directory(self / "task")) GTEST_SKIP() << "no /proc";
    std::vector<std::string> messages;
    EXPECT_EQ(DeleteSpecifiedDir((self / "task").string(), &messages), 2);
    // One file message, then one folder message per enclosing level down from "task".
    ASSERT_GE(messages.size(), 2u);
    EXPECT_TRUE(EndsWith(messages[0], "を削除できませんでした。")) << messages[0];
    // rfind with position 0 matches only at the start, which makes this a prefix test.
    EXPECT_EQ(messages[0].rfind((self / "task").string() + "/", 0), 0u) << messages[0];
    for (std::size_t i = 1; i < messages.size(); ++i)
        EXPECT_TRUE(EndsWith(messages[i], "に対するDeleteSpecifiedDirメソッドでエラーが発生しました。")) << messages[i];
    // On Linux the main thread's ID equals the process ID. Messages run from the deepest entry
    // outwards, so the last one names the folder directly below "task".
    const std::string thread = (self / "task" / std::to_string(::getpid())).string();
    EXPECT_EQ(messages.back(), thread + "に対するDeleteSpecifiedDirメソッドでエラーが発生しました。");
}

TEST(Helpers, DeleteSpecifiedDirStopsAtAProtectedFileAndKeepsWhatFollows)
{
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    CTempDir tmp;
    const fs::path cache = tmp / "_cache";
    fs::create_directories(cache / "a" / "b");
    // Created before the folder becomes read-only. Deleting a file needs write permission on its
    // folder, not on the file, so the mode of "b" is what protects it.
    Touch(cache / "a" / "b" / "locked.png");
    ::chmod((cache / "a" / "b").c_str(), 0555);

    std::vector<std::string> messages;
    // The mode is restored right after this call, before any check, so that the tree can be
    // removed again.
    EXPECT_EQ(DeleteSpecifiedDir(cache.string(), &messages), 2);
    ::chmod((cache / "a" / "b").c_str(), 0755);
    // The failure is reported from the inside out: the file, then "b", then "a". The folder passed
    // in gets no message of its own.
    const std::vector<std::string> expected = {
        (cache / "a" / "b" / "locked.png").string() + "を削除できませんでした。",
        (cache / "a" / "b").string() + "に対するDeleteSpecifiedDirメソッドでエラーが発生しました。",
        (cache / "a").string() + "に対するDeleteSpecifiedDirメソッドでエラーが発生しました。",
    };
    EXPECT_EQ(messages, expected);
    EXPECT_TRUE(fs::exists(cache / "a" / "b" / "locked.png"));
}
