#include "set_stream.h"

#include <stdexcept>
#include <string>

namespace tessaroll {

SetStream::SetStream(std::unique_ptr<PictureFile> file, std::unique_ptr<PictureBands> bands, SourceFormat format,
                     int setCount, const IntakeOptions &options)
    : m_file(std::move(file)), m_bands(std::move(bands)), m_format(format), m_setRows(setHeight(format)),
      m_options(options), m_strips(std::size_t(setCount)), m_setChanged(std::size_t(setCount)),
      m_decoded(std::size_t(setCount)), m_states(std::size_t(setCount), SetState::Waiting),
      m_uses(std::size_t(setCount), 1)
{
}

SetStream::~SetStream()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_roomAhead.notify_all();
    if (m_decoder.joinable())
        m_decoder.join();
}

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

void SetStream::startDecoding()
{
    if (!m_decoder.joinable() && !m_failure)
        m_decoder = std::thread([this] { decode(); });
}

void SetStream::acquire(int set)
{
    std::unique_lock lock(m_mutex);
    startDecoding();
    const bool last = set + 1 == setCount();
    for (;;) {
        if (m_failure)
            std::rethrow_exception(m_failure);
        const SetState state = m_states[std::size_t(set)];
        if (state == SetState::Ready && (!last || m_fileRead))
            return;
        if (state == SetState::Released)
            throw std::logic_error("set " + std::to_string(set) + " asked for more often than its uses");
        if (state == SetState::Decoded) {
            finishSet(set, std::move(m_decoded[std::size_t(set)]), true, lock);
            continue;
        }
        // A caller that waits is never kept waiting by the sets others hold.
        if (set > m_highestWanted) {
            m_highestWanted = set;
            m_roomAhead.notify_one();
        }
        m_setChanged[std::size_t(set)].wait(lock);
    }
}

void SetStream::release(int set)
{
    std::lock_guard lock(m_mutex);
    if (--m_uses[std::size_t(set)] > 0)
        return;
    m_strips[std::size_t(set)] = Raster();
    m_states[std::size_t(set)] = SetState::Released;
    const int before = m_lowestHeld;
    while (m_lowestHeld < setCount() && m_states[std::size_t(m_lowestHeld)] == SetState::Released)
        ++m_lowestHeld;
    if (m_lowestHeld != before)
        m_roomAhead.notify_one();
}

void SetStream::readRest()
{
    std::unique_lock lock(m_mutex);
    m_readingRest = true;
    startDecoding();
    m_roomAhead.notify_all();
    for (;;) {
        if (m_failure)
            std::rethrow_exception(m_failure);
        if (m_fileRead && m_readyCount == setCount())
            return;
        int decoded = 0;
        while (decoded < setCount() && m_states[std::size_t(decoded)] != SetState::Decoded)
            ++decoded;
        if (decoded < setCount())
            finishSet(decoded, std::move(m_decoded[std::size_t(decoded)]), false, lock);
        else
            m_progress.wait(lock);
    }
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

void SetStream::fail(std::exception_ptr failure)
{
    if (!m_failure)
        m_failure = std::move(failure);
    for (std::condition_variable &changed : m_setChanged)
        changed.notify_all();
    m_progress.notify_all();
}

// The stream's thread: the rows of each set in order, as far ahead as the sets held allow or as far as
// a caller waits for, then the rest of the file. A top-left key takes the first set's top-left colour for every set. A set that no
// file uses, and every set once readRest is called, is counted here.
void SetStream::decode()
{
    try {
        for (int set = 0; set < setCount(); ++set) {
            {
                std::unique_lock lock(m_mutex);
                m_roomAhead.wait(lock, [&] {
                    return m_ending || m_readingRest || set < m_lowestHeld + SetsAhead || set <= m_highestWanted;
                });
                if (m_ending || m_failure)
                    return;
            }
            LoadedPicture band = m_bands->next(m_setRows);
            if (set == 0 && !band.colour.isEmpty()) {
                for (TransparencyKey &key : m_options.transparency.keys)
                    if (key.kind == KeyKind::TopLeft)
                        key = colourKey(band.colour.pixel(0, 0));
            }
            std::unique_lock lock(m_mutex);
            if (m_readingRest || m_uses[std::size_t(set)] == 0) {
                finishSet(set, std::move(band), false, lock);
                continue;
            }
            m_decoded[std::size_t(set)] = std::move(band);
            m_states[std::size_t(set)] = SetState::Decoded;
            m_setChanged[std::size_t(set)].notify_all();
            m_progress.notify_all();
        }
        std::int64_t opaqueBlank = 0;
        for (LoadedPicture rest = m_bands->next(m_setRows); !rest.colour.isEmpty(); rest = m_bands->next(m_setRows))
            opaqueBlank += flattenInto(std::move(rest), nullptr);
        m_bands->finish();
        std::lock_guard lock(m_mutex);
        m_opaqueBlank += opaqueBlank;
        m_fileRead = true;
        toldIfRead();
        m_setChanged.back().notify_all();
        m_progress.notify_all();
    } catch (...) {
        std::lock_guard lock(m_mutex);
        fail(std::current_exception());
    }
}

// Flattens a set with the lock let go: into the strip of a set that a caller will hold, or only to
// be counted for one that none will.
void SetStream::finishSet(int set, LoadedPicture band, bool held, std::unique_lock<std::mutex> &lock)
{
    m_states[std::size_t(set)] = SetState::Building;
    lock.unlock();
    Raster strip;
    std::int64_t opaqueBlank = 0;
    std::exception_ptr failure;
    try {
        opaqueBlank = flattenInto(std::move(band), held ? &strip : nullptr);
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    if (failure) {
        fail(failure);
        return;
    }
    m_strips[std::size_t(set)] = std::move(strip);
    m_states[std::size_t(set)] = held ? SetState::Ready : SetState::Released;
    m_opaqueBlank += opaqueBlank;
    ++m_readyCount;
    toldIfRead();
    m_setChanged[std::size_t(set)].notify_all();
    m_progress.notify_all();
}

void SetStream::toldIfRead()
{
    if (m_fileRead && m_readyCount == setCount() && !m_failure && m_whenRead)
        m_whenRead(m_opaqueBlank);
}

} // namespace tessaroll
