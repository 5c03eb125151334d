/*
 * Builds the caption and folder texts, deletes folder trees, rounds and formats numbers and
 * converts text to code page 932. The delete checks the given path first, then walks down through
 * open folder descriptors, so entries are removed relative to their parent's descriptor and the
 * joined paths serve only the messages. Failures come back as return codes or default values.
 */
#include "document/Helpers.h"

#include <cerrno>
#include <cmath>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/Values.h"

namespace {

constexpr const char* kProductName = "Zentrel";
constexpr double kVersionNumber = 1.04;

std::string WithTrailingSlash(const std::filesystem::path& folder)
{
    std::string text = folder.string();
    // An empty folder stays empty; adding a slash would turn "not found" into the root folder.
    if (text.empty()) return text;
    if (text.back() != '/') text.push_back('/');
    return text;
}

std::string JoinEntry(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Deletes every entry of the open folder `dirFd` (known to the user as `path`). The
// folder itself is left for the caller. Returns 0, or 2 after appending the messages.
int DeleteFolderContents(int dirFd, const std::string& path, std::vector<std::string>* messages)
{
    // List first, delete afterwards: deleting while reading a folder is unspecified.
    std::vector<std::string> names;
    {
        // fdopendir takes over the descriptor it gets and closedir closes it, so the listing works
        // on a duplicate while dirFd stays open for the deletes below.
        int listFd = ::dup(dirFd);
        if (listFd < 0) return 2;
        DIR* dir = ::fdopendir(listFd);
        if (!dir) {
            ::close(listFd);
            return 2;
        }
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            names.push_back(std::move(name));
        }
        ::closedir(dir);
    }

    for (const auto& name : names) {
        const std::string entryPath = JoinEntry(path, name);
        struct stat st {};
        // A link to a folder is no folder here and goes to the plain unlink. When fstatat fails
        // the entry takes that same way, and unlinkat then reports the failure.
        const bool isFolder =
            ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        if (isFolder) {
            // Starts as a failure so that a subfolder that cannot be opened is reported too.
            int result = 1;
            const int subFd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (subFd >= 0) {
                result = DeleteFolderContents(subFd, entryPath, messages);
                ::close(subFd);
                if (result == 0) ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);  // not reported
            }
            if (result != 0) {
                // Each level adds its own line as the recursion unwinds: if a/b/c cannot be
                // deleted, a/b/c is reported first and a/b after it.
                if (messages) messages->push_back(entryPath + "に対するDeleteSpecifiedDirメソッドでエラーが発生しました。");
                return 2;
            }
        } else if (::unlinkat(dirFd, name.c_str(), 0) != 0) {
            if (messages) messages->push_back(entryPath + "を削除できませんでした。");
            return 2;
        }
    }
    return 0;
}

}  // namespace

std::string GetVersionString()
{
    return std::string(kProductName) + " Version" + zplat::FormatFixed(kVersionNumber, 2);
}

std::string GetAppFolder() { return WithTrailingSlash(zplat::ProgramFolder()); }

std::string GetExecutableFolder() { return GetModuleFolder(); }

std::string GetModuleFolder()
{
    const auto folder = zplat::ProgramFolder();
    if (folder.empty()) return {};
    std::error_code ec;
    auto resolved = std::filesystem::weakly_canonical(folder, ec);
    return WithTrailingSlash(ec ? folder : resolved);
}

std::string GetFileNameFromPath(std::string_view path)
{
    const auto cut = path.find_last_of("/\\");
    if (cut == std::string_view::npos) return std::string(path);
    return std::string(path.substr(cut + 1));
}

int DeleteSpecifiedDir(const std::string& path, std::vector<std::string>* messages)
{
    if (path.empty()) return 1;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 1;

    // Never empty the whole file system, whatever spelling leads there.
    struct stat root {};
    if (::stat("/", &root) == 0 && root.st_dev == st.st_dev && root.st_ino == st.st_ino) {
        if (messages) messages->push_back(path + "を削除できませんでした。");
        return 2;
    }

    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return 1;
    const int result = DeleteFolderContents(fd, path, messages);
    ::close(fd);
    if (result != 0) return result;
    ::rmdir(path.c_str());  // a failure here is not reported
    return 0;
}

double RoundHalfUp(double x)
{
    constexpr double kTolerance = 5e-14;
    if (x == 0.0) return 0.0;
    if (x > 0.0) {
        double y = x + 0.5;
        // Lifts a sum just short of a whole number: 2.49999999999999 + 0.5 is 2.99999999999999,
        // which becomes slightly more than 3 and gives 3 instead of 2.
        if (y - std::floor(y) > 0.999999999) y += kTolerance;
        return std::floor(y);
    }
    // Values between -0.5 and 0 need their own answer: -0.3 would give c = 0.2 below and then -1.
    if (x > -0.5) return 0.0;
    double c = std::fabs(x + 0.5);
    // The same tolerance on the negative side: -2.50000000000001 gives c just above 2, which drops
    // just below 2, so the result is -2 and not -3.
    if (c - std::floor(c) < 1e-9) c -= kTolerance;
    return std::floor(-c) + 0.0;  // + 0.0 turns -0 into 0
}

std::string FormatDoubleOrBlank(double value)
{
    if (value == kBlankDouble) return {};
    return zplat::FormatFixed(value, 6);
}

int WideToMultiByteString(std::u16string_view text, std::string& out)
{
    return CStringToMultiByteString(zplat::Utf16ToUtf8(text), out);
}

int CStringToMultiByteString(std::string_view text, std::string& out)
{
    // Converted into a local so that out keeps its value on failure and text may even view out
    // itself.
    std::string converted;
    if (!zplat::Utf8ToCp932(text, converted)) return EILSEQ;
    out = std::move(converted);
    return 0;
}

double CStringToDouble(std::string_view text)
{
    double value = 0.0;
    if (!zplat::ParseDouble(text, value)) return 0.0;
    return value;
}

std::string DoubleToCString(double value) { return zplat::FormatFixed(value, 6); }
