/*
 * Writes small RPG Maker data files in Ruby's Marshal format and lays them out as project folders
 * on disk. The write functions append one value to a MarshalWriter given by the caller; the file
 * functions run them on a new writer and return the bytes. An object or array is announced with a
 * count, and exactly that many members must follow, because the stream has no end mark for them.
 * So adding or dropping an instance variable also means changing the number passed to object().
 * The project functions combine these byte vectors with a project file, and marshalSeeds collects
 * them with a hand-built stream of values.
 */
#include "rgss_files.h"

#include "support/files.h"

#include <cstring>
#include <filesystem>
#include <limits>

namespace tessaroll::test {

namespace {

// Appends a user-dumped Table. The cells run x first, then y, then z, so callers pass exactly
// xSize * ySize * zSize of them; a one-dimensional table passes 1 for the last two sizes.
void table(MarshalWriter &out, int xSize, int ySize, int zSize, const std::vector<std::uint16_t> &cells)
{
    out.userData("Table", tableData(xSize, ySize, zSize, cells));
}

// RGSS's Tone and Color dump four little-endian doubles.
std::string fourDoubles(double a, double b, double c, double d)
{
    // Each double is copied as its 8 raw bytes, so the result is 32 bytes long, in argument order.
    std::string bytes;
    for (const double value : {a, b, c, d}) {
        char raw[8];
        std::memcpy(raw, &value, 8);
        bytes.append(raw, 8);
    }
    return bytes;
}

// Appends the value for an instance variable whose symbol the caller has just written. XP has one
// class for all sounds, so className matters for VX Ace alone.
void audio(MarshalWriter &out, Maker maker, const char *className, int volume)
{
    out.object(maker == Maker::Xp ? "RPG::AudioFile" : className, 3);
    out.symbol("@name").string("", textOf(maker));
    out.symbol("@volume").integer(volume);
    out.symbol("@pitch").integer(100);
}

// An event with one page that changes the screen's tone, as maps hold them.
void event(MarshalWriter &out, Maker maker, int id)
{
    // The five variables are @id to @pages. The counts nest: the page's 2, the list's 2 commands
    // and each command's 3 variables must all be complete before the caller writes its next value.
    out.object("RPG::Event", 5);
    out.symbol("@id").integer(id);
    out.symbol("@name").string("EV" + std::to_string(id), textOf(maker));
    // Alternates between columns: event 1 stands at x 1, event 2 at x 0, event 3 at x 1 again. A
    // map therefore needs a width of at least 2 to hold event 1.
    out.symbol("@x").integer(id % 2);
    out.symbol("@y").integer(0);
    out.symbol("@pages").array(1);
    out.object("RPG::Event::Page", 2);
    out.symbol("@trigger").integer(0);
    out.symbol("@list").array(2);
    out.object("RPG::EventCommand", 3);
    out.symbol("@code").integer(223);
    out.symbol("@indent").integer(0);
    // Two parameters follow: the tone as a user-dumped value, then the integer 20.
    out.symbol("@parameters").array(2);
    out.userData("Tone", fourDoubles(-68.0, -68.0, 0.0, 0.0));
    out.integer(20);
    // The second of the list's two commands, with code 0 and no parameters.
    out.object("RPG::EventCommand", 3);
    out.symbol("@code").integer(0);
    out.symbol("@indent").integer(0);
    out.symbol("@parameters").array(0);
}

// Takes a pointer and a count so that XP's array of 7 names and VX Ace's array of 9 can share it.
void tilesetNames(MarshalWriter &out, Maker maker, const std::string *names, std::size_t count)
{
    out.array(count);
    for (std::size_t i = 0; i < count; ++i)
        out.string(names[i], textOf(maker));
}

// Runs `write` on a new MarshalWriter, so object numbering starts afresh and links in one file
// can't refer to objects of another.
std::vector<std::uint8_t> written(const auto &write)
{
    MarshalWriter out;
    write(out);
    return out.bytes();
}

} // namespace

MarshalWriter::Text textOf(Maker maker) { return maker == Maker::Xp ? MarshalWriter::Text::Plain : MarshalWriter::Text::Utf8; }

// Appends one RPG::Map. The two makers differ in the set of variables and in the layer count, so
// map.data must hold width * height * 3 cells for XP and width * height * 4 for VX Ace.
void writeMap(MarshalWriter &out, Maker maker, const MapSpec &map)
{
    const int layers = maker == Maker::Xp ? 3 : 4;
    const auto text = textOf(maker);
    // Shared by both branches, which each count @events among their variables and write it last.
    // The hash holds pairs, so 2 events mean hash(2) followed by four values: 1, event 1, 2, event
    // 2.
    const auto writeEvents = [&] {
        out.symbol("@events").hash(std::size_t(map.events));
        for (int id = 1; id <= map.events; ++id) {
            out.integer(id);
            event(out, maker, id);
        }
    };
    if (maker == Maker::Xp) {
        // The 11 variables are those written down to @events; an audio object counts as the value
        // of its @bgm or @bgs, not as variables of the map.
        out.object("RPG::Map", 11);
        out.symbol("@tileset_id").integer(map.tilesetId);
        out.symbol("@width").integer(map.width);
        out.symbol("@height").integer(map.height);
        out.symbol("@autoplay_bgm").boolean(true);
        out.symbol("@bgm");
        audio(out, maker, "RPG::BGM", 100);
        out.symbol("@autoplay_bgs").boolean(false);
        out.symbol("@bgs");
        audio(out, maker, "RPG::BGS", 80);
        out.symbol("@encounter_list").array(0);
        out.symbol("@encounter_step").integer(30);
        out.symbol("@data");
        table(out, map.width, map.height, layers, map.data);
        writeEvents();
        return;
    }
    out.object("RPG::Map", 24);
    // Taken just before the string is written, so the number of objects so far is the index the
    // string will get. In a map file of its own the map is object 0 and this string object 1.
    // Writing another object between these two lines would make @note link to that one instead.
    const int displayName = out.objectCount();
    out.symbol("@display_name").string("Village", text);
    out.symbol("@tileset_id").integer(map.tilesetId);
    out.symbol("@width").integer(map.width);
    out.symbol("@height").integer(map.height);
    out.symbol("@scroll_type").integer(map.scrollType);
    out.symbol("@specify_battleback").boolean(false);
    out.symbol("@battleback_floor_name").string("", text);
    out.symbol("@battleback_wall_name").string("", text);
    out.symbol("@autoplay_bgm").boolean(false);
    out.symbol("@bgm");
    audio(out, maker, "RPG::BGM", 100);
    out.symbol("@autoplay_bgs").boolean(false);
    out.symbol("@bgs");
    audio(out, maker, "RPG::BGS", 80);
    out.symbol("@disable_dashing").boolean(false);
    out.symbol("@encounter_list").array(0);
    out.symbol("@encounter_step").integer(30);
    out.symbol("@parallax_name").string(map.parallaxName, text);
    out.symbol("@parallax_loop_x").boolean(false);
    out.symbol("@parallax_loop_y").boolean(true);
    out.symbol("@parallax_sx").integer(0);
    out.symbol("@parallax_sy").integer(-2);
    out.symbol("@parallax_show").boolean(false);
    // The same string object again, as Ruby writes a value it has written before.
    out.symbol("@note").link(displayName);
    out.symbol("@data");
    table(out, map.width, map.height, layers, map.data);
    writeEvents();
}

// Appends a hash from map id to RPG::MapInfo. The id stands in the key alone, not among the
// object's 6 variables.
void writeMapInfos(MarshalWriter &out, Maker maker, const std::vector<MapInfoSpec> &infos)
{
    out.hash(infos.size());
    for (const MapInfoSpec &info : infos) {
        out.integer(info.id);
        out.object("RPG::MapInfo", 6);
        out.symbol("@name").string(info.name, textOf(maker));
        out.symbol("@parent_id").integer(info.parentId);
        out.symbol("@order").integer(info.order);
        // Gives both values across a list: id 1 is written as false, id 2 as true.
        out.symbol("@expanded").boolean(info.id % 2 == 0);
        out.symbol("@scroll_x").integer(320);
        out.symbol("@scroll_y").integer(240);
    }
}

void writeXpTilesets(MarshalWriter &out, const std::vector<XpTilesetSpec> &tilesets)
{
    // The nil fills index 0 so that a tileset's index equals its id; hence the + 1 here and in
    // @id. One tileset gives an array of 2.
    out.array(tilesets.size() + 1).nil();
    for (std::size_t i = 0; i < tilesets.size(); ++i) {
        const XpTilesetSpec &tileset = tilesets[i];
        out.object("RPG::Tileset", 10);
        out.symbol("@id").integer(int(i) + 1);
        out.symbol("@name").string(tileset.name);
        out.symbol("@tileset_name").string(tileset.tilesetName);
        out.symbol("@autotile_names");
        tilesetNames(out, Maker::Xp, tileset.autotileNames.data(), tileset.autotileNames.size());
        out.symbol("@panorama_name").string(tileset.panoramaName);
        out.symbol("@fog_name").string(tileset.fogName);
        out.symbol("@fog_opacity").integer(64);
        out.symbol("@passages");
        // Each table takes its width from its own vector, so a test can give passages and
        // priorities different lengths.
        table(out, int(tileset.passages.size()), 1, 1, tileset.passages);
        out.symbol("@priorities");
        table(out, int(tileset.priorities.size()), 1, 1, tileset.priorities);
        out.symbol("@terrain_tags");
        const std::vector<std::uint16_t> tags = tileset.terrainTags.empty()
                                                    ? std::vector<std::uint16_t>(tileset.passages.size())
                                                    : tileset.terrainTags;
        table(out, int(tags.size()), 1, 1, tags);
    }
}

void writeVxAceTilesets(MarshalWriter &out, const std::vector<VxAceTilesetSpec> &tilesets)
{
    out.array(tilesets.size() + 1).nil();
    for (std::size_t i = 0; i < tilesets.size(); ++i) {
        const VxAceTilesetSpec &tileset = tilesets[i];
        // Six variables, with @flags in the place of XP's separate passages, priorities and
        // terrain tags.
        out.object("RPG::Tileset", 6);
        out.symbol("@id").integer(int(i) + 1);
        out.symbol("@mode").integer(tileset.mode);
        out.symbol("@name").string(tileset.name, MarshalWriter::Text::Utf8);
        out.symbol("@tileset_names");
        tilesetNames(out, Maker::VxAce, tileset.tilesetNames.data(), tileset.tilesetNames.size());
        out.symbol("@flags");
        table(out, int(tileset.flags.size()), 1, 1, tileset.flags);
        out.symbol("@note").string("", MarshalWriter::Text::Utf8);
    }
}

void writeSystem(MarshalWriter &out, Maker maker, int startMapId, int startX, int startY)
{
    out.object("RPG::System", 6);
    // XP draws its magic number at random from a range wider than a Fixnum's.
    out.symbol("@magic_number").integer(maker == Maker::Xp ? 5'000'000'000 : 0);
    out.symbol("@party_members").array(1).integer(1);
    // Two elements: nil at index 0, then an empty name for switch 1.
    out.symbol("@switches").array(2).nil().string("", textOf(maker));
    out.symbol("@start_map_id").integer(startMapId);
    out.symbol("@start_x").integer(startX);
    out.symbol("@start_y").integer(startY);
}

std::vector<std::uint8_t> mapFile(Maker maker, const MapSpec &map)
{
    return written([&](MarshalWriter &out) { writeMap(out, maker, map); });
}

std::vector<std::uint8_t> mapInfosFile(Maker maker, const std::vector<MapInfoSpec> &infos)
{
    return written([&](MarshalWriter &out) { writeMapInfos(out, maker, infos); });
}

std::vector<std::uint8_t> xpTilesetsFile(const std::vector<XpTilesetSpec> &tilesets)
{
    return written([&](MarshalWriter &out) { writeXpTilesets(out, tilesets); });
}

std::vector<std::uint8_t> vxAceTilesetsFile(const std::vector<VxAceTilesetSpec> &tilesets)
{
    return written([&](MarshalWriter &out) { writeVxAceTilesets(out, tilesets); });
}

std::vector<std::uint8_t> systemFile(Maker maker, int startMapId, int startX, int startY)
{
    return written([&](MarshalWriter &out) { writeSystem(out, maker, startMapId, startX, startY); });
}

namespace {

// Writes the folder for either maker. The tilesets arrive already serialized because the two
// makers' specs are different types. Map id 1 is fixed in three places that have to agree: the
// MapInfos key, the name Map001 and the start map in System.
void writeProject(const std::string &folder, Maker maker, const MapSpec &map, const std::vector<std::uint8_t> &tilesets)
{
    const std::string extension = maker == Maker::Xp ? ".rxdata" : ".rvdata2";
    // Creates `folder` too if it is absent, and must come before the files that go into Data.
    std::filesystem::create_directories(folder + "/Data");
    writeText(folder + (maker == Maker::Xp ? "/Game.rxproj" : "/Game.rvproj2"), maker == Maker::Xp ? "RPGXP 1.05" : "RPGVXAce 1.00");
    writeFile(folder + "/Data/MapInfos" + extension, mapInfosFile(maker, {{1, "Village", 0, 1}}));
    writeFile(folder + "/Data/Map001" + extension, mapFile(maker, map));
    writeFile(folder + "/Data/Tilesets" + extension, tilesets);
    writeFile(folder + "/Data/System" + extension, systemFile(maker, 1, 0, 0));
}

} // namespace

void writeXpProject(const std::string &folder, const MapSpec &map, const XpTilesetSpec &tileset)
{
    // The single tileset gets id 1, so map.tilesetId must be 1 to refer to it.
    writeProject(folder, Maker::Xp, map, xpTilesetsFile({tileset}));
}

void writeVxAceProject(const std::string &folder, const MapSpec &map, const VxAceTilesetSpec &tileset)
{
    writeProject(folder, Maker::VxAce, map, vxAceTilesetsFile({tileset}));
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> marshalSeeds()
{
    MapSpec xpMap{1, 3, 2, {}, 2, 0, ""};
    // 3 x 2 cells in 3 layers make 18 values, six to a layer. The last, 391, lies at (2, 1) on the
    // top layer and is the highest id the default tables of 392 entries cover.
    xpMap.data = {384, 385, 48, 0, 95, 386, 0, 0, 0, 389, 390, 0, 0, 0, 0, 0, 0, 391};
    MapSpec aceMap{1, 2, 2, {}, 1, 3, "Sky"};
    // 2 x 2 cells in 4 layers make 16 values; the last four belong to the shadow and region layer.
    aceMap.data = {2816, 2864, 1, 1536, 0, 0, 16, 0, 0, 0, 0, 0, 5, 0x0102, 0, 0x0f00};
    const MarshalWriter values = [] {
        MarshalWriter out;
        // Nine elements follow, down to the link; each statement below adds one.
        out.array(9);
        // The numbers sit at the limits of Marshal's integer encoding: -123 to 122 fit in a single
        // byte, while 123 and -124 need a length byte first. The last two are the ends of the
        // 31-bit Fixnum range.
        out.array(12).nil().boolean(true).boolean(false).fixnum(0).fixnum(122).fixnum(-123).fixnum(123).fixnum(-124)
            .fixnum(-256).fixnum(65536).fixnum((1 << 30) - 1).fixnum(-(1 << 30));
        // The third Bignum is spelled out by hand: type and sign, then its length in 16-bit units,
        // so 10 stands for the 20 bytes that follow. At 160 bits it is wider than any built-in
        // integer.
        out.array(3).bignum(5'000'000'000).bignum(-5'000'000'000).raw("l+").longNumber(10).raw(std::string(20, '\x7f'));
        // The NaN is written raw: in Marshal a small positive length is stored plus 5, so the byte
        // 8 announces the three characters of "nan".
        out.array(4).floating(1.5).floating(-0.25).floating(std::numeric_limits<double>::infinity()).raw("f\x08").raw("nan");
        out.array(4).string("xp").string("\xe6\x9d\x91", MarshalWriter::Text::Utf8).string("a", MarshalWriter::Text::UsAscii)
            .string("\x82\xa0", MarshalWriter::Text::Named);
        // The second "a" repeats a symbol, which Marshal stores as a reference to the first.
        out.array(3).symbol("a").symbol("b").symbol("a");
        // One pair, 1 to "one", and after the pairs the default value 0, which the pair count
        // leaves out.
        out.hashWithDefault(1).integer(1).string("one").integer(0);
        out.object("Point", 2).symbol("@x").integer(1).symbol("@y").integer(2);
        out.userData("Color", fourDoubles(255.0, 0.0, 0.0, 128.0));
        // Objects are numbered from 0 as they begin: the outer array is 0, so 1 is the array of 12
        // values above.
        out.link(1);
        return out;
    }();
    return {
        {"xp-map.rxdata", mapFile(Maker::Xp, xpMap)},
        {"xp-mapinfos.rxdata", mapInfosFile(Maker::Xp, {{1, "Village", 0, 1}, {2, "Inn", 1, 2}})},
        {"xp-tilesets.rxdata", xpTilesetsFile({XpTilesetSpec{}})},
        {"xp-system.rxdata", systemFile(Maker::Xp, 1, 3, 4)},
        {"vxace-map.rvdata2", mapFile(Maker::VxAce, aceMap)},
        {"vxace-mapinfos.rvdata2", mapInfosFile(Maker::VxAce, {{1, "Field", 0, 1}})},
        {"vxace-tilesets.rvdata2", vxAceTilesetsFile({VxAceTilesetSpec{}})},
        {"vxace-system.rvdata2", systemFile(Maker::VxAce, 1, 5, 6)},
        {"values.marshal", values.bytes()},
    };
}

} // namespace tessaroll::test
