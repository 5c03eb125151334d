#pragma once
// Line-oriented text files as the tables and CSV files use them: bytes split at LF, a CR
// right before the LF dropped; and a whole-file write that never leaves a half-written file.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Text.h"

namespace zplat {

// Reads the whole file into `bytes`. False at once, `bytes` unchanged, when the path is not
// a regular file (a FIFO would wait for a writer for ever, a device might never end) or
// cannot be read.
bool ReadRegularFile(const std::string& path, std::string& bytes);

// Calls `line(std::string_view)` for every line of `bytes`, in order. A line ends at LF; a
// CR before the LF is not part of the line; a last line without LF counts; a final LF adds
// no empty line. Costs no memory per line, however many lines the text holds.
template <class LineFunction>
void ForEachLine(std::string_view bytes, LineFunction&& line)
{
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool hasEnd = end != std::string_view::npos;
        if (!hasEnd) end = bytes.size();
        std::size_t stop = end;
        if (hasEnd && stop > start && bytes[stop - 1] == '\r') --stop;
        line(bytes.substr(start, stop - start));
        start = end + 1;
    }
}

// Whether what a text table's lines make may be held: `memoryBytes` of rows for a file of
// `fileBytes` bytes. Real tables take one to four bytes per byte of their file; a file of lines
// too short to be rows (no table at all) would take many times its size. Six per byte, beyond
// a fixed allowance of 1 MiB for small tables.
inline bool FitsTableMemory(std::size_t fileBytes, double memoryBytes)
{
    constexpr double kPerByte = 6.0;
    constexpr double kAllowance = 1024.0 * 1024.0;
    return memoryBytes <= kPerByte * static_cast<double>(fileBytes) + kAllowance;
}

// Reads the whole file and splits it into lines as ForEachLine does. False when the path
// is not a regular file or cannot be read (then `lines` is unchanged). Every line is a
// string of its own: for files of trusted size only; other readers use ForEachLine.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);

// CP932 line to UTF-8; bytes that are not valid CP932 become U+FFFD instead of failing.
std::string Cp932ToUtf8Lossy(std::string_view cp932);

// Cp932ToUtf8Lossy for the lines of one file, with one converter for them all.
class CCp932Decoder {
public:
    CCp932Decoder();
    std::string ToUtf8Lossy(std::string_view cp932);

private:
    CTextConverter m_converter;
    std::vector<bool> m_invalidPairs = std::vector<bool>(65536);  // first byte * 256 + second byte
};
// UTF-8 to CP932; a character that CP932 lacks becomes '?'.
std::string Utf8ToCp932Lossy(std::string_view utf8);
// Number of bytes the text takes in CP932: the length of Utf8ToCp932Lossy, where a character
// CP932 lacks, or a byte that is no UTF-8, is one "?".
std::size_t Cp932ByteLength(std::string_view utf8);
// The characters that Utf8ToCp932Lossy writes as '?', each once, in the order they first
// appear (UTF-8; empty when CP932 holds the whole text).
std::vector<std::string> Cp932MissingCharacters(std::string_view utf8);

// Reads up to `count` numbers written as "%lf,%lf,..." in scanf notation: blanks before a
// number are skipped, the comma must follow the number directly. Returns how many numbers
// were read; reading stops at the first that is missing. `values` gets those numbers, and
// `consumed`, when given, the characters they took (so the caller can see what follows).
std::size_t ScanCommaNumbers(std::string_view line, std::size_t count, std::vector<double>& values,
                             std::size_t* consumed = nullptr);

// Writes `bytes` to a new file beside `path` and renames it over `path` once complete, so
// an existing file is replaced whole or not at all. A symbolic link at `path` is kept and
// its target is replaced. False on any failure (the temporary file is then removed).
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace zplat
