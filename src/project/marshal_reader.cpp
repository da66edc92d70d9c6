/*
 * Reads a Ruby Marshal 4.8 stream into a tree of values, and decodes the bytes of a Table.
 * readMarshal runs a MarshalParser over the stream: value reads a type byte and calls the method
 * for that type, which reads nested values through value again. The values and symbol texts live
 * in the document's Storage, and the tree is made of pointers and views into it. A fault in the
 * data throws MarshalFailure, which readMarshal turns into a problem with its offset. decodeTable
 * works on its own and reports through its `problem` argument.
 */
#include "marshal_reader.h"

#include <charconv>
#include <cmath>
#include <deque>
#include <limits>

namespace tessaroll {

// Searches in stream order and gives the first field of that name. A null pointer means that there
// is no such field; a field set to nil gives a pointer to the nil value instead.
const MarshalValue *MarshalValue::field(std::string_view fieldName) const
{
    for (const auto &[fieldKey, value] : fields)
        if (fieldKey == fieldName)
            return value;
    return nullptr;
}

std::string describeMarshalValue(const MarshalValue &value)
{
    using Kind = MarshalValue::Kind;
    const auto withArticle = [](std::string_view className) {
        // "RPG::" is spoken letter by letter and so takes "an", as in "an RPG::Map"; for other
        // names the first capital decides, as in "a Table".
        const bool an = className.starts_with("RPG::")
                        || (!className.empty() && std::string_view("AEIOU").find(className[0]) != std::string_view::npos);
        return std::string(an ? "an " : "a ") + std::string(className);
    };
    switch (value.kind) {
    case Kind::Nil: return "nil";
    case Kind::True: return "true";
    case Kind::False: return "false";
    case Kind::Integer:
    case Kind::BigInteger: return "an Integer";
    case Kind::Float: return "a Float";
    case Kind::Symbol: return "a Symbol";
    case Kind::String: return "a String";
    case Kind::Array: return "an Array";
    case Kind::Hash: return "a Hash";
    case Kind::Object:
    case Kind::UserData: return withArticle(value.name);
    }
    return "a value";
}

struct MarshalDocument::Storage {
    // Deques, because adding at the end moves no element. The tree and the parser keep pointers to
    // values and views of symbol texts while more are read, and a vector that grew would leave
    // them dangling.
    std::deque<MarshalValue> values;
    std::deque<std::string> symbols;
    // nil, true and false are shared by the whole tree and stand outside the deque, so they count
    // neither in valueCount nor towards maxValues.
    MarshalValue nil = constant(MarshalValue::Kind::Nil);
    MarshalValue yes = constant(MarshalValue::Kind::True);
    MarshalValue no = constant(MarshalValue::Kind::False);
    // May point at a member of this same object, so a Storage must stay where it is. Moving a
    // MarshalDocument moves only the unique_ptr, and the pointers within the tree stay good.
    const MarshalValue *root = &nil;

    static MarshalValue constant(MarshalValue::Kind kind)
    {
        MarshalValue value;
        value.kind = kind;
        return value;
    }
};

MarshalDocument::MarshalDocument() : m_storage(std::make_unique<Storage>()) {}
// Defined here, where Storage is a complete type, as unique_ptr needs in order to delete it.
MarshalDocument::~MarshalDocument() = default;
MarshalDocument::MarshalDocument(MarshalDocument &&) noexcept = default;
MarshalDocument &MarshalDocument::operator=(MarshalDocument &&) noexcept = default;

// Needs a document that still has its storage: one that was moved from holds a null pointer, and
// neither root nor valueCount may be called on it.
const MarshalValue &MarshalDocument::root() const { return *m_storage->root; }
std::size_t MarshalDocument::valueCount() const { return m_storage->values.size(); }

namespace {

// Why the reading stopped; thrown inside the parser only and turned into the reading's problem.
struct MarshalFailure {
    std::size_t offset;
    std::string text;
};

// As this never returns, functions such as symbol may end in a call to it without returning a
// value.
[[noreturn]] void fail(std::size_t offset, std::string text) { throw MarshalFailure{offset, std::move(text)}; }

// What a type byte stands for, in messages; the types past the first ones are those Ruby writes and
// RPG Maker's data does not use.
std::string typeName(std::uint8_t type)
{
    switch (type) {
    case '0': return "nil";
    case 'T': return "true";
    case 'F': return "false";
    case 'i': return "a Fixnum";
    case ':':
    case ';': return "a Symbol";
    case '@': return "an object link";
    case 'I': return "a value with instance variables";
    case '"': return "a String";
    case 'f': return "a Float";
    case 'l': return "a Bignum";
    case '[': return "an Array";
    case '{':
    case '}': return "a Hash";
    case 'o': return "an Object";
    case 'u': return "user data";
    case 'c': return "a Class";
    case 'm': return "a Module";
    case 'M': return "an old-style Module";
    case 'e': return "an object extended by a module";
    case 'C': return "an instance of a subclass of String, Array or Hash";
    case 'U': return "an object written by marshal_dump";
    case 'S': return "a Struct";
    case '/': return "a Regexp";
    case 'd': return "a Data object";
    default: break;
    }
    static const char digits[] = "0123456789abcdef";
    // The high half of the byte comes first: for 0x2a the digits are 2 and a.
    return std::string("an unknown type (byte 0x") + digits[type >> 4] + digits[type & 15] + ")";
}

constexpr std::uint8_t MajorVersion = 4;
constexpr std::uint8_t MinorVersion = 8;

} // namespace

// Reads one stream as Ruby's marshal.c does, value by value, keeping its tables of objects and
// symbols in the same order so that links resolve as they do there.
class MarshalParser {
public:
    MarshalParser(std::span<const std::uint8_t> bytes, const MarshalLimits &limits, MarshalDocument::Storage &storage)
        : m_bytes(bytes), m_limits(limits), m_storage(storage)
    {
    }

    // Reads the version and one value, and returns the offset just behind that value. Bytes after
    // it are no error; the caller can see from the offset that they are there.
    std::size_t readStream()
    {
        readVersion();
        m_storage.root = value(false);
        return m_at;
    }

private:
    // m_at must not pass the end: this unsigned difference would wrap to a huge number, and the
    // length checks that rest on it would let everything through.
    std::size_t left() const { return m_bytes.size() - m_at; }

    std::uint8_t byte(const char *what)
    {
        if (m_at >= m_bytes.size())
            fail(m_at, std::string("the data ends where ") + what + " should be");
        return m_bytes[m_at++];
    }

    void readVersion()
    {
        if (m_bytes.empty())
            fail(0, "the data is empty, not Ruby Marshal data");
        const std::uint8_t major = m_bytes[0];
        // The major version is judged before the length, so a lone wrong byte is called not
        // Marshal data, while a lone 4 is called a version cut short.
        if (major != MajorVersion || m_bytes.size() < 2) {
            if (major != MajorVersion)
                fail(0, "not Ruby Marshal data (version " + std::to_string(major) + ", where 4.8 is read)");
            fail(1, "the data ends inside the version");
        }
        if (m_bytes[1] != MinorVersion)
            fail(1, "Marshal version 4." + std::to_string(m_bytes[1]) + ", where 4.8 is read");
        m_at = 2;
    }

    // Ruby's w_long: 0; 1 to 4 bytes of a positive number; -1 to -4 bytes of a negative one; the
    // byte less 5 (from 6 to 127) or plus 5 (from -128 to -6) for small numbers.
    std::int64_t longNumber(const char *what)
    {
        // The signed reading of the byte picks the form: 0x0a is 10 and stands for 5, 0xf6 is -10
        // and stands for -5, and 0x02 says that two bytes follow.
        const auto c = std::int8_t(byte(what));
        if (c == 0)
            return 0;
        if (c > 4)
            return c - 5;
        if (c < -4)
            return c + 5;
        const int count = c > 0 ? c : -c;
        if (std::size_t(count) > left())
            fail(m_at - 1, std::string("the data ends inside ") + what);
        // The low byte comes first: 300 is the count 2 and the bytes 2c 01, and -200 is the count
        // -1 and the byte 38, which is 56 less 256. With four bytes at most, neither the shifts
        // nor the result can overflow 64 bits.
        std::uint64_t magnitude = 0;
        for (int i = 0; i < count; ++i)
            magnitude |= std::uint64_t(m_bytes[m_at++]) << (8 * i);
        if (c > 0)
            return std::int64_t(magnitude);
        // The bytes are the low ones of a negative number whose higher bytes are all ones.
        return std::int64_t(magnitude) - (std::int64_t(1) << (8 * count));
    }

    // A count of `unit`s each of at least `smallest` bytes, refused when they cannot fit in what is left.
    std::size_t count(const char *what, const char *thing, const char *unit, std::size_t smallest)
    {
        const std::size_t at = m_at;
        const std::int64_t n = longNumber(("a " + std::string(what)).c_str());
        if (n < 0)
            fail(at, std::string("a negative ") + what + " (" + std::to_string(n) + ")");
        // Dividing what is left avoids a product that could overflow. With 10 bytes left and a
        // smallest size of 2, a count of 5 passes and 6 is refused. As this comes before callers
        // reserve room, a false count cannot make them ask for more items than the data has bytes.
        if (std::uint64_t(n) > left() / smallest) {
            const std::string counted = std::string(thing) + " of " + std::to_string(n) + " " + unit;
            fail(at, smallest == 1 ? counted + " runs past the end of the data (" + std::to_string(left()) + " bytes left)"
                                   : counted + " cannot fit in the " + std::to_string(left()) + " bytes left");
        }
        return std::size_t(n);
    }

    // The view points into the input bytes, so callers copy it or use it up at once. count has
    // already checked that n bytes are left, which keeps m_at within the data.
    std::string_view rawBytes(const char *thing)
    {
        const std::size_t n = count("length", thing, "bytes", 1);
        const auto *start = reinterpret_cast<const char *>(m_bytes.data() + m_at);
        m_at += n;
        return {start, n};
    }

    // The reference stays good while further values are made, so callers can go on filling it
    // after reading nested ones. Exactly maxValues values are allowed; the next one fails.
    MarshalValue &make(MarshalValue::Kind kind, std::size_t offset)
    {
        if (m_storage.values.size() >= m_limits.maxValues)
            fail(offset, "more than " + std::to_string(m_limits.maxValues) + " values");
        MarshalValue &made = m_storage.values.emplace_back();
        made.kind = kind;
        made.offset = offset;
        return made;
    }

    // Enters a value in the object table, where links find it once it is finished.
    std::size_t enter(const MarshalValue &value)
    {
        // The position in m_objects is the number a link uses, and m_finished runs in step with
        // it. Symbols, Fixnums, nil, true and false must not be entered: Ruby gives them no number
        // here, and one entry too many would shift the links that follow.
        m_objects.push_back(&value);
        m_finished.push_back(false);
        return m_objects.size() - 1;
    }
    void finish(std::size_t entry) { m_finished[entry] = true; }

    std::string_view symbolReal(bool withIvars)
    {
        const std::string_view text = rawBytes("a Symbol");
        m_storage.symbols.emplace_back(text);
        // The view is of the stored copy and not of the input, so names in the tree do not depend
        // on the caller's bytes.
        const std::string_view name = m_storage.symbols.back();
        // The symbol takes its number before its instance variables are read, since their names
        // are symbols too and take the numbers after it.
        m_symbols.push_back(name);
        if (withIvars)
            instanceVariables(nullptr);
        return name;
    }

    // A symbol where only a symbol may stand: a class's or an instance variable's name.
    std::string_view symbol(const char *what)
    {
        const std::size_t at = m_at;
        const std::uint8_t type = byte(what);
        if (type == ':')
            return symbolReal(false);
        if (type == ';')
            return symbolLink(at);
        // A symbol with an encoding comes as 'I' and then ':'. The second byte is only looked at
        // first, so an 'I' before anything else falls through to the failure below, which reports
        // the offset of the 'I'.
        if (type == 'I' && m_at < m_bytes.size() && m_bytes[m_at] == ':') {
            ++m_at;
            return symbolReal(true);
        }
        fail(at, typeName(type) + " where " + what + " should be");
    }

    std::string_view symbolLink(std::size_t at)
    {
        // Symbols are numbered from 0 in a table of their own, apart from the objects: link 0 is
        // the first symbol read, whatever objects came before it.
        const std::int64_t index = longNumber("a symbol link");
        if (index < 0 || std::uint64_t(index) >= m_symbols.size())
            fail(at, "a link to symbol " + std::to_string(index) + ", but " + std::to_string(m_symbols.size())
                         + (m_symbols.size() == 1 ? " symbol was read" : " symbols were read"));
        return m_symbols[std::size_t(index)];
    }

    // The instance variables after a String, a Symbol or user data: the encoding is kept on `string`.
    void instanceVariables(MarshalValue *string)
    {
        const std::size_t n = count("count of instance variables", "a list", "instance variables", 2);
        for (std::size_t i = 0; i < n; ++i) {
            const std::string_view name = symbol("an instance variable's name");
            // The value is read even when nothing is kept of it: m_at has to reach the next name,
            // and an object within the value takes a number that later links count on.
            const MarshalValue *setting = value(false);
            if (string == nullptr)
                continue;
            // Ruby marks UTF-8 by a true E and US-ASCII by a false one, and names other encodings
            // under "encoding". That name is not kept, only that the encoding is another.
            if (name == "E")
                string->encoding = setting->is(MarshalValue::Kind::True) ? MarshalEncoding::Utf8 : MarshalEncoding::UsAscii;
            else if (name == "encoding")
                string->encoding = MarshalEncoding::Other;
        }
    }

    const MarshalValue *value(bool withIvars)
    {
        // Each nested value is a recursive call, so this limit also bounds the use of the stack. A
        // value after 'I' comes through here a second time and so takes two levels. The count is
        // not restored after a failure, which ends the parser's work anyway.
        if (m_depth >= m_limits.maxDepth)
            fail(m_at, "values nested deeper than " + std::to_string(m_limits.maxDepth));
        ++m_depth;
        const MarshalValue *read = valueAtDepth(withIvars);
        --m_depth;
        return read;
    }

    const MarshalValue *valueAtDepth(bool withIvars)
    {
        using Kind = MarshalValue::Kind;
        const std::size_t at = m_at;
        const std::uint8_t type = byte("a value's type");
        // As 'I' is not among the accepted types, a second 'I' directly after the first is refused
        // here too.
        if (withIvars && type != '"' && type != 'u' && type != ':')
            fail(at, "instance variables on " + typeName(type));
        switch (type) {
        case '0': return &m_storage.nil;
        case 'T': return &m_storage.yes;
        case 'F': return &m_storage.no;
        case 'i': {
            MarshalValue &number = make(Kind::Integer, at);
            number.integer = longNumber("a Fixnum");
            return &number;
        }
        case ':': {
            MarshalValue &made = make(Kind::Symbol, at);
            made.name = symbolReal(withIvars);
            return &made;
        }
        // A linked symbol becomes a new value each time and counts towards maxValues, but it adds
        // nothing to either table.
        case ';': {
            MarshalValue &made = make(Kind::Symbol, at);
            made.name = symbolLink(at);
            return &made;
        }
        case '@': return objectLink(at);
        case 'I': return value(true);
        case '"': return string(at, withIvars);
        case 'f': return floatNumber(at);
        case 'l': return bigNumber(at);
        case '[': return array(at);
        case '{':
        case '}': return hash(at, type == '}');
        case 'o': return object(at);
        case 'u': return userData(at, withIvars);
        default: fail(at, typeName(type) + ", which RPG Maker's data does not hold");
        }
    }

    const MarshalValue *objectLink(std::size_t at)
    {
        const std::int64_t index = longNumber("an object link");
        if (index < 0 || std::uint64_t(index) >= m_objects.size())
            fail(at, "a link to object " + std::to_string(index) + ", but " + std::to_string(m_objects.size())
                         + (m_objects.size() == 1 ? " object was read" : " objects were read"));
        // Arrays, hashes and objects are entered before their contents, so a stream can link back
        // to one from inside it. Refusing that keeps the tree free of cycles, and code that
        // follows its pointers downwards comes to an end. Two places may still share one finished
        // value.
        if (!m_finished[std::size_t(index)])
            fail(at, "a link to object " + std::to_string(index) + ", which is still being read");
        return m_objects[std::size_t(index)];
    }

    const MarshalValue *string(std::size_t at, bool withIvars)
    {
        MarshalValue &made = make(MarshalValue::Kind::String, at);
        made.bytes = std::string(rawBytes("a String"));
        // Entered before the instance variables, so that an object among those takes the next
        // number. It counts as finished at once, because a String holds no pointers to other
        // values.
        finish(enter(made));
        if (withIvars)
            instanceVariables(&made);
        return &made;
    }

    const MarshalValue *floatNumber(std::size_t at)
    {
        MarshalValue &made = make(MarshalValue::Kind::Float, at);
        std::string_view text = rawBytes("a Float");
        // Ruby 1.8 follows the digits with a NUL and bytes of the mantissa.
        text = text.substr(0, text.find('\0'));
        if (text == "nan") {
            made.number = std::numeric_limits<double>::quiet_NaN();
        } else if (text == "inf" || text == "-inf") {
            made.number = text[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        } else {
            // The whole text must be one number: "1.5" passes, while "1.5x" leaves end short of
            // the text's end and fails, as does a number out of a double's range. from_chars does
            // not depend on the locale, so the decimal point is always a dot.
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), made.number);
            if (text.empty() || error != std::errc() || end != text.data() + text.size())
                fail(at, "a Float written as \"" + printable(text) + "\"");
        }
        finish(enter(made));
        return &made;
    }

    static std::string printable(std::string_view text)
    {
        std::string shown;
        // At most 40 characters are shown, with a question mark for each byte outside printable
        // ASCII, so that bad data cannot break up or swell the message.
        for (const char c : text.substr(0, 40))
            shown += c >= 0x20 && c < 0x7f ? c : '?';
        return shown;
    }

    const MarshalValue *bigNumber(std::size_t at)
    {
        const std::uint8_t sign = byte("a Bignum's sign");
        if (sign != '+' && sign != '-')
            fail(at, "a Bignum whose sign is neither '+' nor '-'");
        // The length counts 16-bit words, so twice as many bytes follow, the low one first. All of
        // them are read even when the number does not fit, as the next value starts behind them.
        const std::size_t words = count("length", "a Bignum", "16-bit words", 2);
        std::uint64_t magnitude = 0;
        bool fits = true;
        for (std::size_t i = 0; i < 2 * words; ++i) {
            const std::uint8_t b = m_bytes[m_at++];
            // Eight bytes fill the magnitude. Zeros beyond them change nothing, but any other byte
            // makes the number too large.
            if (i < 8)
                magnitude |= std::uint64_t(b) << (8 * i);
            else if (b != 0)
                fits = false;
        }
        // The negative side reaches one further: a magnitude of 2^63 fits with '-' but becomes a
        // BigInteger with '+'.
        const std::uint64_t largest = sign == '+' ? std::uint64_t(std::numeric_limits<std::int64_t>::max())
                                                  : std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1;
        fits = fits && magnitude <= largest;
        MarshalValue &made = make(fits ? MarshalValue::Kind::Integer : MarshalValue::Kind::BigInteger, at);
        // Negating while still unsigned avoids an overflow at the lower limit: 0 - 2^63 wraps to
        // 2^63, whose bits are those of the smallest std::int64_t.
        if (fits)
            made.integer = sign == '+' ? std::int64_t(magnitude) : std::int64_t(0 - magnitude);
        finish(enter(made));
        return &made;
    }

    const MarshalValue *array(std::size_t at)
    {
        MarshalValue &made = make(MarshalValue::Kind::Array, at);
        // The array takes its number ahead of its items, as in Ruby: when the root is an array
        // whose first item is a String, the array is object 0 and the String is object 1.
        const std::size_t entry = enter(made);
        const std::size_t n = count("length", "an Array", "items", 1);
        made.items.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            made.items.push_back(value(false));
        finish(entry);
        return &made;
    }

    const MarshalValue *hash(std::size_t at, bool withDefault)
    {
        MarshalValue &made = make(MarshalValue::Kind::Hash, at);
        const std::size_t entry = enter(made);
        // A pair takes at least two bytes, as when key and value are both nil.
        const std::size_t n = count("count of pairs", "a Hash", "pairs", 2);
        made.entries.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            // The key is read in a statement of its own, since C++ does not fix the order in which
            // a call's arguments are evaluated, and the key comes first in the stream.
            const MarshalValue *key = value(false);
            made.entries.emplace_back(key, value(false));
        }
        // The default value follows the last pair. It is read before the hash is finished, so it
        // cannot link back to the hash either.
        if (withDefault)
            made.hashDefault = value(false);
        finish(entry);
        return &made;
    }

    const MarshalValue *object(std::size_t at)
    {
        MarshalValue &made = make(MarshalValue::Kind::Object, at);
        made.name = symbol("an object's class name");
        const std::size_t entry = enter(made);
        const std::size_t n = count("count of instance variables", "an object", "instance variables", 2);
        made.fields.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            // The name must be read before its value, as both move m_at and may add symbols that
            // later links count.
            const std::string_view name = symbol("an instance variable's name");
            made.fields.emplace_back(name, value(false));
        }
        finish(entry);
        return &made;
    }

    // As Ruby reads it: the class, the bytes, their instance variables, and only then the entry.
    const MarshalValue *userData(std::size_t at, bool withIvars)
    {
        MarshalValue &made = make(MarshalValue::Kind::UserData, at);
        made.name = symbol("user data's class name");
        made.bytes = std::string(rawBytes("user data"));
        if (withIvars)
            instanceVariables(nullptr);
        // Unlike a String, user data takes its number last: an object among its instance variables
        // gets the number before it.
        finish(enter(made));
        return &made;
    }

    std::span<const std::uint8_t> m_bytes;
    const MarshalLimits &m_limits;
    MarshalDocument::Storage &m_storage;
    // The offset of the next byte to read; it only moves forward.
    std::size_t m_at = 0;
    int m_depth = 0;
    std::vector<const MarshalValue *> m_objects;
    std::vector<bool> m_finished;
    std::vector<std::string_view> m_symbols;
};

MarshalReading readMarshal(std::span<const std::uint8_t> bytes, const MarshalLimits &limits)
{
    MarshalReading reading;
    MarshalDocument document;
    try {
        MarshalParser parser(bytes, limits, *document.m_storage);
        reading.end = parser.readStream();
        // The document goes into the reading only once its value has been read whole; after a
        // failure the partly filled one is dropped. Only MarshalFailure is caught, so an exception
        // such as std::bad_alloc passes on to the caller.
        reading.document = std::move(document);
    } catch (const MarshalFailure &failure) {
        reading.problemOffset = failure.offset;
        reading.problem = "byte " + std::to_string(failure.offset) + ": " + failure.text;
    }
    return reading;
}

namespace {

std::int32_t littleEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t word = 0;
    // The cast to std::uint8_t matters where char is signed: without it a byte of 0xff would widen
    // to all ones and spoil the higher bytes. The caller must have checked that four bytes lie at
    // `at`.
    for (int i = 0; i < 4; ++i)
        word |= std::uint32_t(std::uint8_t(bytes[at + std::size_t(i)])) << (8 * i);
    return std::int32_t(word);
}

constexpr std::size_t TableHeaderSize = 20;

} // namespace

std::optional<RgssTable> decodeTable(std::string_view bytes, std::string &problem)
{
    if (bytes.size() < TableHeaderSize) {
        problem = "a Table's data of " + std::to_string(bytes.size()) + " bytes is shorter than its 20-byte header";
        return std::nullopt;
    }
    // The sizes and the total are 32-bit numbers at the offsets 4 to 16. The header's first four
    // bytes are passed over unread.
    const std::int32_t x = littleEndian32(bytes, 4);
    const std::int32_t y = littleEndian32(bytes, 8);
    const std::int32_t z = littleEndian32(bytes, 12);
    const std::int32_t total = littleEndian32(bytes, 16);
    const std::string size = std::to_string(x) + " x " + std::to_string(y) + " x " + std::to_string(z);
    // Negative sizes go first, because the conversions to unsigned below would turn them into huge
    // numbers.
    if (x < 0 || y < 0 || z < 0 || total < 0) {
        problem = "a Table of " + size + " cells, " + std::to_string(total) + " in all, has a negative size";
        return std::nullopt;
    }
    // Each size is below 2^31, so x * y fits, and the product with z is checked by division first.
    const std::uint64_t xy = std::uint64_t(x) * std::uint64_t(y);
    // For 20 x 15 x 3 with a total of 900, xy is 300, which is not above 900 / 3, and 300 * 3 is
    // 900, so the sizes match. A z of 0 would divide by zero, so it has its own case and needs a
    // total of 0.
    const bool matches = z == 0 ? total == 0 : xy <= std::uint64_t(total) / std::uint64_t(z) && xy * std::uint64_t(z) == std::uint64_t(total);
    if (!matches) {
        problem = "a Table of " + size + " cells says it holds " + std::to_string(total);
        return std::nullopt;
    }
    const std::uint64_t wanted = TableHeaderSize + 2 * std::uint64_t(total);
    // The size must match exactly, so extra bytes are refused as well as missing ones: 900 cells
    // need 20 + 1800 = 1820. This also ties the memory taken below to data that is really there.
    if (bytes.size() != wanted) {
        problem = "a Table of " + std::to_string(total) + " cells needs " + std::to_string(wanted) + " bytes of data, not "
                  + std::to_string(bytes.size());
        return std::nullopt;
    }
    RgssTable table;
    table.xSize = x;
    table.ySize = y;
    table.zSize = z;
    table.cells.resize(std::size_t(total));
    for (std::size_t i = 0; i < table.cells.size(); ++i) {
        const std::size_t at = TableHeaderSize + 2 * i;
        // Each cell is two bytes with the low one first, so 34 12 gives 0x1234. The cells keep the
        // order they have in the data.
        table.cells[i] = std::uint16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
    }
    return table;
}

} // namespace tessaroll
