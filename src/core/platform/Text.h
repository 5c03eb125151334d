#pragma once
// Text conversions at the edges of the program: CP932 in CSV files, UTF-16LE in the project
// file. Inside the program every text is UTF-8 in a std::string.
#include <cstddef>
#include <string>
#include <string_view>

#include <iconv.h>

namespace zplat {

// One converter between two codes (iconv names), opened once for any number of texts: a file's
// lines go through one, since opening a converter costs far more than converting a short line.
class CTextConverter {
public:
    CTextConverter(const char* to, const char* from);
    ~CTextConverter();
    CTextConverter(const CTextConverter&) = delete;
    CTextConverter& operator=(const CTextConverter&) = delete;

    bool IsOpen() const;
    // Converts `in` from its start as far as it is valid, appending the result to `out`; returns
    // how many bytes of `in` were converted (all of them for a valid text). A character cut off
    // by the end of `in` counts as invalid. The text is handed to iconv in pieces that grow
    // while it converts cleanly, so that an invalid character costs about as much as the text
    // converted before it, never as much as the text after it (iconv looks ahead over the whole
    // input it is given when a conversion goes through an intermediate code): converting a text
    // character by character, around whatever it holds, takes time in proportion to its length.
    std::size_t AppendValidPrefix(std::string_view in, std::string& out);

private:
    iconv_t m_cd;
};

// CP932 (Windows Japanese, through glibc iconv "CP932") to UTF-8. Returns false when the
// bytes are not valid CP932; `out` is then unchanged.
bool Cp932ToUtf8(std::string_view cp932, std::string& out);
// UTF-8 to CP932. Returns false when the text is not valid UTF-8 or holds a character that
// CP932 cannot represent; `out` is then unchanged.
bool Utf8ToCp932(std::string_view utf8, std::string& out);

// UTF-8 <-> UTF-16 code units. Invalid input is replaced by U+FFFD; unpaired surrogates
// from the UTF-16 side likewise.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
bool IsValidUtf8(std::string_view text);

}  // namespace zplat
