#pragma once

#include "convert/flatten.h"
#include "convert/transparency.h"
#include "platform/pictures/picture_loader.h"
#include "platform/platform_error.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

// The largest picture whose transparency steps are cross-checked (see below).
inline constexpr std::size_t ComparedPixels = std::size_t{4096} * 4096;

// The bytes of one run as a file named for the reader, in a folder of the run's own under TMPDIR;
// both go with it. Aborts when they cannot be written, which is no finding.
class FuzzFile {
public:
    FuzzFile(const std::uint8_t *data, std::size_t size, const char *extension)
    {
        const char *tmp = std::getenv("TMPDIR");
        m_folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tessaroll-fuzz-XXXXXX";
        if (!::mkdtemp(m_folder.data()))
            std::abort();
        m_path = m_folder + "/input." + extension;
        const int out = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        std::size_t done = 0;
        while (out >= 0 && done < size) {
            const ssize_t written = ::write(out, data + done, size - done);
            if (written <= 0)
                break;
            done += std::size_t(written);
        }
        if (out < 0 || done != size || ::close(out) != 0)
            std::abort();
    }
    ~FuzzFile()
    {
        ::unlink(m_path.c_str());
        ::rmdir(m_folder.c_str());
    }
    FuzzFile(const FuzzFile &) = delete;
    FuzzFile &operator=(const FuzzFile &) = delete;

    const std::string &path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

// Reads the bytes as the program reads a picture file of that extension (PictureFile, then decode())
// and flattens what comes out. Refusals are expected; anything else that goes wrong (a crash, a
// sanitizer report, an inconsistent picture) is a finding.
inline int fuzzLoad(const std::uint8_t *data, std::size_t size, const char *extension)
{
    const FuzzFile file(data, size, extension);
    try {
        tessaroll::LoadedPicture picture = tessaroll::PictureFile(file.path()).decode();
        const std::size_t pixels = std::size_t(picture.width()) * std::size_t(picture.height());
        if (picture.colour.isEmpty() || (picture.hasTransparency() && picture.alpha.size() != pixels)
            || (picture.hasPalette() && picture.index.size() != pixels))
            std::abort();
        // The transparency steps one by one and in one pass must agree. The comparison holds two
        // copies of the picture, so it is made on pictures of up to 4096x4096 only: a few bytes of
        // run-length data may declare the largest picture we take, and that one is only flattened,
        // the way the window and the converter do it, within the fuzzer's memory limit.
        if (pixels <= ComparedPixels) {
            tessaroll::TransparencyOptions options;
            options.alpha = {tessaroll::AlphaMode::Cut, 1 + data[size / 2] % 255};
            options.keys = {tessaroll::topLeftKey()};
            if (picture.hasPalette())
                options.keys.push_back(tessaroll::indexKey(data[size / 3]));
            options.keepBlank = data[size / 4] & 1;
            const tessaroll::FlattenedPicture inOnePass = tessaroll::flattenWithOptions(picture, options);
            tessaroll::LoadedPicture stepped = picture;
            const tessaroll::TransparencyOutcome outcome = tessaroll::prepareTransparency(stepped, options);
            if (outcome.refused || outcome.opaqueBlank != inOnePass.outcome.opaqueBlank
                || !(tessaroll::flattenOntoBlank(std::move(stepped), options.alpha) == inOnePass.flattened))
                std::abort();
        }
        const tessaroll::Raster flat = tessaroll::flattenOntoBlank(std::move(picture));
        if (std::size_t(flat.width()) * std::size_t(flat.height()) != pixels)
            std::abort();
    } catch (const tessaroll::PlatformError &) {
    }
    return 0;
}
