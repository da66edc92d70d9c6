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
#include <thread>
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

    // Holds set `set`, waiting until it is decoded, and the last set until the rest of the file is
    // read too. The first call starts a thread of the stream's own that decodes the sets in order, at
    // most SetsAhead beyond the lowest set still held, or up to the set a caller waits for (so that
    // one holding many sets keeps none waiting for ever); the first caller that finds a set decoded
    // flattens it and builds its strip, beside the next decode. Throws what decoding threw, to every
    // caller from then on.
    void acquire(int set);
    void release(int set);

    // For a picture whose sets will not all be asked for: reads the rest of it, every set not yet read
    // flattened only to be counted, so that its faults and its opaque BlankColour pixels are found as
    // the whole decode finds them. Throws what decoding threw.
    void readRest();

    // Called once, on the stream's thread or a caller's, when every set is built and the rest of the
    // file read: with the opaque BlankColour pixels left, as the whole picture would have them.
    void whenRead(std::function<void(std::int64_t opaqueBlank)> done) { m_whenRead = std::move(done); }

    static constexpr int SetsAhead = 8;

    // Decoding failed.
    bool failed() const;

private:
    enum class SetState { Waiting, Decoded, Building, Ready, Released };

    void decode();
    void startDecoding();
    void finishSet(int set, LoadedPicture band, bool held, std::unique_lock<std::mutex> &lock);
    void fail(std::exception_ptr failure);
    void changed(int set);
    void toldIfRead();
    std::int64_t flattenInto(LoadedPicture band, Raster *strip);

    std::unique_ptr<PictureFile> m_file;
    std::unique_ptr<PictureBands> m_bands;
    SourceFormat m_format;
    int m_setRows;
    IntakeOptions m_options;

    mutable std::mutex m_mutex;   // guards everything below
    std::condition_variable m_roomAhead;     // a set released, or the stream ending or read whole
    std::condition_variable m_progress;      // for readRest: a set decoded, the file read, or a failure
    std::vector<Raster> m_strips;
    std::vector<std::condition_variable> m_setChanged;   // each set's: decoded or built, or a failure
    std::vector<LoadedPicture> m_decoded;    // each set's rows, from its decode until it is built
    std::vector<SetState> m_states;
    std::vector<int> m_uses;
    int m_lowestHeld = 0;     // every set before it is released
    int m_highestWanted = -1; // the furthest set a caller has waited for
    int m_readyCount = 0;
    bool m_fileRead = false;  // the rows below the sets and the end of the file, too
    bool m_ending = false;
    bool m_readingRest = false;   // readRest was called: no set is held any more
    std::int64_t m_opaqueBlank = 0;
    std::exception_ptr m_failure;
    std::function<void(std::int64_t)> m_whenRead;
    std::thread m_decoder;
};

} // namespace tessaroll
