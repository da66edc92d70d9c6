#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaroll {

// The encoding a string's instance variables name: Ruby 1.9 and later write `E` (true for UTF-8, false
// for US-ASCII) or `encoding`; Ruby 1.8 (RPG Maker XP) writes none.
enum class MarshalEncoding : std::uint8_t { None, Utf8, UsAscii, Other };

// One value of a Ruby Marshal stream, of the kinds RPG Maker's data files use. Values reached through
// an object link are the same value, shared; a stream never links to a value still being read, so the
// values form no cycle.
struct MarshalValue {
    enum class Kind : std::uint8_t {
        Nil, True, False,
        Integer,      // a Fixnum, or a Bignum that fits in 64 bits
        BigInteger,   // a Bignum beyond 64 bits; its value is not kept
        Float, Symbol, String,
        Array, Hash,
        Object,       // 'o': an instance of `name` with instance variables
        UserData,     // 'u': the `_dump` bytes of an instance of `name` (Table, Color, Tone)
    };

    Kind kind = Kind::Nil;
    MarshalEncoding encoding = MarshalEncoding::None;   // String
    std::size_t offset = 0;           // where the value's type byte is in the stream
    std::int64_t integer = 0;         // Integer
    double number = 0;                // Float
    std::string_view name;            // Symbol's name; Object's and UserData's class name
    std::string bytes;                // String's bytes; UserData's `_dump` bytes
    std::vector<const MarshalValue *> items;                                       // Array
    std::vector<std::pair<const MarshalValue *, const MarshalValue *>> entries;    // Hash, in stream order
    const MarshalValue *hashDefault = nullptr;                                     // Hash with a default
    std::vector<std::pair<std::string_view, const MarshalValue *>> fields;         // Object; names keep their '@'

    bool is(Kind wanted) const { return kind == wanted; }
    bool isObjectOf(std::string_view className) const { return kind == Kind::Object && name == className; }
    bool isUserDataOf(std::string_view className) const { return kind == Kind::UserData && name == className; }
    // The Object's instance variable of that name ("@width"), or null.
    const MarshalValue *field(std::string_view fieldName) const;
};

// What a value is, for messages: "nil", "an Integer", "an RPG::Map", "a Table".
std::string describeMarshalValue(const MarshalValue &value);

// Bounds that keep a hostile stream from costing more than its size: nesting depth (each level is a
// frame of the reader's stack) and values in all.
struct MarshalLimits {
    int maxDepth = 200;
    std::size_t maxValues = 2'000'000;
};

struct MarshalReading;

// The values of one stream, owned together; the root is the stream's one top-level value.
class MarshalDocument {
public:
    MarshalDocument();
    ~MarshalDocument();
    MarshalDocument(MarshalDocument &&) noexcept;
    MarshalDocument &operator=(MarshalDocument &&) noexcept;

    const MarshalValue &root() const;
    std::size_t valueCount() const;

private:
    friend class MarshalParser;
    friend MarshalReading readMarshal(std::span<const std::uint8_t> bytes, const MarshalLimits &limits);
    struct Storage;
    std::unique_ptr<Storage> m_storage;
};

// The outcome of reading a stream: the document, or the problem that stopped the reading, as
// "byte 17: a String of 300 bytes runs past the end (12 bytes left)" with the byte at which it lies.
struct MarshalReading {
    std::optional<MarshalDocument> document;
    std::string problem;
    std::size_t problemOffset = 0;
    std::size_t end = 0;   // the offset after the root value; Ruby's Marshal.load ignores any bytes past it

    bool ok() const { return document.has_value(); }
};

// Reads a Marshal 4.8 stream of nil, true, false, Fixnums, Bignums, Floats, Symbols and their links,
// Strings with their encoding, Arrays, Hashes (with a default too), Objects, `_dump` user data and
// object links. Every length and count is checked against the bytes left before anything is made for
// it; any other type, a link to a value not read yet and the limits' excesses are problems.
MarshalReading readMarshal(std::span<const std::uint8_t> bytes, const MarshalLimits &limits = {});

// The `_dump` data of RGSS's Table: five little-endian 32-bit words (dimensions, x, y and z sizes, the
// total x * y * z) and then `total` 16-bit cells, cell (x, y, z) at x + xSize * (y + ySize * z).
// Cells are kept as the 16 bits they hold (flags use the top four bits for the terrain tag).
struct RgssTable {
    int xSize = 0;
    int ySize = 0;
    int zSize = 0;
    std::vector<std::uint16_t> cells;

    bool contains(int x, int y = 0, int z = 0) const
    {
        return x >= 0 && y >= 0 && z >= 0 && x < xSize && y < ySize && z < zSize;
    }
    // The cell, which must be inside.
    std::uint16_t at(int x, int y = 0, int z = 0) const
    {
        return cells[std::size_t(x) + std::size_t(xSize) * (std::size_t(y) + std::size_t(ySize) * std::size_t(z))];
    }
    // The cell, or `outside` where there is none (a one-dimensional table read past its end).
    std::uint16_t atOr(int x, int y, int z, std::uint16_t outside) const
    {
        return contains(x, y, z) ? at(x, y, z) : outside;
    }
};

// The table of a Table's `_dump` bytes, or nullopt with `problem` saying what is wrong with them: too
// short for the header, a negative size, a total that is not x * y * z, or a length that is not 20 +
// 2 * total bytes.
std::optional<RgssTable> decodeTable(std::string_view bytes, std::string &problem);

} // namespace tessaroll
