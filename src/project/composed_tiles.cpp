/*
 * Stores composed pictures and animations without duplicates, numbered in the order they are
 * added. add cuts the frames to their shortest period and stores either one record or an animation
 * whose steps are record numbers. The two vectors hold the data, while m_recordsByHash and
 * m_animationsByRecords map back to positions in them, so a change to one must be made to the
 * other. Once m_frozen is set, add still finds what is there but throws std::logic_error for a new
 * record or animation.
 */
#include "composed_tiles.h"

#include <algorithm>
#include <stdexcept>

namespace tessaroll {

namespace {

// FNV-1a over the pixels, row by row.
std::uint64_t pixelHash(const Raster &picture)
{
    // The size is not hashed, so a 2 x 1 and a 1 x 2 picture with the same bytes share a hash.
    // addRecord therefore compares the pictures themselves before it reuses a number.
    std::uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t *row = picture.scanLine(y);
        for (int i = 0; i < picture.bytesPerLine(); ++i) {
            hash ^= row[i];
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

bool drawsNothing(const Raster &picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != BlankColour)
                return false;
    return true;
}

// The shortest round that the frames repeat: the least divisor d of their count for which frame i is
// frame i mod d.
std::size_t shortestPeriod(const std::vector<Raster> &frames)
{
    // Frames A B A B give 2. A B A gives 3, because 2 does not divide 3 and the round would break
    // off midway.
    for (std::size_t period = 1; period < frames.size(); ++period) {
        if (frames.size() % period != 0)
            continue;
        bool repeats = true;
        for (std::size_t i = period; i < frames.size() && repeats; ++i)
            repeats = frames[i] == frames[i % period];
        if (repeats)
            return period;
    }
    return frames.size();
}

} // namespace

std::optional<ComposedTile> ComposedTiles::add(const std::vector<Raster> &frames, FrameTiming timing)
{
    if (frames.empty())
        throw std::invalid_argument("a composed tile needs a frame");
    if (!isAnimationSpeed(timing.speed) || timing.repeat < 1)
        throw std::invalid_argument("a composed animation needs a speed and a repetition");
    for (const Raster &frame : frames) {
        if (frame.width() != frames.front().width() || frame.height() != frames.front().height())
            throw std::invalid_argument("the frames of a composed tile differ in size");
    }
    const std::size_t period = shortestPeriod(frames);
    // Period 1 means that all frames are equal, so the timing no longer matters and a single
    // record is enough.
    if (period == 1) {
        if (drawsNothing(frames.front()))
            return std::nullopt;
        return ComposedTile{ComposedTile::Kind::Record, addRecord(frames.front())};
    }
    std::vector<int> records;
    records.reserve(period * std::size_t(timing.repeat));
    // Each frame takes timing.repeat steps in a row: records 4 and 7 with a repeat of 2 become 4,
    // 4, 7, 7.
    for (std::size_t i = 0; i < period; ++i) {
        const int record = addRecord(frames[i]);
        records.insert(records.end(), std::size_t(timing.repeat), record);
    }
    if (m_frozen) {
        const auto found = m_animationsByRecords.find({timing.speed, records});
        if (found == m_animationsByRecords.end())
            throw std::logic_error("a composed animation was added after the composed tiles were frozen");
        return ComposedTile{ComposedTile::Kind::Animation, found->second};
    }
    // The key gets its own copy of records, so the list can still be moved into m_animations
    // below. The size before that push is the new animation's number.
    const auto [found, added] = m_animationsByRecords.try_emplace({timing.speed, records}, int(m_animations.size()));
    if (added)
        m_animations.push_back({timing.speed, std::move(records)});
    return ComposedTile{ComposedTile::Kind::Animation, found->second};
}

void ComposedTiles::merge(const ComposedTiles &other)
{
    std::vector<int> renumbered;
    renumbered.reserve(other.m_records.size());
    // Records go first so that the animations can be translated: if the other's record 0 is
    // already number 5 here, renumbered[0] is 5 and steps naming 0 become 5.
    for (const Raster &record : other.m_records)
        renumbered.push_back(addRecord(record));
    for (const ComposedAnimation &animation : other.m_animations) {
        std::vector<int> records;
        for (const int record : animation.records)
            records.push_back(renumbered[std::size_t(record)]);
        const auto [found, added] = m_animationsByRecords.try_emplace({animation.speed, records}, int(m_animations.size()));
        if (added)
            m_animations.push_back({animation.speed, std::move(records)});
    }
}

int ComposedTiles::addRecord(const Raster &picture)
{
    const std::uint64_t hash = pixelHash(picture);
    const auto [first, last] = m_recordsByHash.equal_range(hash);
    for (auto entry = first; entry != last; ++entry)
        if (m_records[std::size_t(entry->second)] == picture)
            return entry->second;
    if (m_frozen)
        throw std::logic_error("a composed record was added after the composed tiles were frozen");
    const int record = int(m_records.size());
    m_records.push_back(picture);
    m_recordsByHash.emplace(hash, record);
    return record;
}

void ComposedTiles::rollBack(Mark mark)
{
    // Removing from the back keeps the numbers below the mark valid. The map entry goes before the
    // animation, since its key is read from there.
    while (m_animations.size() > mark.animations) {
        m_animationsByRecords.erase({m_animations.back().speed, m_animations.back().records});
        m_animations.pop_back();
    }
    while (m_records.size() > mark.records) {
        const int record = int(m_records.size() - 1);
        const auto [first, last] = m_recordsByHash.equal_range(pixelHash(m_records.back()));
        // Different pictures can share a hash, so only the entry with this number is erased. The
        // loop must stop there, as the erased iterator cannot be advanced.
        for (auto entry = first; entry != last; ++entry) {
            if (entry->second == record) {
                m_recordsByHash.erase(entry);
                break;
            }
        }
        m_records.pop_back();
    }
}

} // namespace tessaroll
