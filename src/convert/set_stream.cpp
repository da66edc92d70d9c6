#include "set_stream.h"

namespace tessaroll {

SetStream::SetStream(std::unique_ptr<PictureFile> file, std::unique_ptr<PictureBands> bands, SourceFormat format,
                     int setCount, const IntakeOptions &options)
    : m_file(std::move(file)), m_bands(std::move(bands)), m_format(format), m_setRows(setHeight(format)),
      m_options(options), m_strips(std::size_t(setCount)), m_ready(std::size_t(setCount), false),
      m_uses(std::size_t(setCount), 1)
{
}

SetStream::~SetStream() = default;

void SetStream::setUses(std::vector<int> uses)
{
    std::lock_guard lock(m_mutex);
    m_uses = std::move(uses);
    m_uses.resize(m_strips.size(), 0);
}

bool SetStream::failed() const
{
    std::lock_guard lock(m_mutex);
    return m_failure != nullptr;
}

void SetStream::acquire(int set)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_failure)
            std::rethrow_exception(m_failure);
        if (m_ready[std::size_t(set)])
            return;
        if (!m_decoding && m_nextSet <= set)
            decodeNext(lock);
        else
            m_changed.wait(lock);
    }
}

void SetStream::release(int set)
{
    std::lock_guard lock(m_mutex);
    if (--m_uses[std::size_t(set)] <= 0)
        m_strips[std::size_t(set)] = Raster();
}

// The band flattened as the whole picture's rows are, and built into a strip when one is asked;
// the rows below the last whole set are flattened only to be counted.
std::int64_t SetStream::flattenInto(LoadedPicture band, Raster *strip)
{
    FlattenedPicture flat = flattenWithOptions(std::move(band), m_options.transparency);
    if (strip)
        *strip = buildSetStrip(m_format, std::move(flat.flattened));
    return flat.outcome.opaqueBlank;
}

// Decodes the next set with the lock let go, so that the others go on with the sets they hold: its
// rows are read under m_decoding, then it is flattened and built beside the next set's decode.
void SetStream::decodeNext(std::unique_lock<std::mutex> &lock)
{
    m_decoding = true;
    const int set = m_nextSet++;
    const bool last = set + 1 == setCount();
    lock.unlock();
    LoadedPicture band;
    std::int64_t opaqueBlank = 0;
    std::exception_ptr failure;
    try {
        band = m_bands->next(m_setRows);
        if (set == 0 && !band.colour.isEmpty()) {
            for (TransparencyKey &key : m_options.transparency.keys)
                if (key.kind == KeyKind::TopLeft)
                    key = colourKey(band.colour.pixel(0, 0));
        }
        if (last) {
            for (LoadedPicture rest = m_bands->next(m_setRows); !rest.colour.isEmpty(); rest = m_bands->next(m_setRows))
                opaqueBlank += flattenInto(std::move(rest), nullptr);
            m_bands->finish();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    m_decoding = false;
    m_changed.notify_all();
    if (failure) {
        m_failure = failure;
        return;
    }
    lock.unlock();
    Raster strip;
    try {
        opaqueBlank += flattenInto(std::move(band), &strip);
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    m_changed.notify_all();
    if (failure) {
        m_failure = failure;
        return;
    }
    m_strips[std::size_t(set)] = std::move(strip);
    m_ready[std::size_t(set)] = true;
    m_opaqueBlank += opaqueBlank;
    if (++m_readyCount == setCount() && m_whenRead)
        m_whenRead(m_opaqueBlank);
}

} // namespace tessaroll
