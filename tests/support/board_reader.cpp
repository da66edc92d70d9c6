/*
 * Parses a board file from memory into a ReadBoard and throws BoardReadError at the first thing it
 * does not accept. A single Cursor moves forward through the bytes and is handed from section to
 * section, so the sections must be read in exactly the order they are stored. Earlier sections
 * also size later ones: the header's sides and layer count fix how many cells and shades follow,
 * and the look-up table bounds the cell indices. Besides the values, the board keeps details of
 * the encoding, such as run lengths and record counts, so that tests can check how it was written.
 */
#include "board_reader.h"

namespace tessaroll::test {

namespace {

// Reads little-endian values and zero-ended strings. The position moves only after need() has
// found enough bytes, so it cannot pass the end of the span.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The offset is the current position: just after the last value when that value is refused,
    // but at the start of a number that is cut short.
    [[noreturn]] void fail(const std::string &what) const
    {
        throw BoardReadError("at offset " + std::to_string(at_) + ": " + what);
    }
    // Words are signed 16-bit: the bytes FF FF read as -1, which is how an empty list's last index
    // appears.
    int word(const char *what)
    {
        need(2, what);
        const auto value = std::int16_t(bytes_[at_] | (bytes_[at_ + 1] << 8));
        at_ += 2;
        return value;
    }
    // Goes from the highest byte down, so the bytes 01 02 00 00 give 0x0201, or 513.
    std::int32_t longWord(const char *what)
    {
        need(4, what);
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | bytes_[at_ + std::size_t(i)];
        at_ += 4;
        return std::int32_t(value);
    }
    // The ending zero is consumed but not returned, so an empty string still takes one byte.
    std::string string(const char *what)
    {
        std::string text;
        while (true) {
            need(1, what);
            const std::uint8_t byte = bytes_[at_++];
            if (byte == 0)
                return text;
            text += char(byte);
        }
    }
    // A count of 0 or less reads nothing, which suits callers passing a last index plus 1.
    std::vector<std::string> strings(int count, const char *what)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i)
            texts.push_back(string(what));
        return texts;
    }
    std::size_t offset() const { return at_; }
    std::size_t size() const { return bytes_.size(); }
    // Does not check the offset or move the position; the caller compares with size() first.
    std::uint8_t byteAt(std::size_t offset) const { return bytes_[offset]; }

private:
    // Compares with the bytes left rather than adding to the position, so the sum cannot overflow.
    void need(std::size_t count, const char *what) const
    {
        if (bytes_.size() - at_ < count)
            fail(std::string("the file ends in ") + what);
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// The matrix sides the engine sizes its cells to (effectiveWidth and effectiveHeight): a rotated
// isometric board (co-ordinate bit 2) is as wide and as high as both its sides.
int effectiveWidth(const ReadBoard &board) { return board.coordinateType & 2 ? board.width + board.height : board.width; }
int effectiveHeight(const ReadBoard &board) { return board.coordinateType & 2 ? board.width + board.height : board.height; }

// The expected name is 14 characters long, so in an accepted board byte 14 is the zero that ends
// it.
void readHeader(Cursor &file, ReadBoard &board)
{
    // The engine takes a nonzero byte 14 for a 2.0 board, then wants the name.
    if (file.size() > 14 && file.byteAt(14) != 0)
        file.fail("byte 14 is not 0, so the engine takes this for a 2.0 board");
    board.magic = file.string("the name");
    if (board.magic != "RPGTLKIT BOARD")
        file.fail("the name is \"" + board.magic + "\"");
    board.majorVersion = file.word("the major version");
    board.minorVersion = file.word("the minor version");
    if (board.minorVersion != 4)
        file.fail("minor version " + std::to_string(board.minorVersion) + " is not the vector board's 4");
    board.width = file.word("the width");
    board.height = file.word("the height");
    board.layerCount = file.word("the layer count");
    board.coordinateType = file.word("the co-ordinate type");
    // Must come before the sizes are used: a negative side would become a huge count when
    // converted to std::size_t.
    if (board.width < 1 || board.height < 1 || board.layerCount < 1)
        file.fail("the board is " + std::to_string(board.width) + " x " + std::to_string(board.height) + " x "
                  + std::to_string(board.layerCount));
}

// The cells as the engine's loop fills them: a negative word -c and an index fill c cells, going on
// over the ends of rows and layers; any other word is one cell.
void readCells(Cursor &file, ReadBoard &board)
{
    // A rotated board of 10 x 6 with 3 layers holds 16 * 16 * 3 = 768 cells.
    const std::size_t total = std::size_t(effectiveWidth(board)) * std::size_t(effectiveHeight(board))
                              * std::size_t(board.layerCount);
    // An empty look-up table makes this -1, and then every index is refused.
    const int lastIndex = int(board.lookUp.size()) - 1;
    const auto checkIndex = [&](int index) {
        if (index < 0 || index > lastIndex)
            file.fail("look-up index " + std::to_string(index) + " is outside the table's 0 to " + std::to_string(lastIndex));
    };
    board.cells.reserve(total);
    // The words 5, -3, 2 give the cells 5, 2, 2, 2: one single cell and one run of length 3.
    while (board.cells.size() < total) {
        int index = file.word("the cells");
        if (index >= 0) {
            checkIndex(index);
            board.cells.push_back(index);
            ++board.singleCells;
            continue;
        }
        // The word -32768 has no positive 16-bit counterpart and wraps back to itself, which the
        // next check refuses. A word of -1 is a valid run of one cell and is counted as a run, not
        // as a single cell.
        const auto count = std::int16_t(-index);   // as the engine negates it, into a 16-bit word
        if (count < 1)
            file.fail("a run of " + std::to_string(count) + " cells");
        index = file.word("a run's index");
        checkIndex(index);
        if (std::size_t(count) > total - board.cells.size())
            file.fail("a run of " + std::to_string(count) + " cells passes the board's end");
        board.cells.insert(board.cells.end(), std::size_t(count), index);
        board.runLengths.push_back(count);
    }
}

// The shading layers: each a layer number and records of a count and a shade, the count cells of
// it when above 1, else one cell; a run wraps rows and the engine ends it at the layer's end.
void readShading(Cursor &file, ReadBoard &board)
{
    board.shadingLastIndex = file.word("the shading layers' last index");
    const std::size_t perLayer = std::size_t(effectiveWidth(board)) * std::size_t(effectiveHeight(board));
    for (int layer = 0; layer <= board.shadingLastIndex; ++layer) {
        const std::int32_t shadedUpTo = file.longWord("a shading layer's layer");
        // Only the first shading layer's number is kept.
        if (layer == 0)
            board.shadedUpToLayer = shadedUpTo;
        std::size_t filled = 0;
        while (filled < perLayer) {
            const int count = file.word("the shades");
            // Braced initialisation evaluates left to right, so the three shades are taken in file
            // order.
            const std::array<int, 3> shade{file.word("a shade"), file.word("a shade"), file.word("a shade")};
            const std::size_t cells = count > 1 ? std::size_t(count) : 1;
            // Stricter than the engine, which would cut the run off; here an overlong run is an
            // error.
            if (cells > perLayer - filled)
                file.fail("a run of " + std::to_string(count) + " shades passes the layer's end");
            // Layers are appended one after another, so the shades of layer n begin at n *
            // perLayer.
            board.shades.insert(board.shades.end(), cells, shade);
            filled += cells;
            ++board.shadeRecords;
        }
    }
}

// Object records are not parsed, so reading could not find its place after one; only an empty
// list, with last index -1, lets it go on.
void refuseObjects(Cursor &file, int lastIndex, const char *what)
{
    if (lastIndex >= 0)
        file.fail(std::string("the board holds ") + what + ", which these tests never write");
}

// Both loops run up to and including a stored last index, so -1 means no vectors, or a vector
// without points.
void readVectors(Cursor &file, ReadBoard &board)
{
    const int lastIndex = file.word("the vectors' last index");
    for (int i = 0; i <= lastIndex; ++i) {
        ReadBoardVector vector;
        const int lastPoint = file.word("a vector's points' last index");
        for (int j = 0; j <= lastPoint; ++j) {
            const std::int32_t x = file.longWord("a vector point");
            vector.points.push_back({x, file.longWord("a vector point")});
        }
        vector.attributes = file.word("a vector's attributes");
        vector.closed = file.word("a vector's closing");
        vector.layer = file.word("a vector's layer");
        vector.type = file.word("a vector's type");
        vector.handle = file.string("a vector's handle");
        board.vectors.push_back(std::move(vector));
    }
}

void readTail(Cursor &file, ReadBoard &board)
{
    board.programsLastIndex = file.word("the programs' last index");
    refuseObjects(file, board.programsLastIndex, "programs");
    board.spritesLastIndex = file.word("the sprites' last index");
    refuseObjects(file, board.spritesLastIndex, "sprites");
    board.imagesLastIndex = file.word("the images' last index");
    refuseObjects(file, board.imagesLastIndex, "images");
    board.threads = file.strings(file.word("the threads' last index") + 1, "the threads");
    board.constants = file.strings(file.word("the constants' last index") + 1, "the constants");
    // There is one title more than there are layers.
    board.layerTitles = file.strings(board.layerCount + 1, "the layer titles");
    board.links = file.strings(4, "the links");
    board.backgroundImage = file.string("the background image");
    board.backgroundType = file.longWord("the background's drawing type");
    board.backgroundColour = file.longWord("the background colour");
    board.backgroundMusic = file.string("the background music");
    board.entryProgram = file.string("the entry program");
    board.battleBackground = file.string("the battle background");
    board.battleSkill = file.word("the battle skill");
    board.battlesAllowed = file.word("the battles setting");
    board.savingDisabled = file.word("the saving setting");
    // The number of words read is set by the size of the ambient array.
    for (int &part : board.ambient)
        part = file.word("the ambient effect");
    board.startX = file.word("the start");
    board.startY = file.word("the start");
    board.startLayer = file.word("the start layer");
}

} // namespace

// The table has to be read before the cells, whose indices are checked against it.
ReadBoard readBoard(std::span<const std::uint8_t> bytes)
{
    Cursor file(bytes);
    ReadBoard board;
    readHeader(file, board);
    const int lastEntry = file.word("the look-up table's last index");
    board.lookUp = file.strings(lastEntry + 1, "the look-up table");
    readCells(file, board);
    readShading(file, board);
    board.lightsLastIndex = file.word("the lights' last index");
    refuseObjects(file, board.lightsLastIndex, "lights");
    readVectors(file, board);
    readTail(file, board);
    // Bytes left over mean that the writer added something or that a section was read at the wrong
    // length.
    if (file.offset() != file.size())
        file.fail(std::to_string(file.size() - file.offset()) + " bytes follow the board");
    return board;
}

} // namespace tessaroll::test
