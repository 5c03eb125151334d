#include "platform/TextFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <unordered_set>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Numbers.h"
#include "platform/Text.h"

namespace zplat {

bool ReadRegularFile(const std::string& path, std::string& bytes)
{
    if (path.empty()) return false;
    // Opened without waiting, so that a FIFO without a writer cannot hold the caller; what
    // was opened is then checked, not the path, which could be replaced in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::string read;
    if (ok) {
        // The size is a hint only: the file may grow or shrink while it is read.
        read.reserve(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) + 1);
        char buffer[1 << 16];
        while (true) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ok = false;
            if (n <= 0) break;
            read.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (!ok) return false;
    bytes = std::move(read);
    return true;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines)
{
    std::string bytes;
    if (!ReadRegularFile(path, bytes)) return false;
    std::vector<std::string> result;
    ForEachLine(bytes, [&](std::string_view line) { result.emplace_back(line); });
    lines = std::move(result);
    return true;
}

CCp932Decoder::CCp932Decoder() : m_converter("UTF-8", "CP932") {}

std::string CCp932Decoder::ToUtf8Lossy(std::string_view in)
{
    std::string out;
    if (!m_converter.IsOpen()) return out;
    out.reserve(in.size() * 3 + 16);
    std::size_t i = 0;
    while (i < in.size()) {
        // At a byte that does not start a CP932 character (or starts one that is cut off),
        // U+FFFD, and on with the next byte. Whether a byte starts a character depends on it
        // and the byte after it alone: a pair found invalid once is passed over at once after.
        const std::size_t pair = i + 1 < in.size()
                                     ? static_cast<unsigned char>(in[i]) * 256u + static_cast<unsigned char>(in[i + 1])
                                     : m_invalidPairs.size();
        if (pair == m_invalidPairs.size() || !m_invalidPairs[pair]) {
            const std::size_t converted = m_converter.AppendValidPrefix(in.substr(i), out);
            i += converted;
            if (i == in.size()) break;
            if (converted == 0 && pair < m_invalidPairs.size()) m_invalidPairs[pair] = true;
        }
        out += "\xEF\xBF\xBD";
        ++i;
    }
    if (out.capacity() > out.size() + 64) out.shrink_to_fit();
    return out;
}

std::string Cp932ToUtf8Lossy(std::string_view cp932) { return CCp932Decoder().ToUtf8Lossy(cp932); }

namespace {

// UTF-8 to CP932 with one converter: `missing(character)` for each character CP932 lacks, or
// byte that starts no valid UTF-8 character, in place of which "?" is written.
template <class Missing>
std::string Utf8ToCp932Each(std::string_view in, Missing&& missing)
{
    CTextConverter converter("CP932", "UTF-8");
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        i += converter.AppendValidPrefix(in.substr(i), out);
        if (i == in.size()) break;
        const unsigned char c = static_cast<unsigned char>(in[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + n > in.size() || !IsValidUtf8(in.substr(i, n))) n = 1;
        missing(in.substr(i, n));
        out += '?';
        i += n;
    }
    return out;
}

}  // namespace

std::string Utf8ToCp932Lossy(std::string_view in)
{
    return Utf8ToCp932Each(in, [](std::string_view) {});
}

std::size_t Cp932ByteLength(std::string_view utf8) { return Utf8ToCp932Lossy(utf8).size(); }

std::vector<std::string> Cp932MissingCharacters(std::string_view utf8)
{
    std::vector<std::string> missing;
    std::unordered_set<std::string_view> seen;
    Utf8ToCp932Each(utf8, [&](std::string_view character) {
        if (seen.insert(character).second) missing.emplace_back(character);
    });
    return missing;
}

std::size_t ScanCommaNumbers(std::string_view line, std::size_t count, std::vector<double>& values,
                             std::size_t* consumed)
{
    values.clear();
    std::size_t pos = 0;    // after the last number read
    std::size_t next = 0;   // where the next number may start
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) {
            if (next >= line.size() || line[next] != ',') break;
            ++next;
        }
        double v = 0.0;
        std::size_t used = 0;
        if (!ParseDouble(line.substr(next), v, &used)) break;
        values.push_back(v);
        next += used;
        pos = next;
    }
    if (consumed) *consumed = pos;
    return values.size();
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    namespace fs = std::filesystem;
    if (path.empty()) return false;
    std::error_code ec;
    fs::path target(path);
    if (fs::is_symlink(target, ec)) {
        const fs::path resolved = fs::weakly_canonical(target, ec);
        if (ec) return false;
        target = resolved;
    }
    if (fs::is_directory(target, ec)) return false;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        std::string name(1, '.');
        name.append(target.filename().string()).append(1, '.').append(std::to_string(::getpid()));
        name.append(1, '-').append(std::to_string(counter++)).append(1, '-');
        name.append(std::to_string(rd() % 1000000)).append(".tmp");
        temp = folder / name;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = true;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // An existing file keeps its permission bits.
    struct stat st {};
    if (ok && ::stat(target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace zplat
