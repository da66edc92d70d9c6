/*
 * Takes LCF data apart: numbers of seven bits per byte, names and chunks with their length in
 * front, and counts. An LcfReader moves forward through a span it does not own, and each chunk
 * from nextChunk can open a reader of its own on its part of that span, so the file's bytes must
 * outlive them all. Reads are checked against the bytes left, and a failure throws LcfError with
 * the offset in the whole file, not in the chunk.
 */
#include "lcf_reader.h"

#include <cstdio>

namespace tessaroll {

namespace {

std::string joined(const std::string &file, const std::string &text)
{
    return file.empty() ? text : file + ": " + text;
}

std::string at(std::size_t offset) { return "byte " + std::to_string(offset); }

// A name as messages quote it: printable ASCII as it is, any other byte as \xNN, at most 32 bytes.
std::string quoted(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t Shown = 32;
    std::string text = "\"";
    for (std::size_t i = 0; i < bytes.size() && i < Shown; ++i) {
        const std::uint8_t c = bytes[i];
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            text += char(c);
        } else {
            // Exactly enough for a backslash, x, two digits and the closing NUL.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(c));
            text += escaped;
        }
    }
    return text + (bytes.size() > Shown ? "...\"" : "\"");
}

} // namespace

// The base class is built first, so joined() sees the file name before it is moved away. The bare
// text is kept apart from it, so that a caller can put its own words in front, as portLcfMap does.
LcfError::LcfError(const std::string &text, std::optional<std::size_t> offset, std::string file)
    : std::runtime_error(joined(file, text)), m_text(text), m_offset(offset), m_file(std::move(file))
{
}

std::string chunkIdText(std::uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", unsigned(id));
    return text;
}

std::string LcfChunk::name() const { return "chunk " + chunkIdText(id) + " at " + at(offset); }

// Handing on dataOffset as the base keeps the offsets of nested readers counted from the start of
// the file.
LcfReader LcfChunk::reader() const { return LcfReader(bytes, dataOffset, name()); }

LcfReader::LcfReader(std::span<const std::uint8_t> bytes, std::size_t base, std::string scope)
    : m_bytes(bytes), m_base(base), m_scope(std::move(scope))
{
}

// Does not return, and callers rely on that. The reader knows no file name, so the error carries
// only text and offset.
void LcfReader::fail(const std::string &text, std::size_t offset)
{
    throw LcfError(text, offset);
}

// The highest seven bits come first, and a set top bit means that another byte follows. The bytes
// 87 68 give 7 * 128 + 104 = 1000.
std::uint32_t LcfReader::readNumber()
{
    const std::size_t start = offset();
    std::uint32_t value = 0;
    for (int count = 1;; ++count) {
        if (atEnd()) {
            fail("cut short at " + at(offset()) + ": " + m_scope
                     + (count == 1 ? " ends where a number is due" : " ends inside the number at " + at(start)),
                 offset());
        }
        const std::uint8_t byte = m_bytes[m_at++];
        // Five bytes hold 35 bits; the first of them may carry only the top four of 32.
        if (value > (UINT32_MAX >> 7))
            fail("the number at " + at(start) + " does not fit in 32 bits", start);
        value = (value << 7) | (byte & 0x7fu);
        if ((byte & 0x80) == 0)
            return value;
        // Bytes of 0x80 add nothing to the value and never trip the overflow test, so a run of
        // them needs this limit of its own.
        if (count == MaxNumberBytes)
            fail("the number at " + at(start) + " runs over " + std::to_string(MaxNumberBytes) + " bytes", start);
    }
}

std::span<const std::uint8_t> LcfReader::readBytes(std::size_t count, std::string_view what)
{
    // Compared with what is left rather than added to the position, so a huge length cannot wrap
    // around. On failure the position has not moved.
    if (count > left()) {
        fail(std::string(what) + " is " + std::to_string(count) + " bytes long, but " + m_scope + " ends "
                 + std::to_string(left()) + " bytes after its length",
             offset());
    }
    const std::span<const std::uint8_t> bytes = m_bytes.subspan(m_at, count);
    m_at += count;
    return bytes;
}

void LcfReader::readName(std::string_view expected)
{
    const std::size_t start = offset();
    const std::uint32_t length = readNumber();
    const std::span<const std::uint8_t> name = readBytes(length, "the file's name at " + at(start));
    if (std::string_view(reinterpret_cast<const char *>(name.data()), name.size()) != expected) {
        fail("the file's name is " + quoted(name) + ", not \"" + std::string(expected)
                 + "\": not an RPG Maker 2000/2003 file of this kind",
             start);
    }
}

// An empty result means that the list is over: by a chunk id of 0, or, where endMayClose permits
// it, by the end of the bytes.
std::optional<LcfChunk> LcfReader::nextChunk(std::string_view owner, bool endMayClose)
{
    if (atEnd()) {
        if (endMayClose)
            return std::nullopt;
        fail("cut short at " + at(offset()) + ": " + m_scope + " ends inside " + std::string(owner)
                 + ", before its closing chunk id 0",
             offset());
    }
    LcfChunk chunk;
    chunk.offset = offset();
    chunk.id = readNumber();
    // The closing id stands alone; reading a length after it would eat into whatever follows the
    // list.
    if (chunk.id == 0)
        return std::nullopt;
    const std::uint32_t length = readNumber();
    chunk.dataOffset = offset();
    // chunk.name() needs the id and offset set above. For the bytes 01 02 41 42 the id is 1, the
    // length 2, and the data starts two bytes after the chunk.
    chunk.bytes = readBytes(length, chunk.name());
    return chunk;
}

std::uint32_t LcfReader::readCount(std::string_view what, std::size_t leastBytesEach)
{
    const std::size_t start = offset();
    const std::uint32_t count = readNumber();
    // Refuses an impossible count before a caller loops or allocates by it; dividing avoids the
    // overflow of a product. With 10 bytes left and 2 for each, 5 is accepted and 6 is not.
    // leastBytesEach must not be 0.
    if (count > left() / leastBytesEach) {
        fail("the count at " + at(start) + " is " + std::to_string(count) + " " + std::string(what) + ", more than the "
                 + std::to_string(left()) + " bytes after it in " + m_scope + " can hold",
             start);
    }
    return count;
}

std::uint32_t LcfReader::readRecordCount(std::string_view what) { return readCount(what, 2); }

// An encoded number takes at least one byte.
std::uint32_t LcfReader::readNumberCount(std::string_view what) { return readCount(what, 1); }

void LcfReader::expectEnd(std::string_view owner) const
{
    if (!atEnd()) {
        fail(std::to_string(left()) + (left() == 1 ? " byte of " : " bytes of ") + m_scope
                 + (left() == 1 ? " follows" : " follow") + " the end of " + std::string(owner) + " at " + at(offset()),
             offset());
    }
}

// The chunk must hold one number and nothing else. Both errors point at the chunk's start, not at
// its data.
std::int32_t chunkInteger(const LcfChunk &chunk, std::string_view what)
{
    if (chunk.bytes.empty())
        LcfReader::fail("the " + std::string(what) + " (" + chunk.name() + ") is empty, where a number is due",
                        chunk.offset);
    LcfReader reader = chunk.reader();
    const std::int32_t value = reader.readInteger();
    if (!reader.atEnd()) {
        LcfReader::fail("the " + std::string(what) + " (" + chunk.name() + ") holds " + std::to_string(chunk.bytes.size())
                            + " bytes, more than its number",
                        chunk.offset);
    }
    return value;
}

// The number is signed, so a negative one counts as false and anything above 0 as true.
bool chunkFlag(const LcfChunk &chunk, std::string_view what) { return chunkInteger(chunk, what) > 0; }

std::string chunkText(const LcfChunk &chunk)
{
    // The bytes are copied undecoded, NULs included; their encoding is left to whoever shows or
    // looks up the text.
    return std::string(reinterpret_cast<const char *>(chunk.bytes.data()), chunk.bytes.size());
}

} // namespace tessaroll
