// The sets of a stack read a set at a time: each set as the whole picture's strip holds it, whatever
// the order and the threads that ask, and the rest read for a picture whose sets are not all asked.
#include "convert/set_stream.h"
#include "platform/platform_error.h"

#include "support/files.h"
#include "support/png_builder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace tessaroll {
namespace {

constexpr int Sets = 30;

// A stack of `Sets` sets and 50 rows more, of RGBA 8 x 8 blocks: some BlankColour, some of the
// top-left colour, opacities in three levels.
std::string writeStack(const QTemporaryDir &folder)
{
    test::PngPicture picture;
    picture.width = 256;
    picture.height = 192 * Sets + 50;
    picture.colourType = 6;
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        std::vector<std::uint8_t> row;
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const std::uint32_t bx = x / 8, by = y / 8;
            Rgb c{std::uint8_t(bx * 37 + by * 11), std::uint8_t(bx * 5 + by * 29), std::uint8_t(by * 3)};
            if (bx == 5 && by % 5 == 1)
                c = BlankColour;
            if ((bx == 0 && by == 0) || (bx == 7 && by % 9 == 4))
                c = {200, 10, 30};
            row.insert(row.end(), {c.r, c.g, c.b, std::uint8_t((bx + by) % 3 == 0 ? 128 : bx % 5 == 1 ? 0 : 255)});
        }
        picture.rows.push_back(row);
    }
    const std::string path = folder.filePath("stack.png").toStdString();
    test::writeFile(path, test::buildPng(picture));
    return path;
}

IntakeOptions topLeftKey()
{
    IntakeOptions options;
    options.transparency.keys = {tessaroll::topLeftKey()};
    return options;
}

std::unique_ptr<SetStream> streamOf(const std::string &path, const IntakeOptions &options)
{
    auto file = std::make_unique<PictureFile>(path);
    std::unique_ptr<PictureBands> bands = file->bands();
    EXPECT_TRUE(bands);
    return std::make_unique<SetStream>(std::move(file), std::move(bands), sfOtherImage, Sets, options);
}

// Set `set` of the whole picture's strip, as a strip of its own.
Raster setOf(const Raster &strip, int set)
{
    Raster one(256, 192);
    blockCopy(strip, 256 * set, 0, 256, 192, one, 0, 0);
    return one;
}

TEST(SetStream, EverySetIsTheWholeStripsWhateverThreadsAskForItInAnyOrder)
{
    QTemporaryDir folder;
    const std::string path = writeStack(folder);
    Intake whole;
    takeInPicture(path, {.format = sfOtherImage, .options = topLeftKey()}, whole);
    ASSERT_TRUE(whole.accepted());
    ASSERT_EQ(whole.setCount, Sets);
    ASSERT_GT(whole.opaqueBlank, 0);

    const std::unique_ptr<SetStream> stream = streamOf(path, topLeftKey());
    std::int64_t told = -1;
    int tellings = 0;
    stream->whenRead([&](std::int64_t opaqueBlank) {
        told = opaqueBlank;
        ++tellings;
    });
    // Six threads take every set, each in an order of its own; then one holds every set at once,
    // far beyond the sets decoded ahead, as a second file of each set after the first of all would.
    constexpr int Threads = 6;
    const auto orderOf = [](int thread, int i) { return ((thread % 2 ? Sets - 1 - i : i) + 5 * thread) % Sets; };
    stream->setUses(std::vector<int>(Sets, Threads + 1));
    std::vector<int> wrong(Threads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < Sets; ++i) {
                const int set = orderOf(t, i);
                stream->acquire(set);
                if (!(stream->strip(set) == setOf(whole.strip, set)))
                    ++wrong[std::size_t(t)];
                stream->release(set);
            }
        });
    }
    int wrongHeld = 0;
    for (int set = 0; set < Sets; ++set) {
        stream->acquire(set);
        wrongHeld += stream->strip(set) == setOf(whole.strip, set) ? 0 : 1;
    }
    for (int set = 0; set < Sets; ++set)
        stream->release(set);
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(std::count(wrong.begin(), wrong.end(), 0), Threads);
    EXPECT_EQ(wrongHeld, 0);
    EXPECT_EQ(tellings, 1);
    EXPECT_EQ(told, whole.opaqueBlank);
}

// A picture of which only some sets were asked is read to its end by readRest, every set counted
// once; a set that no file uses is counted without being asked.
TEST(SetStream, TheRestIsReadAndCountedOnceForAPictureNotAllAsked)
{
    QTemporaryDir folder;
    const std::string path = writeStack(folder);
    Intake whole;
    takeInPicture(path, {.format = sfOtherImage, .options = topLeftKey()}, whole);
    for (const int asked : {0, 1, 7, Sets - 1}) {
        SCOPED_TRACE(asked);
        const std::unique_ptr<SetStream> stream = streamOf(path, topLeftKey());
        std::int64_t told = -1;
        stream->whenRead([&](std::int64_t opaqueBlank) { told = opaqueBlank; });
        std::vector<int> uses(Sets, 1);
        uses[3] = 0;
        stream->setUses(uses);
        for (int set = 0; set < asked; ++set) {
            if (set == 3)
                continue;
            stream->acquire(set);
            EXPECT_TRUE(stream->strip(set) == setOf(whole.strip, set)) << set;
            stream->release(set);
        }
        stream->readRest();
        EXPECT_EQ(told, whole.opaqueBlank);
        EXPECT_FALSE(stream->failed());
    }
}

TEST(SetStream, AFaultPartwayIsThrownToEveryCallerFromItsSetOn)
{
    QTemporaryDir folder;
    const std::string path = writeStack(folder);
    std::vector<std::uint8_t> bytes = test::fileBytes(path);
    bytes.resize(bytes.size() / 2);
    const std::string cut = folder.filePath("cut.png").toStdString();
    test::writeFile(cut, bytes);
    const std::unique_ptr<SetStream> stream = streamOf(cut, {});
    bool toldRead = false;
    stream->whenRead([&](std::int64_t) { toldRead = true; });
    stream->acquire(0);
    stream->release(0);
    int failed = 0;
    std::string message;
    for (int set = 1; set < Sets; ++set) {
        try {
            stream->acquire(set);
            stream->release(set);
            EXPECT_EQ(failed, 0) << "a set after the fault";
        } catch (const PlatformError &error) {
            message = error.what();
            ++failed;
        }
    }
    EXPECT_GT(failed, 0);
    EXPECT_EQ(message, "PNG image is not valid: the file ends before the picture does");
    EXPECT_TRUE(stream->failed());
    EXPECT_THROW(stream->readRest(), PlatformError);
    EXPECT_FALSE(toldRead);
}

} // namespace
} // namespace tessaroll
