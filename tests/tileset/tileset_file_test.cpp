/*
 * Checks the bytes of tilesets, how they reach the disk and how they are read back. The file tests
 * encode a sheet into one buffer, hand it to AtomicFile inside the fixture's temporary folder, and
 * then look at the target, and where a write must fail also at the folder's listing, so that a
 * stray temporary is noticed. The reader is given good files, patched copies of one and records
 * built by hand. The last tests stay in memory and hold encodeTiles to the layout that
 * encodeTileset gives.
 */
#include "tileset/tile_sheet.h"
#include "tileset/tileset_file.h"

#include "platform/files/atomic_file.h"
#include "platform/files/file_identity.h"
#include "platform/platform_error.h"
#include "support/files.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <stdexcept>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

// The cast matters where char is signed: a byte such as 0xff would otherwise read as -1 and not as
// 255.
std::uint8_t byteAt(const QByteArray &bytes, qint64 offset) { return std::uint8_t(bytes[offset]); }

Rgb pixelAt(const QByteArray &bytes, qint64 offset)
{
    return {byteAt(bytes, offset), byteAt(bytes, offset + 1), byteAt(bytes, offset + 2)};
}

// A sheet's tileset, written as the programs write one file.
void writeTileset(const Raster &sheet, const std::string &path, Replace replace = Replace::Existing,
                  const FileIdentities &inputs = {})
{
    TilesetBytes bytes;
    encodeTileset(sheet, bytes);
    AtomicFile(path, inputs).write(bytes, replace);
}

// The message of the PlatformError that `action` throws, or "no error".
template <typename F>
std::string errorOf(F action)
{
    // Only PlatformError is caught. Any other exception leaves this function and fails the test
    // that called it.
    try {
        action();
    } catch (const PlatformError &error) {
        return error.what();
    }
    return "no error";
}

// Each test gets its own folder, removed with its contents when the fixture is destroyed, so no
// test sees another's files.
class TilesetFile : public ::testing::Test {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    static std::string local(const QString &name) { return name.toStdString(); }
    // System adds pipes, devices and broken links to the listing, and Hidden adds names that start
    // with a dot; without them a leftover could go unseen. The names come sorted, so they can be
    // compared with a fixed list.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden); }

    QTemporaryDir dir;
    Raster sheet = uniquePicture(SheetWidth, SheetHeight);
};

TEST_F(TilesetFile, HeaderAndRecordsColumnByColumn)
{
    writeTileset(sheet, local(path("a.tst")));
    const QByteArray bytes = fileBytes(path("a.tst"));
    // A header of 6 bytes and 54 records of 32 * 32 * 3 = 3072 bytes: 6 + 165888 = 165894.
    ASSERT_EQ(bytes.size(), 165894);
    // Three 16-bit words, low byte first: version 20 (0x14), tile count 54 (0x36) and type 1.
    EXPECT_EQ(bytes.left(6), QByteArray::fromHex("140036000100"));

    struct Case {
        int x, y;
        qint64 offset;
    };
    // One pixel down is 3 bytes on, one pixel right is a column of 96 bytes on, and the next cell
    // is 3072 bytes on. The last case is cell 5 * 9 + 8 = 53, at 6 + 53 * 3072 = 162822.
    for (const Case c : {Case{0, 0, 6}, Case{0, 1, 9}, Case{1, 0, 102}, Case{32, 0, 3078},
                         Case{256, 0, 6 + 8 * 3072}, Case{0, 32, 6 + 9 * 3072}, Case{256, 160, 162822}}) {
        EXPECT_EQ(pixelAt(bytes, c.offset), sheet.pixel(c.x, c.y)) << c.x << ", " << c.y;
    }
    // Mismatches are counted, not expected one by one, so a wrong layout gives one failure and not
    // up to 55296.
    int wrong = 0;
    for (int t = 0; t < 54; ++t)
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y)
                wrong += !(pixelAt(bytes, 6 + 3072 * t + 96 * x + 3 * y) == sheet.pixel(32 * (t % 9) + x, 32 * (t / 9) + y));
    EXPECT_EQ(wrong, 0);
}

TEST_F(TilesetFile, BlankSheetGivesTheBlankTriplesThroughout)
{
    Raster blank = newTileSheet();
    blank.fill(0, 0, SheetWidth, SheetHeight, BlankColour);
    writeTileset(blank, local(path("blank.tst")));
    QByteArray expected = QByteArray::fromHex("140036000100");
    for (int i = 0; i < 54 * 1024; ++i)
        expected += QByteArray::fromHex("000102");
    EXPECT_EQ(fileBytes(path("blank.tst")), expected);
}

TEST_F(TilesetFile, ReplacesALongerFileAndALinkAsAName)
{
    // The old file is longer than a tileset, so writing over it without cutting it short would
    // leave 234106 bytes of 0xaa at the end.
    writeFile(path("old.tst"), QByteArray(400000, '\xaa'));
    writeTileset(sheet, local(path("old.tst")));
    writeTileset(sheet, local(path("fresh.tst")));
    const QByteArray written = fileBytes(path("old.tst"));
    EXPECT_EQ(written.size(), 165894);
    EXPECT_EQ(written, fileBytes(path("fresh.tst"))) << "nothing of the old content remains";

    // A link gives way to the tileset; the file it names is as it was.
    writeFile(path("real.tst"), QByteArray(10, 'x'));
    // Writing through the link would keep it a link and change real.tst; the checks below rule out
    // both.
    ASSERT_TRUE(QFile::link(path("real.tst"), path("link.tst")));
    writeTileset(sheet, local(path("link.tst")));
    EXPECT_FALSE(QFileInfo(path("link.tst")).isSymLink());
    EXPECT_EQ(fileBytes(path("link.tst")), written);
    EXPECT_EQ(fileBytes(path("real.tst")), QByteArray(10, 'x'));
}

TEST_F(TilesetFile, PathsThatCannotBeCreatedNameThePath)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const std::string missing = local(path("no/such/folder/a.tst"));
    const std::string folder = local(path("folder"));
    const std::string fifo = local(path("pipe"));
    // Opening a pipe for writing waits until someone reads it, so a writer that simply opened its
    // target would hang here instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> targets{missing, folder, fifo, std::string()};
    QStringList expectedEntries{"folder", "pipe"};

    // A full device of the test's own (root only): never one of the system's.
    const std::string device = local(path("full"));
    struct stat info {};
    // Making a device can fail even for root, for instance in a container, so lstat confirms that
    // a character device is really there. Where it is not, the other targets are still tested.
    const bool haveDevice = geteuid() == 0 && mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0
                            && lstat(device.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
    if (haveDevice) {
        targets.push_back(device);
        expectedEntries = QStringList({"folder", "full", "pipe"});
    }

    for (const std::string &target : targets) {
        // Leave to replace an existing file must make no difference: none of these targets is a
        // regular file that could be replaced.
        for (const Replace replace : {Replace::Never, Replace::Existing})
            EXPECT_EQ(errorOf([&] { writeTileset(sheet, target, replace); }), "Cannot create file " + target);
    }
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
    EXPECT_TRUE(QDir(path("folder")).isEmpty());
    // The missing parent folders are not made on the way to the failure.
    EXPECT_FALSE(QFileInfo::exists(path("no")));
    EXPECT_EQ(entries(), expectedEntries);
    if (haveDevice) {
        ASSERT_EQ(lstat(device.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device is left alone";
    }
}

TEST_F(TilesetFile, NeverReplacesAnInputNorAFileWithoutLeave)
{
    writeFile(path("input.tst"), QByteArray(10, 'i'));
    const std::string input = local(path("input.tst"));
    // The identity is taken from the file on disk, so input.tst has to be written first.
    const auto identity = identityOfPath(input);
    ASSERT_TRUE(identity);
    // Each refusal has one cause. Here replacing is allowed and only the list of inputs forbids
    // it; in the next call the list is empty and only Replace::Never does.
    EXPECT_EQ(errorOf([&] { writeTileset(sheet, input, Replace::Existing, {*identity}); }), "Cannot create file " + input);
    EXPECT_EQ(errorOf([&] { writeTileset(sheet, input, Replace::Never); }), "Cannot create file " + input);
    EXPECT_EQ(fileBytes(path("input.tst")), QByteArray(10, 'i'));
    EXPECT_EQ(entries(), QStringList({"input.tst"}));
}

TEST_F(TilesetFile, IsOneBufferOfTheFileBytes)
{
    auto bytes = std::make_unique<TilesetBytes>();
    encodeTileset(sheet, *bytes);
    writeTileset(sheet, local(path("saved.tst")));
    const QByteArray saved = fileBytes(path("saved.tst"));
    // The file is the encoded buffer and nothing more, so bytes made in memory can stand for a
    // saved tileset.
    EXPECT_EQ(saved, QByteArray(reinterpret_cast<const char *>(bytes->data()), qsizetype(bytes->size())));
}

TEST_F(TilesetFile, ShortWriteLeavesTheOldFileAndNoTemporary)
{
    const QByteArray old(1000, 'o');
    writeFile(path("keep.tst"), old);

    // Cap the size of files this process may write, so the write falls short with EFBIG.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The soft limit cannot be set above the hard one, so with a hard limit under 100000 the cap
    // below would be refused.
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 100000)
        GTEST_SKIP() << "file size limit already below the test's cap";
    // By default SIGXFSZ ends the process. Ignored, it lets the write return its error to the
    // program.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved;
    // 100000 is less than the 165894 bytes of a tileset but more than the old file's 1000. Only
    // the soft limit is lowered, since a process without privileges could not raise the hard one
    // again.
    capped.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
    const std::string message = errorOf([&] { writeTileset(sheet, local(path("keep.tst"))); });
    // The limit and the handler belong to the whole process, so both are put back before any
    // check, and later tests can write files of full size.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(message, "Stream write error");
    EXPECT_EQ(fileBytes(path("keep.tst")), old);
    EXPECT_EQ(entries(), QStringList({"keep.tst"}));
}

TEST_F(TilesetFile, ReaderRoundTrips)
{
    writeTileset(sheet, local(path("round.tst")));
    const TilesetContents contents = readTileset(local(path("round.tst")));
    ASSERT_TRUE(contents.valid) << contents.problem;
    EXPECT_EQ(contents.tileCount, 54);
    EXPECT_EQ(contents.sheet, sheet);
}

TEST_F(TilesetFile, ReaderSaysWhatIsWrong)
{
    writeTileset(sheet, local(path("good.tst")));
    const QByteArray good = fileBytes(path("good.tst"));
    // Overwrites as many bytes as the hex spells, so the length stays that of the good file. The
    // copy leaves `good` ready for the next case.
    auto patched = [&](int offset, const char *hex) {
        QByteArray bytes = good;
        const QByteArray patch = QByteArray::fromHex(hex);
        bytes.replace(offset, patch.size(), patch);
        return bytes;
    };
    struct Case {
        QByteArray bytes;
        std::string problem;
        int tileCount;
    };
    // Words are low byte first: "3000" is 48 tiles, which need 6 + 48 * 3072 = 147462 bytes. A
    // count of 0 or above 32767 is reported before the length, which would be wrong too, and
    // "ffff" reads as 65535, not -1. The count is given even for a bad file, and is 0 when the
    // header is cut short.
    const Case cases[] = {
        {patched(0, "1500"), "Header word at offset 0 (version) is 21, expected 20", 54},
        {patched(2, "3000"), "File is 165894 bytes long, expected 147462 for 48 tiles", 48},
        {patched(2, "0100"), "File is 165894 bytes long, expected 3078 for 1 tile", 1},
        {patched(2, "0000"), "Header word at offset 2 (tile count) is 0, expected 1 to 32767", 0},
        {patched(2, "0080"), "Header word at offset 2 (tile count) is 32768, expected 1 to 32767", 32768},
        {patched(2, "ffff"), "Header word at offset 2 (tile count) is 65535, expected 1 to 32767", 65535},
        {patched(4, "0200"), "Header word at offset 4 (type) is 2, expected 1", 54},
        {good.left(165893), "File is 165893 bytes long, expected 165894 for 54 tiles", 54},
        {good + "x", "File is 165895 bytes long, expected 165894 for 54 tiles", 54},
        {good.left(3), "File is 3 bytes long, shorter than the 6-byte tileset header", 0},
    };
    for (const Case &c : cases) {
        writeFile(path("bad.tst"), c.bytes);
        const TilesetContents contents = readTileset(local(path("bad.tst")));
        EXPECT_FALSE(contents.valid);
        EXPECT_EQ(contents.problem, c.problem);
        EXPECT_EQ(contents.tileCount, c.tileCount);
    }
    const std::string missing = local(path("missing.tst"));
    // A file that cannot be opened is reported through `problem` with the system's reason, not by
    // an exception.
    EXPECT_EQ(readTileset(missing).problem, "Cannot open file " + missing + " (No such file or directory)");
}

// A tk3 file of `count` records, record t filled with a colour that names t, written by hand.
QByteArray recordsNamingThemselves(int count)
{
    QByteArray bytes;
    // The header's words in order: version, count and type, each written low byte first.
    for (const int word : {20, count, 1}) {
        bytes.append(char(word & 0xff));
        bytes.append(char(word >> 8));
    }
    for (int t = 0; t < count; ++t) {
        for (int pixel = 0; pixel < 32 * 32; ++pixel) {
            // Two bytes carry the record's number, since one would repeat after 256 records:
            // record 300 gets 44 and 1.
            bytes.append(char(t & 0xff));
            bytes.append(char(t >> 8));
            bytes.append(char(pixel % 32));   // the pixel's row: records run column by column
        }
    }
    return bytes;
}

TEST_F(TilesetFile, ReaderTakesEveryCountAndDrawsItsSheet)
{
    struct Case {
        int count;
        int sheetWidth;
        int sheetHeight;
        int columns;
    };
    // Only 54 tiles give the nine-column sheet. Other counts go eight to a row, with the last row
    // filled up: 55 tiles need 7 rows, 224 pixels, and 32767 need 4096 rows, 131072 pixels.
    const Case cases[] = {
        {1, 256, 32, 8}, {8, 256, 32, 8}, {9, 256, 64, 8}, {12, 256, 64, 8},
        {54, 288, 192, 9}, {55, 256, 224, 8}, {144, 256, 576, 8}, {32767, 256, 131072, 8},
    };
    for (const Case &c : cases) {
        const QByteArray bytes = recordsNamingThemselves(c.count);
        writeFile(path("any.tst"), bytes);
        TilesetContents contents = readTileset(local(path("any.tst")));
        EXPECT_TRUE(contents.valid) << c.count << ": " << contents.problem;
        EXPECT_EQ(contents.tileCount, c.count);
        EXPECT_EQ(contents.sheet.width(), c.sheetWidth) << c.count;
        EXPECT_EQ(contents.sheet.height(), c.sheetHeight) << c.count;
        // The pixels below are addressed by the expected size, so a sheet of another size could be
        // read outside its bounds. The checks above have already recorded the failure.
        if (!contents.valid || contents.sheet.width() != c.sheetWidth || contents.sheet.height() != c.sheetHeight)
            continue;
        // Each record in its cell, its rows from top to bottom; cells past the last record blank.
        int wrong = 0;
        // Counts the cells of the whole sheet, so that the blank ones are checked too: 9 tiles
        // make 16 cells, the last 7 blank.
        const int cells = c.columns * (c.sheetHeight / 32);
        for (int cell = 0; cell < cells; ++cell) {
            // Three pixels a cell keep the largest count quick. Two of them have different x and
            // y, so a cell drawn with rows and columns swapped gives 31 where 5 is wanted.
            for (const auto &[x, y] : {std::pair{0, 0}, std::pair{31, 5}, std::pair{7, 31}}) {
                const Rgb want = cell < c.count ? Rgb{std::uint8_t(cell & 0xff), std::uint8_t(cell >> 8), std::uint8_t(y)}
                                                : BlankColour;
                wrong += contents.sheet.pixel(32 * (cell % c.columns) + x, 32 * (cell / c.columns) + y) != want;
            }
        }
        EXPECT_EQ(wrong, 0) << c.count;
        // The length must match exactly at each count, so one byte less or more makes the file
        // invalid.
        writeFile(path("any.tst"), bytes.left(bytes.size() - 1));
        EXPECT_FALSE(readTileset(local(path("any.tst"))).valid) << c.count << " one byte short";
        writeFile(path("any.tst"), bytes + "x");
        EXPECT_FALSE(readTileset(local(path("any.tst"))).valid) << c.count << " one byte long";
    }
}

// The tiles of the sheet's cells in record order: what encodeTiles must lay out as encodeTileset does.
std::vector<Raster> cellsOf(const Raster &sheet)
{
    std::vector<Raster> tiles;
    for (int t = 0; t < TilesetTileCount; ++t) {
        tiles.emplace_back(TileSize, TileSize);
        blockCopy(sheet, TileSize * (t % SheetColumns), TileSize * (t / SheetColumns), TileSize, TileSize,
                  tiles.back(), 0, 0);
    }
    return tiles;
}

// The message of the std::invalid_argument that encodeTiles throws for `tiles`, or "no error".
std::string refusalOf(std::span<const Raster> tiles)
{
    TilesetBytes bytes;
    // Only the refusal of bad arguments is turned into text; another exception would fail the
    // test.
    try {
        encodeTiles(tiles, bytes);
    } catch (const std::invalid_argument &error) {
        return error.what();
    }
    return "no error";
}

TEST(AnyCountTileset, FiftyFourTilesGiveTheBytesOfTheSheet)
{
    const Raster sheet = uniquePicture(SheetWidth, SheetHeight, 3);
    TilesetBytes ofSheet;
    TilesetBytes ofTiles;
    encodeTileset(sheet, ofSheet);
    // Both encoders get the same pixels, once as a sheet and once cut into cells, so their buffers
    // must be equal byte for byte.
    encodeTiles(cellsOf(sheet), ofTiles);
    EXPECT_EQ(ofTiles.size(), std::size_t(TilesetFileSize));
    EXPECT_TRUE(ofTiles == ofSheet);
}

TEST(AnyCountTileset, HeaderCountsTheTilesAndRecordsFollowInOrder)
{
    struct Case {
        int count;
        const char *header;
    };
    // 300 is 0x012c, written 2c01: it is the case that needs the count's high byte.
    for (const Case c : {Case{1, "140001000100"}, Case{2, "140002000100"}, Case{144, "140090000100"},
                         Case{300, "14002c010100"}}) {
        std::vector<Raster> tiles;
        for (int t = 0; t < c.count; ++t)
            tiles.push_back(uniquePicture(TileSize, TileSize, t % 256));
        // Tiles past 255 repeat a salt; a mark in one corner still tells every record apart.
        for (int t = 0; t < c.count; ++t)
            tiles[std::size_t(t)].setPixel(31, 31, {std::uint8_t(t & 0xff), std::uint8_t(t >> 8), 7});
        TilesetBytes bytes{9, 9, 9};   // what was there before is replaced, whatever its length
        encodeTiles(tiles, bytes);
        ASSERT_EQ(bytes.size(), std::size_t(tilesetFileSize(c.count))) << c.count;
        const QByteArray file(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
        EXPECT_EQ(file.left(6).toHex(), QByteArray(c.header)) << c.count;
        int wrong = 0;
        for (int t = 0; t < c.count; ++t)
            for (int x = 0; x < 32; ++x)
                for (int y = 0; y < 32; ++y)
                    wrong += !(pixelAt(file, 6 + 3072 * qint64(t) + 96 * x + 3 * y) == tiles[std::size_t(t)].pixel(x, y));
        EXPECT_EQ(wrong, 0) << c.count;
    }
}

TEST(AnyCountTileset, RefusesNoTilesTooManyAndTilesOfAnotherSize)
{
    const std::vector<Raster> tooMany(32768);   // refused by their count before any is read
    std::vector<Raster> oddOne(3, Raster(32, 32));
    oddOne[2] = Raster(16, 16);
    struct Case {
        // The spans only refer to the vectors above, which must outlive the table.
        std::span<const Raster> tiles;
        std::string refusal;
    };
    // Tiles are numbered from 0 in the message, so the odd one, third in the list, is tile 2.
    // Without it the first two are accepted, which shows that its size alone was the cause.
    const Case cases[] = {
        {{}, "a tileset holds 1 to 32767 tiles, not 0"},
        {tooMany, "a tileset holds 1 to 32767 tiles, not 32768"},
        {oddOne, "tile 2 of a tileset is 16 x 16, not 32 x 32"},
        {std::span(oddOne).first(2), "no error"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refusalOf(c.tiles), c.refusal);
}

} // namespace
