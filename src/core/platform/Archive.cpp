/*
 * Converts numbers and texts to and from the little-endian bytes of an archive. Writes all end as
 * appends to one vector. Fixed-size reads go through Take, which checks the range, copies and
 * advances; ReadText checks its own length and then advances by itself. Failure is sticky: once
 * m_failed is set, Take and Charge refuse and Remaining gives 0, so a caller can test the last of
 * several reads. Texts are UTF-8 in memory and UTF-16 code units when written, and the helpers at
 * the top carry unpaired surrogates through both conversions.
 */
#include "platform/Archive.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/Text.h"

namespace zplat {

namespace {

template <class T>
void AppendLittleEndian(std::vector<std::uint8_t>& bytes, T v)
{
    // Lowest byte first, whatever the host's own order: 0x1234 is appended as 34 12.
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFFu));
        if constexpr (sizeof(T) > 1) v = static_cast<T>(v >> 8);
    }
}

template <class T>
T FromLittleEndian(const std::uint8_t* p)
{
    T v = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one: 34 12 gives
    // 0x12, then 0x1234.
    for (std::size_t i = sizeof(T); i-- > 0;) v = static_cast<T>((v << 8) | p[i]);
    return v;
}

// What the allocator adds to every block it hands out, near enough.
constexpr std::uint64_t kHeapBlockOverhead = 16;

// Heap memory of a string of up to `bytes` characters: none while it fits in the string
// object itself.
std::uint64_t TextMemory(std::uint64_t bytes)
{
    // With a 32-byte std::string the limit is 16: 15 characters cost nothing, 16 cost 16 + 1 for
    // the terminator + 16 of overhead = 33.
    return bytes < sizeof(std::string) / 2 ? 0 : bytes + 1 + kHeapBlockOverhead;
}

// A wide text may hold a surrogate without its partner. Such a code unit is carried in the
// UTF-8 text as its own three-byte sequence (ED A0..BF 80..BF), so that a project saves
// back exactly the code units it was loaded with; every other unit converts as usual.
bool IsLoneSurrogateAt(std::u16string_view units, std::size_t i)
{
    const char16_t u = units[i];
    // Only a direct neighbour makes a pair. In D800 D800 DC00 the first unit is alone and the
    // other two belong together.
    if (u >= 0xD800 && u <= 0xDBFF)
        return i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF;
    if (u >= 0xDC00 && u <= 0xDFFF)
        return i == 0 || units[i - 1] < 0xD800 || units[i - 1] > 0xDBFF;
    return false;
}

// Converts the stretches between lone surrogates with the ordinary converter and spells the lone
// ones out by hand. runStart is the first unit not yet converted.
std::string UnitsToUtf8(std::u16string_view units)
{
    std::string out;
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (!IsLoneSurrogateAt(units, i)) continue;
        out += Utf16ToUtf8(units.substr(runStart, i - runStart));
        const char16_t u = units[i];
        // The usual three-byte UTF-8 layout of 4, 6 and 6 bits: D800 becomes ED A0 80.
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        runStart = i + 1;
    }
    if (runStart == 0) return Utf16ToUtf8(units);  // the usual case, without a copy
    out += Utf16ToUtf8(units.substr(runStart));
    return out;
}

// In valid UTF-8 the byte after ED stops at 9F, so A0..BF there cannot belong to an ordinary
// character and the test never takes one for a surrogate.
bool IsSurrogateSequenceAt(std::string_view utf8, std::size_t i)
{
    return i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i]) == 0xED &&
           (static_cast<unsigned char>(utf8[i + 1]) & 0xE0) == 0xA0 &&
           (static_cast<unsigned char>(utf8[i + 2]) & 0xC0) == 0x80;
}

std::u16string Utf8ToUnits(std::string_view utf8)
{
    std::u16string out;
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (!IsSurrogateSequenceAt(utf8, i)) continue;
        out += Utf8ToUtf16(utf8.substr(runStart, i - runStart));
        // Reverses UnitsToUtf8: ED A0 80 gives D000 | 0800 | 0 = D800.
        out.push_back(static_cast<char16_t>(((utf8[i] & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) |
                                            (utf8[i + 2] & 0x3F)));
        // Two here and one from the loop step past the three bytes.
        i += 2;
        runStart = i + 1;
    }
    out += Utf8ToUtf16(utf8.substr(runStart));
    return out;
}

}  // namespace

void CArchiveWriter::WriteUInt16(std::uint16_t v) { AppendLittleEndian(m_bytes, v); }
void CArchiveWriter::WriteUInt32(std::uint32_t v) { AppendLittleEndian(m_bytes, v); }
void CArchiveWriter::WriteUInt64(std::uint64_t v) { AppendLittleEndian(m_bytes, v); }
// The bit pattern travels unchanged, so infinities, which mark blank samples, come back exactly.
void CArchiveWriter::WriteDouble(double v) { WriteUInt64(std::bit_cast<std::uint64_t>(v)); }

void CArchiveWriter::WriteText(std::string_view utf8)
{
    // The length written is the number of code units, not of UTF-8 bytes, so the conversion has to
    // come first.
    const std::u16string units = Utf8ToUnits(utf8);
    const std::uint64_t n = units.size();
    WriteByte(0xFF);
    WriteUInt16(0xFFFE);
    // Each rung leaves out the values that act as escapes: 254 is the single byte FE, 300 is FF 2C
    // 01, and 65534 already takes the 32-bit rung because FFFE is the wide mark.
    if (n < 0xFF) {
        WriteByte(static_cast<std::uint8_t>(n));
    } else {
        WriteByte(0xFF);
        if (n < 0xFFFE) {
            WriteUInt16(static_cast<std::uint16_t>(n));
        } else {
            WriteUInt16(0xFFFF);
            if (n < 0xFFFFFFFFu) {
                WriteUInt32(static_cast<std::uint32_t>(n));
            } else {
                WriteUInt32(0xFFFFFFFFu);
                WriteUInt64(n);
            }
        }
    }
    for (char16_t u : units) WriteUInt16(static_cast<std::uint16_t>(u));
}

bool CArchiveReader::Take(void* out, std::size_t n)
{
    // m_pos never exceeds m_size, so the subtraction cannot wrap, whereas m_pos + n could for a
    // huge n. A refused read copies nothing and leaves the position alone.
    if (m_failed || m_size - m_pos < n) {
        m_failed = true;
        return false;
    }
    std::memcpy(out, m_data + m_pos, n);
    m_pos += n;
    return true;
}

bool CArchiveReader::ReadByte(std::uint8_t& v) { return Take(&v, 1); }

bool CArchiveReader::ReadBool(bool& v)
{
    std::uint8_t b = 0;
    if (!ReadByte(b)) return false;
    v = b != 0;
    return true;
}

// The value is put together from raw bytes, so neither alignment nor host byte order matters, and
// v is assigned only after a successful read.
#define ZENTREL_READ_LE(Type, Name)                   \
    bool CArchiveReader::Name(Type& v)                \
    {                                                 \
        std::uint8_t raw[sizeof(Type)];               \
        if (!Take(raw, sizeof raw)) return false;     \
        v = FromLittleEndian<Type>(raw);              \
        return true;                                  \
    }
ZENTREL_READ_LE(std::uint16_t, ReadUInt16)
ZENTREL_READ_LE(std::uint32_t, ReadUInt32)
ZENTREL_READ_LE(std::uint64_t, ReadUInt64)
#undef ZENTREL_READ_LE

bool CArchiveReader::ReadInt32(std::int32_t& v)
{
    std::uint32_t u = 0;
    if (!ReadUInt32(u)) return false;
    v = static_cast<std::int32_t>(u);
    return true;
}

bool CArchiveReader::ReadDouble(double& v)
{
    std::uint64_t u = 0;
    if (!ReadUInt64(u)) return false;
    v = std::bit_cast<double>(u);
    return true;
}

// The result is built in a local string and moved out at the end; a failed read leaves the
// caller's text as it was.
bool CArchiveReader::ReadText(std::string& utf8)
{
    // Length ladder: one byte; 0xFF then 16 bits; 0xFFFF then 32 bits; 0xFFFFFFFF then 64
    // bits. The 16-bit value 0xFFFE right after the first 0xFF tags a wide text, whose
    // length follows from the beginning of the ladder.
    bool wide = false;
    std::uint64_t length = 0;
    std::uint8_t b = 0;
    if (!ReadByte(b)) return false;
    if (b < 0xFF) {
        length = b;
    } else {
        std::uint16_t w = 0;
        if (!ReadUInt16(w)) return false;
        if (w == 0xFFFE) {
            wide = true;
            if (!ReadByte(b)) return false;
            if (b < 0xFF) {
                length = b;
                w = 0;
            } else if (!ReadUInt16(w)) {
                return false;
            }
        }
        // A wide text with a one-byte length is complete by now. Otherwise w holds the 16-bit
        // rung, read after the first FF or after the mark: FF FE FF 03 means 3 units, FF FE FF FF
        // 2C 01 means 300.
        if (!(wide && b < 0xFF)) {
            if (w < 0xFFFF) {
                length = w;
            } else {
                std::uint32_t d = 0;
                if (!ReadUInt32(d)) return false;
                if (d < 0xFFFFFFFFu) {
                    length = d;
                } else if (!ReadUInt64(length)) {
                    return false;
                }
            }
        }
    }
    const std::uint64_t byteCount = wide ? length * 2 : length;
    // length is tested by itself because doubling a 64-bit length can wrap: 2^63 units would give
    // a byteCount of 0 and pass the other two tests.
    if (length > 0xFFFFFFFFu || byteCount > 0xFFFFFFFFu || byteCount > Remaining()) {
        m_failed = true;
        return false;
    }
    const std::uint8_t* p = m_data + m_pos;
    const auto n = static_cast<std::size_t>(length);
    // The most a converted text can take (three UTF-8 bytes per code unit or per single-byte
    // kana, and the converter's working room), charged before it is built.
    if (!Charge(TextMemory(3 * n + (wide ? 0 : 16)))) return false;
    m_pos += static_cast<std::size_t>(byteCount);
    std::string converted;
    if (wide) {
        std::u16string units(n, u'\0');
        for (std::size_t i = 0; i < n; ++i) units[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        converted = UnitsToUtf8(units);
    } else if (std::all_of(p, p + n, [](std::uint8_t c) { return c < 0x80; })) {
        converted.assign(reinterpret_cast<const char*>(p), n);  // ASCII reads as it is
    } else {
        if (!m_cp932) m_cp932 = std::make_unique<CTextConverter>("UTF-8", "CP932");
        converted.reserve(3 * n);
        // The converter stops at the first bytes it cannot convert, so a consumed count other than
        // n means the text is not valid CP932.
        if (m_cp932->AppendValidPrefix(std::string_view(reinterpret_cast<const char*>(p), n), converted) != n) {
            m_failed = true;
            return false;
        }
    }
    // Gives back the slack of the 3 * n reservation, which would otherwise stay with the moved
    // string: 2000 bytes of two-byte kanji fill only 3000 of 6000 characters.
    if (converted.capacity() > converted.size() + 16) converted.shrink_to_fit();
    utf8 = std::move(converted);
    return true;
}

bool CArchiveReader::ReadCount(std::size_t& count, std::size_t minBytesPerElement)
{
    std::int32_t n = 0;
    if (!ReadInt32(n)) return false;
    // The product is formed in 64 bits, so a large count cannot wrap into a small one. A count of
    // 1000 at 8 bytes each fails with 7999 bytes left.
    if (n < 0 || static_cast<std::uint64_t>(n) * minBytesPerElement > Remaining()) {
        m_failed = true;
        return false;
    }
    count = static_cast<std::size_t>(n);
    return true;
}

bool CArchiveReader::ReadCount(std::size_t& count, std::size_t minBytesPerElement, std::size_t memoryPerElement)
{
    std::size_t n = 0;
    if (!ReadCount(n, minBytesPerElement)) return false;
    // An empty container allocates no block and is charged nothing. count is set only after the
    // charge is accepted, so a caller never sizes a container from a refused one.
    if (n > 0 && !Charge(static_cast<std::uint64_t>(n) * memoryPerElement + kHeapBlockOverhead)) return false;
    count = n;
    return true;
}

bool CArchiveReader::Charge(std::uint64_t bytes)
{
    // m_charged stays at or below m_budget, so the difference cannot wrap. A refused charge is not
    // added, but it fails the archive for good.
    if (m_failed || bytes > m_budget - m_charged) {
        m_failed = true;
        return false;
    }
    m_charged += bytes;
    return true;
}

}  // namespace zplat
