// tessaroll-cli tiles through the built program: every sheet's order on pictures whose tiles name
// their own places, the rest of a chipset, the refusals and usage errors, and the timing options.
#include "cli_support.h"

#include "support/pictures.h"
#include "tileset/animated_tile.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessaroll::clitest {
namespace {

// Count is read from bytes 2 and 3 of these six; the first record starts right after them.
constexpr std::size_t HeaderSize = 6;
// One tile is 32x32 pixels of three bytes, 3072 in all, whatever the size of the tile in the
// picture it came from.
constexpr std::size_t RecordSize = 32 * 32 * 3;

// A picture whose tile at column x, row y (tiles of `tile` pixels) is filled with (x, y, 77).
Raster placeColoured(int width, int height, int tile)
{
    // The divisions below drop a partial tile at the right or bottom edge. A column or row must
    // stay below 256 to fit its colour byte; the widest picture here, 480 pixels of 16-pixel
    // tiles, reaches column 29.
    Raster picture(width, height);
    for (int y = 0; y < height / tile; ++y)
        for (int x = 0; x < width / tile; ++x)
            picture.fill(tile * x, tile * y, tile * x + tile, tile * y + tile, Rgb{std::uint8_t(x), std::uint8_t(y), 77});
    return picture;
}

struct Place {
    // Counted in tiles of the source picture, not in pixels, so one Place can be compared across
    // sheets of 16, 32 and 48 pixel tiles.
    int x;
    int y;
    // Also serves the comparison of an optional Place with a plain one, where an empty optional is
    // unequal to any place.
    friend bool operator==(const Place &, const Place &) = default;
};

std::ostream &operator<<(std::ostream &out, const Place &place)
{
    return out << "(" << place.x << ", " << place.y << ")";
}

// The tile count of a tileset's header, and the place each record names (none for a record that is
// not of one such colour).
struct Tileset {
    // Stays -1 for a file shorter than a header, which equals no expected count, so such a file
    // fails the check instead of passing as an empty tileset.
    int count = -1;
    std::vector<std::optional<Place>> places;
};

Tileset readPlaces(const fs::path &file)
{
    const std::string bytes = readText(file);
    Tileset tileset;
    if (bytes.size() < HeaderSize)
        return tileset;
    // char may be signed, so the cast keeps bytes from 128 up positive: the low byte of a count of
    // 144 would otherwise spoil the result.
    auto byte = [&](std::size_t at) { return std::uint8_t(bytes[at]); };
    // Little-endian: 256 tiles are stored as the bytes 0 and 1, giving 0 | 1 << 8.
    tileset.count = byte(2) | byte(3) << 8;
    // The records are counted from the data and not from the header, so that a test can hold one
    // against the other. A partial record at the end is not counted.
    for (std::size_t at = HeaderSize; at + RecordSize <= bytes.size(); at += RecordSize) {
        // The blue of 77 marks a tile made by placeColoured. With any other blue the pixel loop is
        // skipped and the record names no place.
        bool uniform = byte(at + 2) == 77;
        // Compares the three bytes of each pixel with those of the record's first pixel and stops
        // at the first difference. Scaling a tile of one colour leaves it uniform, while a record
        // cut across two tiles is not.
        for (std::size_t i = 0; i < RecordSize && uniform; i += 3)
            uniform = bytes.compare(at + i, 3, bytes, at, 3) == 0;
        // Red holds the column and green the row. A record of mixed colours still takes its slot,
        // so index n remains tile n.
        tileset.places.push_back(uniform ? std::optional<Place>(Place{byte(at), byte(at + 1)}) : std::nullopt);
    }
    return tileset;
}

using CliTiles = CliFixture;

// The orders of the sheets, as the editors number their tiles: tile n at column x, row y of the
// picture's own tiles (16 pixels for a chipset, 48 for MV/MZ sheets, 32 otherwise).
Place rowByRow(int n) { return {n % 8, n / 8}; }
// The left 8 columns are read through all 16 rows before the right 8. Tile 130 is in the second
// half: column 8 + 2 = 10, row 2 / 8 = 0.
Place leftHalfFirst(int n) { return {8 * ((n / 128) % 2) + n % 8, (n % 128) / 8}; }
// Two blocks six tiles wide: columns 12-17 over 16 rows, then columns 18-23 over the top 8 rows.
// Tile 95 is (17, 15), tile 96 is (18, 0) and the last, 143, is (23, 7).
Place chipsetLower(int n) { return n < 96 ? Place{12 + n % 6, n / 6} : Place{18 + (n - 96) % 6, (n - 96) / 6}; }
// Starts where the lower tiles stop, at row 8 of columns 18-23, then takes columns 24-29 over all
// 16 rows. Tile 47 is (23, 15), tile 48 is (24, 0) and tile 143 is (29, 15).
Place chipsetUpper(int n) { return n < 48 ? Place{18 + n % 6, 8 + n / 6} : Place{24 + (n - 48) % 6, (n - 48) / 6}; }
// Runs down a column before moving right, so that the four frames of one animated tile are
// neighbours in the tileset: tile 5 is column 3 + 1, row 4 + 1.
Place chipsetAnimated(int n) { return {3 + n / 4, 4 + n % 4}; }   // C1's frames 1-4, then C2's, then C3's

TEST_F(CliTiles, EverySheetInTheEditorsOrder)
{
    // One tileset a picture should give: its file name, its number of tiles and the place tile n
    // is taken from.
    struct Output {
        std::string name;
        int count;
        std::function<Place(int)> order;
    };
    // A picture, the options it is converted with and the tilesets expected. A chipset gives three
    // of them, the other sheets one.
    struct Case {
        std::string picture;
        int width;
        int height;
        // The side in pixels of the picture's own tiles, which sets how placeColoured divides it;
        // the records written are 32x32 regardless.
        int tile;
        std::vector<std::string> options;
        std::vector<Output> outputs;
    };
    // The counts follow from the sizes: 256x96 is 8 columns by 3 rows, 24 tiles, and 768x768 in
    // tiles of 48 is 16 by 16, 256 tiles. Some cases give --format and others leave the layout to
    // be found from the size.
    const Case cases[] = {
        {"xp.png", 256, 96, 32, {}, {{"tiles_xp.tst", 24, rowByRow}}},
        {"a5.png", 256, 512, 32, {"--format", "vx"}, {{"tiles_a5.tst", 128, rowByRow}}},
        {"b.png", 512, 512, 32, {}, {{"tiles_b.tst", 256, leftHalfFirst}}},
        {"mva5.png", 384, 768, 48, {}, {{"tiles_mva5.tst", 128, rowByRow}}},
        {"mvb.png", 768, 768, 48, {"--format", "mv"}, {{"tiles_mvb.tst", 256, leftHalfFirst}}},
        {"mvsharp.png", 768, 768, 48, {"--scale", "sharp"}, {{"tiles_mvsharp.tst", 256, leftHalfFirst}}},
        {"chip.png", 480, 256, 16, {"--format", "2k"},
         {{"tiles_chip-lower.tst", 144, chipsetLower},
          {"tiles_chip-upper.tst", 144, chipsetUpper},
          {"tiles_chip-animated.tst", 12, chipsetAnimated}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picture);
        const fs::path input = picture(c.picture, placeColoured(c.width, c.height, c.tile));
        std::vector<std::string> args{"tiles"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(input.string());
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        for (const Output &output : c.outputs) {
            const Tileset tileset = readPlaces(path(output.name));
            EXPECT_EQ(tileset.count, output.count) << output.name;
            // The header's count and the records present are checked apart, so a header that
            // disagrees with its data shows up.
            EXPECT_EQ(int(tileset.places.size()), output.count) << output.name;
            int wrong = 0;
            // Runs over the records found, so a short file is not read past its end; the count
            // checks above report the shortage.
            for (int n = 0; n < int(tileset.places.size()); ++n) {
                // A record without a place is unequal to every expected place and so counts as
                // wrong too.
                if (tileset.places[std::size_t(n)] != output.order(n)) {
                    // Only the first three wrong tiles are described, since one shifted order
                    // would otherwise print up to 256 failures; the total is checked after the
                    // loop.
                    if (++wrong <= 3) {
                        ADD_FAILURE() << output.name << ": tile " << n << " is from "
                                      << (tileset.places[std::size_t(n)] ? "" : "no one place ")
                                      << tileset.places[std::size_t(n)].value_or(Place{-1, -1}) << ", not "
                                      << output.order(n);
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << output.name;
        }
    }
}

// The deep water is composed as the water's sets 1 to 3 are, with the deep sea's fill pieces at
// (16 f, 112) in place of those at (16 f, 64): the sets of a chipset whose pieces there were copied
// over, as convert makes them. Its group plays as the waters do, unless told otherwise; the animated
// tiles C1-C3 keep their own loop at speed 10.
TEST_F(CliTiles, TheRestOfAChipset)
{
    // The expected autotiles are built from the same pixels by a second route, convert on a
    // modified copy, so the test needs no stored files.
    const Raster chipset = test::uniquePicture(480, 256, 7);
    Raster deepFilled = chipset;
    // Moves the three 16-pixel pieces, f from 0 to 2, in one block of 48x16. The source is the
    // untouched chipset, and only the copy is changed.
    blockCopy(chipset, 0, 112, 48, 16, deepFilled, 0, 64);
    const fs::path input = picture("sea.png", chipset);
    const fs::path filled = picture("filled.png", deepFilled);

    const Outcome outcome = run({"tiles", input.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    std::vector<std::string> listed{"tiles_sea-lower.tst", "tiles_sea-upper.tst", "tiles_sea-animated.tst",
                                    "tiles_sea-animated-1.tan", "tiles_sea-animated-2.tan", "tiles_sea-animated-3.tan",
                                    "autotiles_sea-f19.tst", "autotiles_sea-f20.tst", "autotiles_sea-f21.tst"};
    // The nine files above and the 47 variants make the 56 files of a chipset's rest.
    for (int variant = 0; variant < AnimatedVariantCount; ++variant) {
        // Variant indexes run without gaps but tile numbers do not: variant 0 is tile 1 and
        // variant 46 is tile 52. File names use the tile number, padded to two digits.
        const int tile = variantTileNumber(variant);
        listed.push_back("autotiles_sea-f19-" + std::string(tile < 10 ? "0" : "") + std::to_string(tile) + ".tan");
    }
    std::vector<std::string> expectedLines;
    for (const std::string &name : listed)
        expectedLines.push_back(path(name).string());
    // Compares the order as well as the names: the paths are printed one to a line, tilesets of
    // the sheets first, the deep water's animated tiles last.
    EXPECT_EQ(lines(outcome.out), expectedLines);

    // Set 1 of the filled picture must equal file f19, set 2 f20 and set 3 f21, byte for byte.
    for (int set = 1; set <= 3; ++set) {
        const fs::path water = path("water-" + std::to_string(set) + ".tst");
        ASSERT_EQ(run({"convert", "--set", std::to_string(set), "-o", water.string(), filled.string()}).status, 0);
        EXPECT_EQ(readText(path("autotiles_sea-f" + std::to_string(18 + set) + ".tst")), readText(water)) << set;
    }

    // The options of one run, with the speed and the sequence of sets each deep water tile should
    // then hold.
    struct Timing {
        std::vector<std::string> options;
        int speed;
        std::vector<int> frames;   // the deep water's sets one round plays
    };
    // A frame lasts 1000 / speed ms. At speed 5 that is 200 ms, so 400 ms is reached by naming
    // each set twice in a row. Without --cycle the sets go forth and back, 19 20 21 20; a loop
    // leaves out the second 20.
    const Timing timings[] = {
        {{}, 3, {19, 20, 21, 20}},
        {{"--frame-ms", "200"}, 5, {19, 20, 21, 20}},
        {{"--frame-ms", "400"}, 5, {19, 19, 20, 20, 21, 21, 20, 20}},
        {{"--speed", "7", "--cycle", "loop"}, 7, {19, 20, 21}},
    };
    for (const Timing &timing : timings) {
        // --force is needed because the first run, and each round after it, leaves files of the
        // same names in place.
        std::vector<std::string> args{"tiles", "--force", "--quiet"};
        args.insert(args.end(), timing.options.begin(), timing.options.end());
        args.push_back(input.string());
        const Outcome timed = run(args);
        EXPECT_EQ(timed.status, 0) << timed.err;
        // The first and the last variant stand for the 47; the name is spelled out to pin the
        // number each index maps to.
        for (const auto &[variant, name] : {std::pair{0, "01"}, std::pair{46, "52"}}) {
            // Kept in a named string because the span passed to the decoder only points at these
            // bytes.
            const std::string bytes = readText(path("autotiles_sea-f19-" + std::string(name) + ".tan"));
            const AnimatedTileContents tan =
                decodeAnimatedTile(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
            std::vector<std::string> references;
            for (const int set : timing.frames)
                references.push_back("autotiles_sea-f" + std::to_string(set) + ".tst" + std::to_string(variantTileNumber(variant)));
            EXPECT_TRUE(tan.valid) << tan.problemText;
            EXPECT_EQ(tan.speed, std::uint32_t(timing.speed)) << name;
            EXPECT_EQ(tan.references, references) << name;
        }
        // Checked in each timing round, so that --speed 7 or --frame-ms is shown to leave these
        // tiles at speed 10.
        for (int tile = 1; tile <= 3; ++tile) {
            const std::string bytes = readText(path("tiles_sea-animated-" + std::to_string(tile) + ".tan"));
            const AnimatedTileContents tan =
                decodeAnimatedTile(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
            std::vector<std::string> references;
            // Each tile has four consecutive records in the shared tileset: tile 2 refers to 4 * 1
            // + 1 = 5 up to 8.
            for (int frame = 1; frame <= 4; ++frame)
                references.push_back("tiles_sea-animated.tst" + std::to_string(4 * (tile - 1) + frame));
            EXPECT_EQ(tan.speed, 10u) << tile;
            EXPECT_EQ(tan.references, references) << tile;
        }
    }
}

TEST_F(CliTiles, RefusalsAndUsageErrors)
{
    const fs::path sheet = picture("sheet.png", 256, 64);
    const fs::path odd = picture("odd.png", 300, 300);
    const fs::path b = picture("b.png", 512, 512);
    const fs::path a2 = picture("a2.png", 512, 384);
    const fs::path tall = path("tall.png");
    // 131072 / 32 is 4096 rows of 8, or 32768 tiles, one more than allowed.
    writeHeaderOnlyPng(tall, 256, 131072);
    const fs::path tallest = path("tallest.png");
    // One row less gives 4095 * 8 = 32760 tiles, the tallest sheet of this width that is accepted.
    writeHeaderOnlyPng(tallest, 256, 131040);
    // The list of accepted sizes that ends the message when no --format narrows it; with a format,
    // only that format's sizes are named.
    const std::string every =
        "256 wide and a multiple of 32 high, up to 131040 (an RPG Maker XP tileset or a VX/Ace A5 sheet), 512x512 (a "
        "VX/Ace B, C, D or E sheet), 384x768 (an MV/MZ A5 sheet), 768x768 (an MV/MZ B, C, D or E sheet) or 480x256 "
        "(an RPG Maker 2000/2003 chipset)\n";

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;   // exactly, or its first line when it ends in "..."
    };
    // The statuses separate the causes: 1 for a picture that does not suit the request, 2 for one
    // whose data cannot be decoded, 64 for a wrong command line.
    const Case cases[] = {
        {{"tiles", odd.string()}, 1, odd.string() + ": a 300x300 picture is no tile sheet, which is " + every},
        {{"tiles", a2.string()}, 1, a2.string() + ": a 512x384 picture is no tile sheet, which is " + every},
        // More than 32767 tiles, refused from the header: nothing is decoded.
        {{"tiles", tall.string()}, 1, tall.string() + ": a 256x131072 picture is no tile sheet, which is " + every},
        {{"tiles", "--format", "xp", tall.string()}, 1,
         tall.string() + ": a 256x131072 picture is no RPG Maker XP tile sheet, which is 256 wide and a multiple "
                         "of 32 high, up to 131040 (an RPG Maker XP tileset)\n"},
        // 32760 tiles pass the size test, so the picture is decoded, and its data is none.
        {{"tiles", "--format", "vx", tallest.string()}, 2, tallest.string() + ": ..."},
        {{"tiles", "--format", "xp", b.string()}, 1,
         b.string() + ": a 512x512 picture is no RPG Maker XP tile sheet, which is 256 wide and a multiple of 32 "
                      "high, up to 131040 (an RPG Maker XP tileset)\n"},
        {{"tiles", "--format", "mv", b.string()}, 1,
         b.string() + ": a 512x512 picture is no RPG Maker MV/MZ tile sheet, which is 384x768 (an MV/MZ A5 sheet) or "
                      "768x768 (an MV/MZ B, C, D or E sheet)\n"},
        {{"tiles", "--format", "2k", sheet.string()}, 1,
         sheet.string() + ": a 256x64 picture is no RPG Maker 2k/2k3 tile sheet, which is 480x256 (an RPG Maker "
                          "2000/2003 chipset)\n"},
        {{"tiles", "--key", "index:0", sheet.string()}, 1, sheet.string() + ": --key index:0 needs a picture with a palette\n"},
        {{"tiles", "-o", "x.tst", sheet.string()}, 64,
         "tessaroll-cli: tiles takes no -o: each picture gives its tilesets under their proposed names; use "
         "--output-dir\nRun 'tessaroll-cli tiles --help' for its options.\n"},
        {{"tiles", "--output", "x.tst", sheet.string()}, 64, "tessaroll-cli: tiles takes no -o: ..."},
        {{"tiles", "--set", "1", sheet.string()}, 64, "tessaroll-cli: tiles takes no --set: ..."},
        {{"tiles", "--animate", sheet.string()}, 64, "tessaroll-cli: tiles takes no --animate: ..."},
        {{"tiles", "--sheet", "a2", sheet.string()}, 64, "tessaroll-cli: tiles takes no --sheet: ..."},
        {{"tiles", "--speed", "5", "--frame-ms", "200", sheet.string()}, 64,
         "tessaroll-cli: --speed and --frame-ms both give the time of a frame; give one of them\n..."},
        {{"tiles", "--frame-ms", "0", sheet.string()}, 64, "tessaroll-cli: --frame-ms: the time a frame is shown is a whole number of milliseconds from 1, not 0\n..."},
        {{"tiles", "--frame-ms", "1.5", sheet.string()}, 64, "tessaroll-cli: --frame-ms: the time a frame is shown is a whole number of milliseconds from 1, not 1.5\n..."},
        {{"tiles", "--speed", "201", sheet.string()}, 64, "tessaroll-cli: --speed: the speed is a whole number from 1 to 200, not 201\n..."},
        {{"tiles", "--format", "sim", sheet.string()}, 64,
         "tessaroll-cli: --format: 'sim' is no layout of tile sheets; give xp, 2k, vx, mv or auto\n..."},
        {{"tiles"}, 64, "tessaroll-cli: tiles needs INPUT: tile sheets\n..."},
        {{"convert", "--frame-ms", "200", sheet.string()}, 64,
         "tessaroll-cli: --frame-ms is for the animated tiles that --animate writes; give --animate too\n..."},
        {{"convert", "--animate", "--speed", "5", "--frame-ms", "200", sheet.string()}, 64,
         "tessaroll-cli: --speed and --frame-ms both give the time of a frame; give one of them\n..."},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = c.args;
        // Goes in right after the command, which works for a bare "tiles" as well and leaves the
        // last argument, used as the label below, in place.
        args.insert(args.begin() + 1, {"--output-dir", path("out").string()});
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, c.status) << c.args.back();
        if (c.err.ends_with("...")) {
            // Drops the three dots and compares only as many characters as remain. An error text
            // shorter than that is unequal and fails.
            const std::string start = c.err.substr(0, c.err.size() - 3);
            EXPECT_EQ(outcome.err.substr(0, start.size()), start) << outcome.err;
        } else {
            EXPECT_EQ(outcome.err, c.err);
        }
        EXPECT_EQ(outcome.out, "");
        // Either state of the folder is accepted, absent or empty; what counts is that a refused
        // run leaves no file in it.
        EXPECT_TRUE(!fs::exists(path("out")) || entries(path("out")).empty()) << c.args.back();
    }
}

// A target that is there refuses the whole picture, and only it, unless --force.
TEST_F(CliTiles, AnExistingTargetRefusesTheWholePicture)
{
    const fs::path chip = picture("chip.png", 480, 256);
    const fs::path sheet = picture("sheet.png", 512, 512);
    const fs::path out = folder("out");
    // Only one of the chipset's 56 targets exists, and it is not the first one listed, so the
    // refusal must cover files whose own names are free.
    writeText(out / "autotiles_chip-f20.tst", "kept");
    const Outcome refused = run({"tiles", "--output-dir", out.string(), chip.string(), sheet.string()});
    EXPECT_EQ(refused.status, 3);
    EXPECT_EQ(refused.err, chip.string() + ": " + (out / "autotiles_chip-f20.tst").string()
                               + " exists; use --force to replace it\n");
    // The second picture is still converted and is the only one listed, although the run as a
    // whole ends with status 3.
    EXPECT_EQ(refused.out, (out / "tiles_sheet.tst").string() + "\n");
    EXPECT_EQ(entries(out), (std::vector<std::string>{"autotiles_chip-f20.tst", "tiles_sheet.tst"}));
    EXPECT_EQ(readText(out / "autotiles_chip-f20.tst"), "kept");

    const Outcome forced = run({"tiles", "--force", "--quiet", "--output-dir", out.string(), chip.string(), sheet.string()});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.out, "");
    // Six files of tiles, three autotile sets and 47 animated variants for the chipset, and one
    // tileset for the sheet.
    EXPECT_EQ(entries(out).size(), 6u + 3 + 47 + 1);
    // The old text gave way to a real tileset: 6 + 54 * 3072 = 165894 bytes, a header and 54
    // records.
    EXPECT_EQ(readText(out / "autotiles_chip-f20.tst").size(), 165894u);
}

// A file of a chipset's rest that cannot be put in place leaves none of its 56 files, and a file put
// in place before it is taken away again; the next picture is written.
TEST_F(CliTiles, AFailureLeavesNothingOfThePicture)
{
    const fs::path chip = picture("chip.png", 480, 256);
    const fs::path sheet = picture("sheet.png", 256, 32);
    const fs::path out = folder("out");
    // The two named files are the second and the last of the chipset's output list, so there are
    // files both before and after the first fault's, and nearly the whole set before the second's.
    for (const std::string &fault : {std::string("put=tiles_chip-upper.tst"), std::string("put=autotiles_chip-f19-52.tan"),
                                     std::string("create-after-30")}) {
        SCOPED_TRACE(fault);
        RunOptions options;
        options.faults = {fault};
        // The rounds share one folder, and the sheet's tileset from an earlier round is still
        // there, so --force keeps that from being a refusal of its own.
        const Outcome outcome = run({"tiles", "--force", "--output-dir", out.string(), chip.string(), sheet.string()}, options);
        EXPECT_EQ(outcome.status, 3);
        EXPECT_NE(outcome.err.find("nothing of " + chip.string() + " was written"), std::string::npos) << outcome.err;
        // The output is compared only for faults tied to a file of the chipset, which do not touch
        // the sheet; the third fault names no file.
        if (fault.starts_with("put=")) {
            EXPECT_EQ(outcome.out, (out / "tiles_sheet.tst").string() + "\n");
        }
        // Looks at the folder itself and not at what the program reported, so a leftover under any
        // name containing "chip" is found.
        for (const std::string &entry : entries(out))
            EXPECT_EQ(entry.find("chip"), std::string::npos) << entry;
    }
}

// A frame time that no speed and repetition give is warned of once a run, with the time it gives;
// on a sheet that does not animate the timing options do nothing.
TEST_F(CliTiles, FrameTimesAndSheetsThatDoNotAnimate)
{
    const fs::path first = picture("first.png", 480, 256);
    const fs::path second = picture("second.png", 480, 256);
    const Outcome warned = run({"tiles", "--quiet", "--frame-ms", "123", first.string(), second.string()});
    EXPECT_EQ(warned.status, 0);
    // 1000 / 123 is about 8.1, and speed 8 gives 125 ms. The exact match also shows that two
    // pictures bring one warning and that --quiet does not silence it.
    EXPECT_EQ(warned.err, "tessaroll-cli: --frame-ms 123: each frame is shown for 125 ms\n");
    const Outcome fast = run({"tiles", "--quiet", "--force", "--frame-ms", "7", first.string()});
    // The nearest speed to 1000 / 7 is 143, which gives 6.993 ms, shown with two decimals.
    EXPECT_EQ(fast.err, "tessaroll-cli: --frame-ms 7: each frame is shown for 6.99 ms\n");
    // Speed 6: 166.666... ms, rounded to the nearest hundredth, not cut.
    const Outcome rounded = run({"tiles", "--quiet", "--force", "--frame-ms", "167", first.string()});
    EXPECT_EQ(rounded.err, "tessaroll-cli: --frame-ms 167: each frame is shown for 166.67 ms\n");

    const fs::path sheet = picture("sheet.png", 256, 64);
    const Outcome plain = run({"tiles", sheet.string()});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // Written without timing options, this is the reference for the runs below.
    const std::string written = readText(path("tiles_sheet.tst"));
    for (const std::vector<std::string> &options : {std::vector<std::string>{"--speed", "9", "--cycle", "loop"},
                                                    std::vector<std::string>{"--frame-ms", "400"}}) {
        // Both rounds write to the same folder, so the second needs --force to replace the file of
        // the first.
        std::vector<std::string> args{"tiles", "--force", "--output-dir", folder("timed").string()};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(sheet.string());
        const Outcome timed = run(args);
        EXPECT_EQ(timed.status, 0) << timed.err;
        // One line of output means that no animated tile was written beside the tileset.
        EXPECT_EQ(timed.out, (path("timed") / "tiles_sheet.tst").string() + "\n");
        EXPECT_EQ(readText(path("timed") / "tiles_sheet.tst"), written);
    }

    // convert takes --frame-ms with --animate: two XP frames shown 400 ms each.
    const fs::path xp = picture("xp.png", 192, 128);
    // 400 ms is again speed 5 with each frame named twice, here through convert's own file names.
    const Outcome converted = run({"convert", "--animate", "--quiet", "--frame-ms", "400", xp.string()});
    ASSERT_EQ(converted.status, 0) << converted.err;
    const std::string bytes = readText(path("autotiles_xp-f1-01.tan"));
    const AnimatedTileContents tan =
        decodeAnimatedTile(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
    EXPECT_EQ(tan.speed, 5u);
    EXPECT_EQ(tan.references, (std::vector<std::string>{"autotiles_xp-f1.tst1", "autotiles_xp-f1.tst1",
                                                        "autotiles_xp-f2.tst1", "autotiles_xp-f2.tst1"}));
}

// inspect and render take a tileset of any count: records numbered from 1, 8 tiles to a row.
TEST_F(CliTiles, InspectAndRenderAnyCount)
{
    Raster art = placeColoured(256, 64, 32);
    // Painted over after the places are filled in, to give inspect exactly one blank record to
    // report.
    art.fill(96, 0, 128, 32, BlankColour);   // tile 3, record 4
    const fs::path sheet = picture("sheet.png", art);
    ASSERT_EQ(run({"tiles", sheet.string()}).status, 0);
    const fs::path tst = path("tiles_sheet.tst");
    const Outcome inspected = run({"inspect", tst.string()});
    EXPECT_EQ(inspected.status, 0);
    EXPECT_EQ(inspected.out, tst.string() + ": a tk3 tileset of 16 tiles; blank records (numbered from 1): 4\n");

    const Outcome rendered = run({"render", tst.string(), "-o", path("sheet-back.png").string()});
    EXPECT_EQ(rendered.status, 0) << rendered.err;
    const QImage back(QString::fromStdString(path("sheet-back.png").string()));
    ASSERT_EQ(back.width(), 256);
    ASSERT_EQ(back.height(), 64);
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            wrong += back.pixel(x, y) != qRgb(art.pixel(x, y).r, art.pixel(x, y).g, art.pixel(x, y).b);
    EXPECT_EQ(wrong, 0);

    const fs::path chip = picture("chip.png", 480, 256);
    ASSERT_EQ(run({"tiles", "--quiet", chip.string()}).status, 0);
    const Outcome animated = run({"render", path("tiles_chip-animated.tst").string(), "-o", path("animated.png").string()});
    EXPECT_EQ(animated.status, 0) << animated.err;
    const QImage twelve(QString::fromStdString(path("animated.png").string()));
    EXPECT_EQ(twelve.width(), 256);
    // Twelve records at 8 to a row fill one row and half of a second, so the picture is two rows
    // high.
    EXPECT_EQ(twelve.height(), 64);
    // The cells past the last record are blank.
    EXPECT_EQ(twelve.pixel(4 * 32 + 5, 32 + 5), qRgb(0, 1, 2));
}

} // namespace
} // namespace tessaroll::clitest
