/*
 * Converts text between CP932, UTF-8 and UTF-16. The CP932 directions go through Convert, which
 * opens a CTextConverter for one text and accepts the result only when the whole input was
 * consumed. The UTF-16 directions are computed directly and put U+FFFD in place of what is
 * malformed instead of failing. IsValidUtf8 serves both: Utf8ToCp932 asks it about the whole text,
 * Utf8ToUtf16 about one sequence at a time.
 */
#include "platform/Text.h"

#include <cerrno>
#include <iconv.h>

namespace zplat {
namespace {

// The first piece of a text handed to iconv, and the largest.
constexpr std::size_t kFirstPiece = 16;
constexpr std::size_t kLargestPiece = std::size_t{1} << 16;

// One conversion of a whole text; false on any invalid or cut-off sequence. `growth` bounds the
// bytes written per byte read, so that the result is made once at its full size.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out, std::size_t growth)
{
    CTextConverter converter(to, from);
    if (!converter.IsOpen()) return false;
    std::string result;
    result.reserve(in.size() * growth + 16);
    if (converter.AppendValidPrefix(in, result) != in.size()) return false;
    // The reservation assumes the worst growth: 3000 ASCII bytes of CP932 reserve 9016 but fill
    // 3000, so the excess is given back.
    if (result.capacity() > result.size() + 64) result.shrink_to_fit();
    // Assigned only after success, so a failed conversion leaves the caller's string as it was.
    out = std::move(result);
    return true;
}

}  // namespace

CTextConverter::CTextConverter(const char* to, const char* from) : m_cd(::iconv_open(to, from)) {}

CTextConverter::~CTextConverter()
{
    if (IsOpen()) ::iconv_close(m_cd);
}

// iconv_open reports failure as -1 cast to iconv_t, not as a null pointer.
bool CTextConverter::IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

// Returns how many input bytes were converted; a result below the input's size is the offset where
// conversion stopped. What was converted up to there stays appended to the output.
std::size_t CTextConverter::AppendValidPrefix(std::string_view in, std::string& out)
{
    if (!IsOpen()) return 0;
    std::size_t done = 0;
    std::size_t piece = kFirstPiece;
    char buffer[4096];
    while (done < in.size()) {
        char* src = const_cast<char*>(in.data() + done);
        std::size_t srcLeft = std::min(piece, in.size() - done);
        const bool toTheEnd = srcLeft == in.size() - done;
        int error = 0;
        // E2BIG only means that the buffer is full: iconv has advanced src and srcLeft, so the
        // next round goes on from there.
        do {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t r = ::iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            error = r == static_cast<std::size_t>(-1) ? errno : 0;
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
        } while (error == E2BIG);
        // If the 16th byte is the first half of a two-byte character, iconv stops before it, done
        // becomes 15 and the next piece of up to 32 bytes starts there. The same EINVAL in the
        // last piece is a real cut-off and ends the loop.
        done = static_cast<std::size_t>(src - in.data());
        // A character cut off by the end of a piece is converted with the next, larger piece.
        if (error != 0 && !(error == EINVAL && !toTheEnd)) {
            ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            return done;
        }
        piece = std::min(piece * 2, kLargestPiece);
    }
    return done;
}

// A single-byte kana of CP932 becomes three UTF-8 bytes; UTF-8 never grows in CP932.
bool Cp932ToUtf8(std::string_view cp932, std::string& out) { return Convert("UTF-8", "CP932", cp932, out, 3); }

bool Utf8ToCp932(std::string_view utf8, std::string& out)
{
    if (!IsValidUtf8(utf8)) return false;
    return Convert("CP932", "UTF-8", utf8, out, 1);
}

bool IsValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n;
        char32_t cp;
        if (c < 0x80) { ++i; continue; }
        if ((c >> 5) == 6) { n = 2; cp = c & 0x1F; }
        else if ((c >> 4) == 14) { n = 3; cp = c & 0x0F; }
        else if ((c >> 3) == 30) { n = 4; cp = c & 0x07; }
        else return false;
        if (i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses overlong forms (C0 80 would decode to 0), values past U+10FFFF and encoded
        // surrogates (ED A0 80 would decode to U+D800).
        if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else {
            std::size_t want = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
            // On failure n stays 1, so decoding resumes at the very next byte: E3 81 41 gives
            // U+FFFD twice, then "A".
            if (want && i + want <= s.size() && IsValidUtf8(s.substr(i, want))) {
                cp = want == 2 ? (c & 0x1F) : want == 3 ? (c & 0x0F) : (c & 0x07);
                for (std::size_t k = 1; k < want; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
                n = want;
            }
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and lower ten bits 0x200
            // give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += n;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    // A single unit takes at most three bytes and a surrogate pair four for its two units, so this
    // always suffices.
    out.reserve(s.size() * 3);
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // A high surrogate counts only with a low one right after it, and the pair is consumed
        // together; a lone half of either kind becomes U+FFFD, which keeps the output valid UTF-8.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // U+3042 splits into 3, 1 and 2, giving E3 81 82.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace zplat
