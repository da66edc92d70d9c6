#pragma once

// The LCF files of RPG Maker 2000/2003 (maps, the database, the map tree), read as EasyRPG's liblcf
// reads them (src/reader_lcf.cpp, src/reader_struct_impl.h): a length-prefixed name, then chunks of a
// BER-compressed id, a BER-compressed length and that many bytes, up to a chunk id 0. Every length is
// checked against the bytes left before anything is read or allocated.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessaroll {

// Why LCF data cannot be read: the exact message, the file it names ("Map0001.lmu: ..."), and where
// there is one the byte of the file, counted from 0, where the fault lies.
class LcfError : public std::runtime_error {
public:
    LcfError(const std::string &text, std::optional<std::size_t> offset, std::string file = {});

    // The message without the file's name.
    const std::string &text() const { return m_text; }
    const std::string &file() const { return m_file; }
    std::optional<std::size_t> offset() const { return m_offset; }

    // The same error, naming `file`.
    LcfError inFile(std::string file) const { return LcfError(m_text, m_offset, std::move(file)); }

private:
    std::string m_text;
    std::optional<std::size_t> m_offset;
    std::string m_file;
};

// The longest BER number of 32 bits: 7 bits a byte, the high bit set while more follow.
inline constexpr int MaxNumberBytes = 5;

class LcfReader;

// One chunk: its id, where it starts (its id's first byte), and where its bytes start.
struct LcfChunk {
    std::uint32_t id = 0;
    std::size_t offset = 0;
    std::size_t dataOffset = 0;
    std::span<const std::uint8_t> bytes;

    // "chunk 0x47 at byte 123", as messages name it.
    std::string name() const;
    // A reader of the chunk's own bytes, whose messages count the file's bytes.
    LcfReader reader() const;
};

// Reads a run of LCF bytes from its start. `base` is where the run begins in its file and `scope`
// names the run ("the file", "chunk 0x14 at byte 20"), so that every message names the file's byte and
// what holds it. Every failure throws LcfError.
class LcfReader {
public:
    explicit LcfReader(std::span<const std::uint8_t> bytes, std::size_t base = 0, std::string scope = "the file");

    // The file's offset of the next byte, and the bytes left in the run.
    std::size_t offset() const { return m_base + m_at; }
    std::size_t left() const { return m_bytes.size() - m_at; }
    bool atEnd() const { return left() == 0; }

    // The name a file starts with (its length as a BER number, then its bytes), which must be `expected`.
    void readName(std::string_view expected);

    // A BER number of up to 32 bits: at most MaxNumberBytes bytes, the first of five holding no more
    // than four bits.
    std::uint32_t readNumber();
    // The same number as liblcf's Int32 fields keep it: its 32 bits in two's complement.
    std::int32_t readInteger() { return std::int32_t(readNumber()); }

    // The next `count` bytes.
    std::span<const std::uint8_t> readBytes(std::size_t count, std::string_view what);

    // The next chunk of a list that `owner` ("the map", "chipset 3") holds, or none at its closing
    // chunk id 0. With `endMayClose`, the end of the run closes the list too (the database, which
    // RPG_RT writes without a closing 0); otherwise a run that ends first is cut short.
    std::optional<LcfChunk> nextChunk(std::string_view owner, bool endMayClose = false);

    // The count of an array of records (liblcf's Struct<S>::ReadLcf of a vector: a count, then each
    // record's id and its chunks up to a 0), checked against the bytes left: each record takes two
    // bytes at least. `what` names the records in the plural ("chipsets").
    std::uint32_t readRecordCount(std::string_view what);
    // The count of an array of numbers, each one byte at least.
    std::uint32_t readNumberCount(std::string_view what);

    // Throws unless every byte has been read: `owner` ("the map") ends before them.
    void expectEnd(std::string_view owner) const;

    // Throws LcfError with `text` at `offset`.
    [[noreturn]] static void fail(const std::string &text, std::size_t offset);

private:
    // A count of items of `leastBytesEach` bytes at least, which the bytes left must be able to hold.
    std::uint32_t readCount(std::string_view what, std::size_t leastBytesEach);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_base = 0;
    std::size_t m_at = 0;
    std::string m_scope;
};

// What a chunk's bytes hold, each read whole: a chunk that holds more or less is refused. `what`
// names the field in messages ("width").
std::int32_t chunkInteger(const LcfChunk &chunk, std::string_view what);
// liblcf's Boolean: a number, true when above 0.
bool chunkFlag(const LcfChunk &chunk, std::string_view what);
// A string's bytes, as the game's encoding has them.
std::string chunkText(const LcfChunk &chunk);

// "0x47": a chunk id as messages show it.
std::string chunkIdText(std::uint32_t id);

} // namespace tessaroll
