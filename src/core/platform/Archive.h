#pragma once
// Little-endian byte archive of the project file: one writer that appends values to a
// buffer and one reader that takes them back from a byte range. The reader never reads past
// its end: any read that would do so fails, and every later read fails too.
//
// The reader also keeps the memory budget of what is read from it. A file can describe
// values that take far more memory than their bytes (an empty text is one byte in the file
// and a whole string object in memory), so whoever reads values charges what they will
// take before allocating it; once the charges pass a few times the archive's size the
// archive fails like a short one. No file the program writes comes near the budget.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Text.h"

namespace zplat {

class CArchiveWriter {
public:
    void WriteByte(std::uint8_t v) { m_bytes.push_back(v); }
    void WriteBool(bool v) { WriteByte(v ? 1 : 0); }
    void WriteUInt16(std::uint16_t v);
    void WriteUInt32(std::uint32_t v);
    void WriteUInt64(std::uint64_t v);
    void WriteInt32(std::int32_t v) { WriteUInt32(static_cast<std::uint32_t>(v)); }
    void WriteDouble(double v);
    // A UTF-8 text as the wide form: FF FE FF, the length in UTF-16 code units (one byte
    // below 255; else FF and 16 bits below 65534; else FF FF FF and 32 bits; else
    // FF FF FF FF FF FF FF and 64 bits), then the code units. A surrogate without its
    // partner, as ReadText gives it (ED A0..BF 80..BF), is written back as that code unit.
    void WriteText(std::string_view utf8);

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Memory the values read from an archive may take: this many bytes per byte of the archive,
// and a fixed allowance for the small members of any document. The densest values the
// project writer produces (an empty text in a list: 4 bytes for a 32-byte string; an empty
// fault record) take up to 8 bytes per byte; the project file checks that at compile time.
inline constexpr std::uint64_t kArchiveMemoryPerByte = 8;
inline constexpr std::uint64_t kArchiveMemoryAllowance = std::uint64_t{16} << 20;

class CArchiveReader {
public:
    CArchiveReader(const std::uint8_t* data, std::size_t size)
        : m_data(data), m_size(size), m_budget(kArchiveMemoryPerByte * size + kArchiveMemoryAllowance)
    {
    }
    explicit CArchiveReader(const std::vector<std::uint8_t>& bytes)
        : CArchiveReader(bytes.data(), bytes.size())
    {
    }

    bool ReadByte(std::uint8_t& v);
    bool ReadBool(bool& v);  // any non-zero byte is true
    bool ReadUInt16(std::uint16_t& v);
    bool ReadUInt32(std::uint32_t& v);
    bool ReadUInt64(std::uint64_t& v);
    bool ReadInt32(std::int32_t& v);
    bool ReadDouble(double& v);
    // A text in the wide form or the narrow CP932 form, returned as UTF-8. Fails when the
    // length runs past the end or its byte count does not fit in 32 bits, or when narrow
    // bytes are not CP932. Wide texts keep every code unit: a surrogate without its partner
    // comes back as its own three-byte sequence. The text's own heap memory is charged.
    bool ReadText(std::string& utf8);
    // An int32 element count that is not negative and whose elements, at least
    // `minBytesPerElement` bytes each, fit in what remains. Check before allocating.
    bool ReadCount(std::size_t& count, std::size_t minBytesPerElement);
    // ReadCount, then charges `count` elements of `memoryPerElement` bytes each: the count
    // of a container about to be allocated.
    bool ReadCount(std::size_t& count, std::size_t minBytesPerElement, std::size_t memoryPerElement);
    // Charges `bytes` of memory against the budget; false, failing the archive, when the
    // values read so far and these would take more than it allows.
    bool Charge(std::uint64_t bytes);

    std::size_t Remaining() const { return m_failed ? 0 : m_size - m_pos; }
    bool Failed() const { return m_failed; }
    // Marks the archive as failed (a caller found a value it cannot accept).
    void Fail() { m_failed = true; }

private:
    bool Take(void* out, std::size_t n);

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    // The narrow texts' converter, opened with the first of them: one for the whole archive.
    std::unique_ptr<CTextConverter> m_cp932;
    bool m_failed = false;
    std::uint64_t m_budget;
    std::uint64_t m_charged = 0;
};

}  // namespace zplat
