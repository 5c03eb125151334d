#pragma once
// Text conversions at the edges of the program: CP932 in CSV files, UTF-16LE in the project
// file. Inside the program every text is UTF-8 in a std::string.
#include <cstddef>
#include <string>
#include <string_view>

namespace zplat {

// CP932 (Windows Japanese, through glibc iconv "CP932") to UTF-8. Returns false when the
// bytes are not valid CP932; `out` is then unchanged.
bool Cp932ToUtf8(std::string_view cp932, std::string& out);
// UTF-8 to CP932. Returns false when the text is not valid UTF-8 or holds a character that
// CP932 cannot represent; `out` is then unchanged.
bool Utf8ToCp932(std::string_view utf8, std::string& out);
// Number of bytes the text takes in CP932 (a character CP932 lacks counts as one "?" byte).
std::size_t Cp932ByteLength(std::string_view utf8);

// UTF-8 <-> UTF-16 code units. Invalid input is replaced by U+FFFD; unpaired surrogates
// from the UTF-16 side likewise.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
bool IsValidUtf8(std::string_view text);

}  // namespace zplat
