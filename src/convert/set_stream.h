#pragma once

// The sets of a picture of block sets stacked downwards (Other / Image), decoded a set at a time as
// they are asked for, so that a tall picture costs the memory of the few sets being written, not of
// the whole picture and its strip.

#include "convert/intake.h"
#include "platform/pictures/picture_loader.h"
#include "platform/raster/raster.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tessaroll {

class SetStream {
public:
    // The sets of `file`, read through `bands`, flattened with `options` as the whole picture would be
    // (a top-left key takes the colour of the first set's top-left pixel), each built into a strip of
    // its own as buildSetStrip builds the picture's.
    SetStream(std::unique_ptr<PictureFile> file, std::unique_ptr<PictureBands> bands, SourceFormat format,
              int setCount, const IntakeOptions &options);
    ~SetStream();
    SetStream(const SetStream &) = delete;
    SetStream &operator=(const SetStream &) = delete;

    int setCount() const { return int(m_strips.size()); }

    // Where set `set`'s strip of one set lies while it is held; empty otherwise.
    const Raster &strip(int set) const { return m_strips[std::size_t(set)]; }

    // Each set is held until it has been released `uses` times; once per set unless told otherwise.
    void setUses(std::vector<int> uses);

    // Holds set `set`, decoding it first when it is not: a caller that finds the next set to decode at
    // or before `set` decodes it (one caller at a time, in order; after the last set the rest of the
    // file), the others wait. Throws what decoding threw, to every caller from then on.
    void acquire(int set);
    void release(int set);

    // Called once, on the thread that finishes the last set, when every set is decoded and the rest of
    // the file read: with the opaque BlankColour pixels left, as the whole picture would have them.
    void whenRead(std::function<void(std::int64_t opaqueBlank)> done) { m_whenRead = std::move(done); }

    // Decoding failed.
    bool failed() const;

private:
    void decodeNext(std::unique_lock<std::mutex> &lock);
    std::int64_t flattenInto(LoadedPicture band, Raster *strip);

    std::unique_ptr<PictureFile> m_file;
    std::unique_ptr<PictureBands> m_bands;
    SourceFormat m_format;
    int m_setRows;
    IntakeOptions m_options;

    mutable std::mutex m_mutex;   // guards everything below
    std::condition_variable m_changed;
    std::vector<Raster> m_strips;
    std::vector<bool> m_ready;
    std::vector<int> m_uses;
    int m_nextSet = 0;
    int m_readyCount = 0;
    bool m_decoding = false;
    std::int64_t m_opaqueBlank = 0;
    std::exception_ptr m_failure;
    std::function<void(std::int64_t)> m_whenRead;
};

} // namespace tessaroll
