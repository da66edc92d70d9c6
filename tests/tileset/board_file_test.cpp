/*
 * Checks how a Board is built in memory, which boards are refused and what is written for the
 * rest. Most file tests encode a board and read the bytes back with the test support's reader,
 * whose fields expectBoardRead compares with the board. The reader also reports run lengths,
 * single cells and shade records, so the packing can be checked as well as the values. One stored
 * file pins the exact bytes. Several limits are tested from both sides: the largest value is
 * written, and one more makes boardProblem return a sentence and encodeBoard throw.
 */
#include "support/board_reader.h"
#include "support/files.h"
#include "tileset/board.h"
#include "tileset/board_file.h"
#include "tileset/board_vectors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

// The macro has to expand to a string literal, since the path is joined to it at compile time.
const std::string SmallBoard = TESSAROLL_TEST_DATA "/board/small.brd";

// The small board of tests/data/board/README.md: 3 x 2 cells on 2 layers, three entries (one with
// a non-ASCII name, one an animated tile), runs over a row's and a layer's end, an L of two walls.
Board smallBoard()
{
    Board board(3, 2, 2);
    // The order of these calls numbers the entries 1, 2 and 3 and sets their order in the file, so
    // swapping them would break the comparison with the stored bytes.
    const int grass = board.lookUpIndex("grass.tst1");
    const int cafe = board.lookUpIndex("café.tst2");
    const int water = board.lookUpIndex("water.tan");
    for (int x = 0; x < 3; ++x)
        board.setTile(x, 0, 1, grass);
    board.setTile(0, 1, 1, cafe);
    board.setTile(2, 1, 2, water);
    // The edges below (1, 0) and (2, 0) lie end to end along y = 32, from x = 32 to 96. The edge
    // right of (0, 1) goes down from their left end, which makes the L.
    const BlockedEdge walls[] = {
        {0, 1, BlockedEdge::Neighbour::Right},
        {1, 0, BlockedEdge::Neighbour::Below},
        {2, 0, BlockedEdge::Neighbour::Below},
    };
    board.addVectors(blockedEdgeVectors(walls, 2));
    board.setStart(BoardStart{2, 1, 2});
    return board;
}

ReadBoard encodeAndRead(const Board &board)
{
    const BoardBytes bytes = encodeBoard(board);
    return readBoard(bytes);
}

// Every field of the read file against the board it was written from, and the fixed values of the
// fields a board of ours leaves empty. `entries` are the table's names as the file holds them.
void expectBoardRead(const Board &board, const ReadBoard &read, const std::vector<std::string> &entries)
{
    EXPECT_EQ(read.magic, "RPGTLKIT BOARD");
    EXPECT_EQ(read.majorVersion, 2);
    EXPECT_EQ(read.minorVersion, 4);
    EXPECT_EQ(read.width, board.width());
    EXPECT_EQ(read.height, board.height());
    EXPECT_EQ(read.layerCount, board.layerCount());
    EXPECT_EQ(read.coordinateType, 0);

    // Entry 0 of the file's table is an empty name, so the board's entries start at 1 and a cell
    // index of 0 means no tile.
    std::vector<std::string> lookUp{""};
    lookUp.insert(lookUp.end(), entries.begin(), entries.end());
    EXPECT_EQ(read.lookUp, lookUp);
    // The loops below read cells by the board's size, so a wrong count ends the helper here.
    // ASSERT returns from this function and not from the test that called it.
    ASSERT_EQ(read.cells.size(), std::size_t(board.width()) * std::size_t(board.height()) * std::size_t(board.layerCount()));
    int differing = 0;
    for (int layer = 1; layer <= board.layerCount(); ++layer) {
        for (int y = 0; y < board.height(); ++y) {
            for (int x = 0; x < board.width(); ++x) {
                // The counter goes up only when a cell differs, because && stops before it
                // otherwise. The first five differences are printed and later ones just counted,
                // which keeps the output short when a whole board is shifted.
                if (read.cell(x, y, layer) != board.tile(x, y, layer) && ++differing <= 5)
                    ADD_FAILURE() << "cell (" << x << ", " << y << ") on layer " << layer << " reads "
                                  << read.cell(x, y, layer) << ", not " << board.tile(x, y, layer);
            }
        }
    }
    EXPECT_EQ(differing, 0);

    // A last index counts from 0, so -1 stands for an empty list and 0 for a single element.
    EXPECT_EQ(read.shadingLastIndex, 0);
    EXPECT_EQ(read.shadedUpToLayer, 1);
    // all_of is also true for an empty list; the size check that follows is what shows that every
    // cell has a shade.
    EXPECT_TRUE(std::all_of(read.shades.begin(), read.shades.end(), [](const auto &shade) { return shade == std::array<int, 3>{}; }));
    EXPECT_EQ(read.shades.size(), std::size_t(board.width()) * std::size_t(board.height()));
    EXPECT_EQ(read.lightsLastIndex, -1);

    ASSERT_EQ(read.vectors.size(), board.vectors().size());
    for (std::size_t i = 0; i < read.vectors.size(); ++i) {
        const BoardVector &written = board.vectors()[i];
        const ReadBoardVector &vector = read.vectors[i];
        std::vector<ReadBoardPoint> points;
        for (const BoardPoint &point : written.points)
            points.push_back({point.x, point.y});
        EXPECT_EQ(vector.points, points) << "vector " << i;
        EXPECT_EQ(vector.closed, written.closed ? 1 : 0) << "vector " << i;
        EXPECT_EQ(vector.layer, written.layer) << "vector " << i;
        // The type is compared with 1 and not with the board's own value, so a board passed to
        // this helper may hold only vectors written as type 1, as Solid ones are.
        EXPECT_EQ(vector.type, 1) << "vector " << i;
        EXPECT_EQ(vector.attributes, 0) << "vector " << i;
        EXPECT_EQ(vector.handle, "") << "vector " << i;
    }

    EXPECT_EQ(read.programsLastIndex, -1);
    EXPECT_EQ(read.spritesLastIndex, -1);
    EXPECT_EQ(read.imagesLastIndex, -1);
    EXPECT_EQ(read.threads, std::vector<std::string>{""});
    EXPECT_EQ(read.constants, std::vector<std::string>{""});
    // There is one title more than there are layers, since layers count from 1: a board of 4
    // layers has five empty titles.
    EXPECT_EQ(read.layerTitles, std::vector<std::string>(std::size_t(board.layerCount()) + 1, ""));
    EXPECT_EQ(read.links, std::vector<std::string>(4, ""));
    EXPECT_EQ(read.backgroundImage, "");
    EXPECT_EQ(read.backgroundType, 0);
    EXPECT_EQ(read.backgroundColour, 0);
    EXPECT_EQ(read.backgroundMusic, "");
    EXPECT_EQ(read.entryProgram, "");
    EXPECT_EQ(read.battleBackground, "");
    EXPECT_EQ(read.battleSkill, 0);
    EXPECT_EQ(read.battlesAllowed, 0);
    EXPECT_EQ(read.savingDisabled, 0);
    EXPECT_EQ(read.ambient, (std::array<int, 3>{0, 0, 0}));
    if (const std::optional<BoardStart> &start = board.start()) {
        // The player's base point in the start cell: 16 pixels in from its left, 31 down from its top.
        EXPECT_EQ(read.startX, 32 * start->x + 16);
        EXPECT_EQ(read.startY, 32 * start->y + 31);
        EXPECT_EQ(read.startLayer, start->layer);
    } else {
        // A start that is set gives at least x = 16, y = 31 and layer 1, so three zeros cannot be
        // mistaken for one.
        EXPECT_EQ(read.startX, 0);
        EXPECT_EQ(read.startY, 0);
        EXPECT_EQ(read.startLayer, 0);
    }
}

TEST(BoardFile, WritesTheSmallBoardByteForByte)
{
    const std::vector<std::uint8_t> golden = fileBytes(SmallBoard);
    // An empty result ends the test with the path in the message, before the bytes are compared
    // with nothing.
    ASSERT_FALSE(golden.empty()) << SmallBoard;
    const BoardBytes bytes = encodeBoard(smallBoard());
    EXPECT_EQ(bytes, golden);
    // The shorter length bounds the search. If one side is merely the beginning of the other, no
    // offset is printed and the comparison above fails alone.
    for (std::size_t i = 0; i < std::min(bytes.size(), golden.size()); ++i) {
        if (bytes[i] != golden[i]) {
            ADD_FAILURE() << "first difference at offset " << i;
            break;
        }
    }
}

TEST(BoardFile, TheSmallBoardReadsAsBuilt)
{
    // The stored file is read here, not fresh output of encodeBoard, so the reader and the file
    // are checked against the board without the encoder taking part.
    const ReadBoard read = readBoard(fileBytes(SmallBoard));
    // The board's name is UTF-8, while the file holds é as the single Windows-1252 byte E9.
    expectBoardRead(smallBoard(), read, {"grass.tst1", "caf\xE9.tst2", "water.tan"});
    // In file order the cells are 1 1 1 2 0 0 on layer 1 and 0 0 0 0 0 3 on layer 2. That makes a
    // run of three, a single 2, a run of seven zeros across the layers and a single 3.
    EXPECT_EQ(read.runLengths, (std::vector<int>{3, 7}));
    EXPECT_EQ(read.singleCells, 2);
    // The start cell (2, 1) gives 2 * 32 + 16 = 80 and 1 * 32 + 31 = 63.
    EXPECT_EQ(read.startX, 80);
    EXPECT_EQ(read.startY, 63);
}

// Several layers, records of several tilesets and animated tiles under names Windows-1252 has and
// one it lacks, runs of tiles and of empty cells over rows and layers, open and closed vectors.
TEST(BoardFile, ABoardOfSeveralLayersReadsBackWhole)
{
    Board board(7, 5, 4);
    const std::vector<std::string> names = {
        "tiles_Wald.tst3",  "autotiles_Wasser-f1-01.tan", "tiles_café.tst12", "autotiles_€uro-f2-26.tan",
        "tiles_森.tst1",     "tiles_Wald.tst54",           "upper.TST7",       "Quelle.TAN",
    };
    // The names get the indices 1 to 8 in this order, and the setTile calls below refer to them by
    // these numbers.
    for (const std::string &name : names)
        board.lookUpIndex(name);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            board.setTile(x, y, 1, y < 3 ? 1 : 2 + (x % 3));
    board.setTile(3, 2, 2, 5);
    board.setTile(4, 2, 2, 6);
    // This is the last cell of layer 2, and the next call sets the first of layer 3. They are
    // neighbours in the file, so their different tiles show whether the step from layer to layer
    // keeps its place.
    board.setTile(6, 4, 2, 7);
    board.setTile(0, 0, 3, 8);
    // Layer 4 stays empty: its empty cells run on from layer 3's.
    const BlockedEdge walls[] = {{2, 1, BlockedEdge::Neighbour::Below}, {3, 1, BlockedEdge::Neighbour::Below},
                                 {4, 0, BlockedEdge::Neighbour::Right}, {4, 1, BlockedEdge::Neighbour::Right}};
    board.addVectors(blockedEdgeVectors(walls, 4));
    board.addVector({2, BoardVectorType::Solid, {{0, 0}, {64, 0}, {64, 96}}, true});
    board.setStart(BoardStart{6, 4, 4});

    const ReadBoard read = encodeAndRead(board);
    // € becomes the byte 80 and é the byte E9. The name with 森, which Windows-1252 lacks, is
    // expected with its UTF-8 bytes unchanged.
    expectBoardRead(board, read,
                    {"tiles_Wald.tst3", "autotiles_Wasser-f1-01.tan", "tiles_caf\xE9.tst12", "autotiles_\x80uro-f2-26.tan",
                     "tiles_森.tst1", "tiles_Wald.tst54", "upper.TST7", "Quelle.TAN"});
    // The four blocked edges join into two straight vectors, one along y = 64 and one along x =
    // 160. The closed one was added after them and so has index 2.
    EXPECT_EQ(read.vectors.size(), 3u);
    EXPECT_EQ(read.vectors[2].closed, 1);
    EXPECT_EQ(read.startX, 6 * 32 + 16);
    EXPECT_EQ(read.startY, 4 * 32 + 31);
}

TEST(BoardFile, TheSmallestBoards)
{
    const Board single(1, 1, 1);
    const ReadBoard read = encodeAndRead(single);
    expectBoardRead(single, read, {});
    // A lone cell has no equal neighbour, so it is stored as a word of its own even though it is
    // empty.
    EXPECT_EQ(read.singleCells, 1);
    EXPECT_TRUE(read.runLengths.empty());
    EXPECT_EQ(read.shadeRecords, 1);

    // A board that names no tile: a table of entry 0 alone, the cells one run of index 0.
    Board empty(6, 4, 3);
    const ReadBoard emptyRead = encodeAndRead(empty);
    expectBoardRead(empty, emptyRead, {});
    // 6 * 4 * 3 = 72 cells, all empty, run on through rows and layers without a break.
    EXPECT_EQ(emptyRead.runLengths, std::vector<int>{72});
    EXPECT_EQ(emptyRead.singleCells, 0);

    Board tiled(1, 1, 1);
    tiled.setTile(0, 0, 1, "only.tst1");
    tiled.setStart(BoardStart{0, 0, 1});
    const ReadBoard tiledRead = encodeAndRead(tiled);
    expectBoardRead(tiled, tiledRead, {"only.tst1"});
    EXPECT_EQ(tiledRead.startX, 16);
    EXPECT_EQ(tiledRead.startY, 31);
}

// How the cells are stored: equal neighbours of two or more as one run of at most 32767 cells,
// going on over rows and layers, any other cell as one word.
TEST(BoardFile, CellsAreStoredInRuns)
{
    // cell gives the look-up index for each position, runs the expected run lengths in file order,
    // and singles the number of cells stored outside a run.
    struct Case {
        const char *name;
        int width, height, layers;
        std::function<int(int x, int y, int layer)> cell;
        std::vector<int> runs;
        int singles;
    };
    // In the 3 x 2 case the first row and the cell below its start hold 1, a run of four, and the
    // two 2s left make the second run. 16384 * 2 is 32768 cells, one too many for a run, and the
    // one left over becomes a single word. 200 * 200 is 40000, which splits into 32767 and 7233.
    const Case cases[] = {
        {"alternating", 4, 1, 1, [](int x, int, int) { return 1 + x % 2; }, {}, 4},
        {"pairs", 4, 1, 1, [](int x, int, int) { return 1 + x / 2; }, {2, 2}, 0},
        {"a run over a row's end", 3, 2, 1, [](int x, int y, int) { return y == 0 || x == 0 ? 1 : 2; }, {4, 2}, 0},
        {"empty cells over a layer's end", 2, 2, 2, [](int x, int y, int layer) { return layer == 1 && x + y == 0; },
         {7}, 1},
        {"one run of every cell", 10, 10, 3, [](int, int, int) { return 2; }, {300}, 0},
        {"a run of the most cells", 32767, 1, 1, [](int, int, int) { return 1; }, {32767}, 0},
        {"one more than a run holds", 16384, 2, 1, [](int, int, int) { return 1; }, {32767}, 1},
        {"a long run split", 200, 200, 1, [](int, int, int) { return 1; }, {32767, 7233}, 0},
    };
    for (const Case &c : cases) {
        Board board(c.width, c.height, c.layers);
        // Two entries are enough for the indices 0, 1 and 2 that the cases use; setTile throws for
        // an index without an entry.
        board.lookUpIndex("a.tst1");
        board.lookUpIndex("a.tst2");
        for (int layer = 1; layer <= c.layers; ++layer)
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    board.setTile(x, y, layer, c.cell(x, y, layer));
        const ReadBoard read = encodeAndRead(board);
        EXPECT_EQ(read.runLengths, c.runs) << c.name;
        EXPECT_EQ(read.singleCells, c.singles) << c.name;
        bool same = true;
        for (int layer = 1; layer <= c.layers; ++layer)
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    same = same && read.cell(x, y, layer) == c.cell(x, y, layer);
        EXPECT_TRUE(same) << c.name;
    }
}

TEST(BoardFile, ShadingCoversEveryCellInRunsTheFileHolds)
{
    const ReadBoard read = encodeAndRead(Board(200, 200, 1));
    EXPECT_EQ(read.shades.size(), 40000u);
    // 40000 cells are more than a signed 16-bit count can hold, so one record cannot cover them
    // and a second takes the rest.
    EXPECT_EQ(read.shadeRecords, 2);
}

// The table holds entries 1 to 32767: the 16-bit index of a cell has no room for more, a negative one
// starting a run.
TEST(BoardFile, TheLookUpTableHoldsAtMost32767Entries)
{
    Board board(2, 1, 1);
    // Counting from 1 makes the number in each name equal to its index, so entry 32767 must read
    // back as t.tst32767.
    for (int i = 1; i <= 32767; ++i)
        board.lookUpIndex("t.tst" + std::to_string(i));
    board.setTile(0, 0, 1, 32767);
    board.setTile(1, 0, 1, 1);
    EXPECT_EQ(boardProblem(board), "");
    const ReadBoard read = encodeAndRead(board);
    // One more than the board's 32767 entries, because the file's table also holds the empty entry
    // 0.
    ASSERT_EQ(read.lookUp.size(), 32768u);
    EXPECT_EQ(read.lookUp[32767], "t.tst32767");
    EXPECT_EQ(read.cell(0, 0, 1), 32767);
    EXPECT_EQ(read.cell(1, 0, 1), 1);

    // The Board itself accepts this entry; the limit applies when the board is checked or written.
    // It is refused although no cell uses the new entry.
    board.lookUpIndex("t.tst32768");
    const std::string problem = boardProblem(board);
    EXPECT_EQ(problem, "the board needs 32768 look-up entries, more than the 32767 the engine can index");
    // A plain try block is used because the exception's text has to equal the sentence from
    // boardProblem, which EXPECT_THROW does not compare.
    try {
        encodeBoard(board);
        ADD_FAILURE() << "a table of 32768 entries was written";
    } catch (const std::invalid_argument &error) {
        EXPECT_EQ(error.what(), problem);
    }
}

// Everything else the file's fields or the engine cannot take is named, and nothing is written.
TEST(BoardFile, ABoardTheEngineCannotReadIsRefused)
{
    // The board is a function, so each one is built when its turn comes and the largest are not
    // all held in memory at once.
    struct Case {
        const char *name;
        std::function<Board()> board;
        std::string problem;   // a part of the sentence
    };
    // The inner lambda captures by copy, because the outer one's parameter is gone by the time the
    // case is run. The helpers below do the same.
    const auto withEntry = [](std::string entry) {
        return [entry] {
            Board board(2, 2, 1);
            board.setTile(0, 0, 1, entry);
            return board;
        };
    };
    // With three layers, the layers 0 and 4 used in the cases lie just outside on either side.
    const auto withVector = [](BoardVector vector) {
        return [vector] {
            Board board(2, 2, 3);
            board.addVector(vector);
            return board;
        };
    };
    const auto withStart = [](int width, BoardStart start) {
        return [width, start] {
            Board board(width, 2, 2);
            board.setStart(start);
            return board;
        };
    };
    // The points may all be the same, since only the numbers of vectors and points matter to these
    // cases.
    const auto manyVectors = [](std::size_t count, std::size_t points) {
        return [count, points] {
            Board board(2, 2, 1);
            for (std::size_t i = 0; i < count; ++i)
                board.addVector({1, BoardVectorType::Solid, std::vector<BoardPoint>(points, {0, 0}), false});
            return board;
        };
    };
    // The 16-bit start case needs a board wider than 1024 cells, or the start would be refused as
    // outside the board instead. Its pixel is 1024 * 32 + 16 = 32784, above 32767.
    const Case cases[] = {
        {"a dot before .tst", withEntry("tiles_a.b.tst1"), "look-up entry 1 \"tiles_a.b.tst1\" cannot be opened: the text after its first dot"},
        {"tile 0", withEntry("tiles.tst0"), "tiles count from 1"},
        {"no tile number", withEntry("tiles.tst"), "not followed by a tile number"},
        {"a picture", withEntry("tiles.png"), "is not \"tst\""},
        {"a tileset in a folder", withEntry("sub/tiles.tst1"), "names a folder"},
        {"an animated tile in a folder", withEntry("sub\\water.tan"), "names a folder"},
        {"an animated tile without a name", withEntry(".tan"), "names no tileset"},
        {"a vector of one point", withVector({1, BoardVectorType::Solid, {{0, 0}}, false}), "vector 1 has 1 points; an open vector needs at least 2"},
        {"a closed vector of two points", withVector({1, BoardVectorType::Solid, {{0, 0}, {0, 32}}, true}), "a closed vector needs at least 3"},
        {"a vector on layer 0", withVector({0, BoardVectorType::Solid, {{0, 0}, {0, 32}}, false}), "is on layer 0, which the board of 3 layers lacks"},
        {"a vector above the layers", withVector({4, BoardVectorType::Solid, {{0, 0}, {0, 32}}, false}), "on layer 4"},
        {"a vector of too many points", manyVectors(1, 32769), "vector 1 has 32769 points, more than the file's 32768"},
        {"too many vectors", manyVectors(32769, 2), "the board has 32769 vectors, more than the file's 32768"},
        {"a start off the board", withStart(2, {2, 0, 1}), "the start, cell (2, 0) on layer 1, is outside the board"},
        {"a start on no layer", withStart(2, {0, 0, 3}), "outside the board"},
        {"a start beyond 16-bit pixels", withStart(1100, {1024, 0, 1}), "beyond the 16-bit pixels"},
        {"too wide", [] { return Board(32768, 1, 1); }, "the board's width 32768 is more than the file's 32767"},
        {"too many layers", [] { return Board(1, 1, 32768); }, "layer count 32768"},
    };
    for (const Case &c : cases) {
        const Board board = c.board();
        const std::string problem = boardProblem(board);
        // An empty problem also fails here, since no expected part is empty. The throw is checked
        // as well, so that the check and the writer must agree on every case.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
        EXPECT_THROW(encodeBoard(board), std::invalid_argument) << c.name;
    }
}

// The bounds themselves are written.
TEST(BoardFile, TheFieldsHoldTheirLargestValues)
{
    Board wide(32767, 1, 1);
    // Column 1023 is the last whose base point fits in 16 bits: 1023 * 32 + 16 = 32752.
    wide.setStart(BoardStart{1023, 0, 1});
    const ReadBoard wideRead = encodeAndRead(wide);
    EXPECT_EQ(wideRead.width, 32767);
    EXPECT_EQ(wideRead.startX, 1023 * 32 + 16);

    Board vectors(2, 2, 1);
    // These 32767 vectors and the long one added below reach the limit of 32768 together. Each has
    // its own x, so a vector read back at the wrong index would show.
    for (int i = 0; i < 32767; ++i)
        vectors.addVector({1, BoardVectorType::Solid, {{i, 0}, {i, 32}}, false});
    std::vector<BoardPoint> points;
    // The y values alternate between 0 and 1, so the last point, i = 32767, is (32767, 1).
    for (int i = 0; i < 32768; ++i)
        points.push_back({i, i % 2});
    vectors.addVector({1, BoardVectorType::Solid, points, false});
    const ReadBoard vectorsRead = encodeAndRead(vectors);
    ASSERT_EQ(vectorsRead.vectors.size(), 32768u);
    EXPECT_EQ(vectorsRead.vectors[32766].points[0].x, 32766);
    EXPECT_EQ(vectorsRead.vectors[32767].points.size(), 32768u);
    EXPECT_EQ(vectorsRead.vectors[32767].points.back(), (ReadBoardPoint{32767, 1}));
}

TEST(Board, TheLookUpTableKeepsOneEntryAName)
{
    Board board(2, 2, 1);
    EXPECT_EQ(board.lookUpIndex("b.tst1"), 1);
    EXPECT_EQ(board.lookUpIndex("a.tan"), 2);
    EXPECT_EQ(board.lookUpIndex("b.tst1"), 1);
    EXPECT_EQ(board.lookUpIndex("B.tst1"), 3);   // the engine's own table keeps both too
    // A name already in the table keeps its index, here 2, while the new name in the next call is
    // appended as entry 4.
    board.setTile(1, 1, 1, "a.tan");
    board.setTile(0, 1, 1, "c.tst2");
    // Unlike the file's table, lookUp() leaves out the empty entry 0, so entry n is found at
    // position n - 1.
    EXPECT_EQ(board.lookUp(), (std::vector<std::string>{"b.tst1", "a.tan", "B.tst1", "c.tst2"}));
    EXPECT_EQ(board.tile(1, 1, 1), 2);
    EXPECT_EQ(board.tile(0, 1, 1), 4);
    EXPECT_EQ(board.tile(0, 0, 1), 0);
}

TEST(Board, CellsOutsideTheBoardAreRefused)
{
    // Valid positions are x 0 to 2, y 0 to 1 and layers 1 to 2, so each call below is just outside
    // in one direction.
    Board board(3, 2, 2);
    board.lookUpIndex("a.tst1");
    EXPECT_THROW(board.setTile(3, 0, 1, 1), std::out_of_range);
    EXPECT_THROW(board.setTile(0, 2, 1, 1), std::out_of_range);
    EXPECT_THROW(board.setTile(-1, 0, 1, 1), std::out_of_range);
    EXPECT_THROW(board.setTile(0, 0, 0, 1), std::out_of_range);
    EXPECT_THROW(board.setTile(0, 0, 3, 1), std::out_of_range);
    EXPECT_THROW(board.tile(0, 0, 3), std::out_of_range);
    // The table has one entry, so 2 is the first index without a name.
    EXPECT_THROW(board.setTile(0, 0, 1, 2), std::out_of_range);
    EXPECT_THROW(board.setTile(0, 0, 1, -1), std::out_of_range);
    // The position has to be checked before the name is looked up, or a refused call would leave a
    // new entry behind, which the size check below would catch.
    EXPECT_THROW(board.setTile(5, 0, 1, "new.tst1"), std::out_of_range);
    EXPECT_EQ(board.lookUp().size(), 1u) << "a cell outside added an entry";
    EXPECT_THROW(Board(0, 1, 1), std::invalid_argument);
    EXPECT_THROW(Board(1, 0, 1), std::invalid_argument);
    EXPECT_THROW(Board(1, 1, 0), std::invalid_argument);
}

TEST(Board, LayersAreAddedAndTakenOffAtTheTop)
{
    Board board(2, 3, 4);
    board.lookUpIndex("a.tst1");
    board.lookUpIndex("a.tst2");
    board.setTile(1, 2, 1, 1);
    board.setTile(0, 1, 4, 2);
    // Adding layers must not move what is on the lower ones, and the new layers 5 to 8 start
    // empty.
    board.setLayerCount(8);
    EXPECT_EQ(board.layerCount(), 8);
    EXPECT_EQ(board.tile(1, 2, 1), 1);
    EXPECT_EQ(board.tile(0, 1, 4), 2);
    for (int layer = 5; layer <= 8; ++layer)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(board.tile(x, y, layer), 0) << x << ", " << y << " on " << layer;
    board.setTile(1, 1, 8, 1);
    // Everything above layer 1 is dropped, including tile 2 on layer 4. When the count goes up to
    // 5 again, that cell must read 0 and not its old value.
    board.setLayerCount(1);
    EXPECT_EQ(board.tile(1, 2, 1), 1);
    EXPECT_THROW(board.tile(0, 1, 4), std::out_of_range);
    board.setLayerCount(5);
    EXPECT_EQ(board.tile(0, 1, 4), 0) << "a layer taken off came back with its cells";
    EXPECT_THROW(board.setLayerCount(0), std::invalid_argument);
}

} // namespace
