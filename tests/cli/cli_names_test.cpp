// What an input's name means for the files named after it: cut at its first '.', refused when empty
// or holding a control character, warned of when a Windows folder cannot hold it, and spelt in
// Windows-1252 in the references of animated tiles, as the RPG Toolkit reads them.
#include "cli_support.h"

#include "tileset/animated_tile.h"
#include "tileset/tile_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaroll::clitest {
namespace {

using CliNames = CliFixture;

TEST_F(CliNames, NamesAreCheckedBeforeFilesAreNamedAfterThem)
{
    struct Case {
        std::string name;          // of the input, bytes
        int width;                 // 128 high
        int status;
        std::string shown;         // the name as messages show it
        std::string message;       // after "<shown>: ", empty for none
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {"my.water.png", 384, 0, "my.water.png", "its files are named autotiles_my-…, after the name up to its first '.'",
         {"autotiles_my-f1.tst", "autotiles_my-f2.tst", "autotiles_my-f3.tst", "autotiles_my-f4.tst"}},
        {"one.more.png", 96, 0, "one.more.png", "its files are named autotiles_one.tst, after the name up to its first '.'",
         {"autotiles_one.tst"}},
        {"grass.png", 96, 0, "grass.png", "", {"autotiles_grass.tst"}},
        {".x.png", 96, 1, ".x.png", "the name before its first '.' is empty", {}},
        {"a\tb.png", 96, 1, "a\\tb.png",
         "its name holds a control character (\\t), which would break the listing of its files and every reference "
         "to them",
         {}},
        {"line\nbreak.png", 96, 1, "line\\nbreak.png",
         "its name holds a control character (\\n), which would break the listing of its files and every reference "
         "to them",
         {}},
        {"esc\x1b[2J.png", 96, 1, "esc\\x1b[2J.png",
         "its name holds a control character (\\x1b), which would break the listing of its files and every "
         "reference to them",
         {}},
        {"del\x7f.png", 96, 1, "del\\x7f.png",
         "its name holds a control character (\\x7f), which would break the listing of its files and every "
         "reference to them",
         {}},
        {"wh*t?.png", 96, 0, "wh*t?.png",
         "its name holds * ?, which a Windows folder cannot hold: the RPG Toolkit, which runs on Windows, cannot "
         "take its files",
         {"autotiles_wh*t?.tst"}},
        // A colon and a backslash are no separators here: the name is kept whole, and warned of.
        {"a:b.png", 96, 0, "a:b.png",
         "its name holds :, which a Windows folder cannot hold: the RPG Toolkit, which runs on Windows, cannot take "
         "its files",
         {"autotiles_a:b.tst"}},
        {"c\\d:e.png", 96, 0, "c\\d:e.png",
         "its name holds \\ :, which a Windows folder cannot hold: the RPG Toolkit, which runs on Windows, cannot "
         "take its files",
         {"autotiles_c\\d:e.tst"}},
    };
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        const fs::path out = folder("out" + std::to_string(serial++));
        const fs::path input = picture(c.name, c.width, 128);
        const Outcome outcome = run({"convert", "--output-dir", out.string(), input.string()});
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        const std::string shownInput = (root() / c.shown).string();
        EXPECT_EQ(outcome.err, c.message.empty() ? std::string() : shownInput + ": " + c.message + "\n");
        std::vector<std::string> listed;
        for (const std::string &name : c.written)
            listed.push_back((out / name).string());
        EXPECT_EQ(lines(outcome.out), listed);
        EXPECT_EQ(entries(out), c.written);
    }

    // -o names its file itself: nothing is named after the input.
    const fs::path hidden = picture(".x.png", 96, 128);
    const Outcome outcome = run({"convert", "-o", path("x.tst").string(), hidden.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
}

TEST_F(CliNames, AnimatedTilesNameTheirTilesetsInWindows1252)
{
    struct Case {
        std::string base;          // UTF-8
        std::string reference;     // the bytes of frame 1 of variant 8
        std::string warning;       // after "<input>: "
    };
    const Case cases[] = {
        {"caf\xc3\xa9", "autotiles_caf\xe9-f1.tst10", ""},
        {"\xe2\x82\xac", "autotiles_\x80-f1.tst10", ""},
        {"\xe6\xb0\xb4", "autotiles_\xe6\xb0\xb4-f1.tst10",
         "its name holds \xe6\xb0\xb4, which Windows-1252 lacks: the RPG Toolkit cannot find the tiles its animated "
         "tiles name"},
        {"water", "autotiles_water-f1.tst10", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        const fs::path out = folder("out-" + c.base);
        const fs::path input = picture(c.base + ".png", 192, 128);
        const Outcome outcome = run({"convert", "--animate", "--output-dir", out.string(), input.string()});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, c.warning.empty() ? std::string() : input.string() + ": " + c.warning + "\n");
        // The files themselves keep the name's own bytes.
        const fs::path tan = out / ("autotiles_" + c.base + "-f1-10.tan");
        const std::string bytes = readText(tan);
        const AnimatedTileContents contents =
            decodeAnimatedTile({reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()});
        ASSERT_TRUE(contents.valid) << contents.problemText;
        EXPECT_EQ(contents.references.at(0), c.reference);
        // inspect finds the tileset each reference names.
        const Outcome inspected = run({"inspect", tan.string()});
        EXPECT_EQ(inspected.status, 0) << inspected.out;
    }
}

TEST_F(CliNames, TheAnimatedTilesOfAChipsetNameTheirTilesetInWindows1252)
{
    const fs::path out = folder("out");
    const fs::path input = picture("caf\xc3\xa9.png", 480, 256);
    const Outcome outcome = run({"tiles", "--quiet", "--output-dir", out.string(), input.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (int animation = 1; animation <= 3; ++animation) {
        SCOPED_TRACE(animation);
        const std::string bytes = readText(out / ("tiles_caf\xc3\xa9-animated-" + std::to_string(animation) + ".tan"));
        const AnimatedTileContents contents =
            decodeAnimatedTile({reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()});
        ASSERT_TRUE(contents.valid) << contents.problemText;
        ASSERT_FALSE(contents.references.empty());
        for (const std::string &reference : contents.references)
            EXPECT_EQ(reference.rfind("tiles_caf\xe9-animated.tst", 0), 0u) << reference;
        // Each animation's four frames are tiles 4 k + 1 to 4 k + 4 of the animated tileset.
        EXPECT_EQ(contents.references.front(), "tiles_caf\xe9-animated.tst" + std::to_string(4 * animation - 3));
    }
}

} // namespace
} // namespace tessaroll::clitest
