#include "set_names.h"

#include "convert/vx_sheets.h"

#include <array>
#include <span>
#include <string_view>

namespace tessaroll {

namespace {

// The noun of each run of a sheet's pieces, one a run, in the order of the sheet's runs (vx_sheets.h).
// A noun that names several runs or sets is numbered: an animated run counts once, as one autotile of
// several frames, any other run once for each of its sets.
constexpr std::array<std::string_view, A1Runs.size()> A1Nouns{
    "sea",   "deep sea",  "rocks and reefs", "icebergs", "water", "waterfall", "water", "waterfall",
    "water", "waterfall", "water",           "waterfall", "water", "waterfall", "water", "waterfall",
};
constexpr std::array<std::string_view, A2Runs.size()> A2Nouns{"ground", "ground", "ground", "ground"};
constexpr std::array<std::string_view, A3Runs.size()> A3Nouns{"roof", "wall", "roof", "wall"};
constexpr std::array<std::string_view, A4Runs.size()> A4Nouns{"wall top", "wall", "wall top", "wall", "wall top", "wall"};

std::span<const std::string_view> nounsOf(SheetKind kind)
{
    switch (kind) {
    case SheetKind::A1:
        return A1Nouns;
    case SheetKind::A2:
        return A2Nouns;
    case SheetKind::A3:
        return A3Nouns;
    case SheetKind::A4:
        return A4Nouns;
    case SheetKind::None:
        break;
    }
    return {};
}

// The items a run counts as under its noun: one for an animated run, one a set for any other.
int itemsOf(const PieceRun &run)
{
    return run.animated ? 1 : run.count;
}

QString text(std::string_view noun)
{
    return QString::fromUtf8(noun.data(), qsizetype(noun.size()));
}

QString sheetSetDescription(SheetKind kind, int set)
{
    const std::span<const PieceRun> runs = runsOf(kind);
    const std::span<const std::string_view> nouns = nounsOf(kind);
    int first = 0;
    for (std::size_t run = 0; run < runs.size(); ++run) {
        if (set >= first + runs[run].count) {
            first += runs[run].count;
            continue;
        }
        // The item's number among those of its noun, and how many there are.
        int before = 0;
        int items = 0;
        for (std::size_t other = 0; other < runs.size(); ++other) {
            if (nouns[other] != nouns[run])
                continue;
            items += itemsOf(runs[other]);
            if (other < run)
                before += itemsOf(runs[other]);
        }
        const int within = set - first;
        const int number = before + (runs[run].animated ? 1 : within + 1);
        QString description = text(nouns[run]);
        if (items > 1)
            description += QStringLiteral(" %1").arg(number);
        if (runs[run].animated)
            description += QStringLiteral(", frame %1").arg(within + 1);
        return description;
    }
    return {};
}

} // namespace

QString setDescription(SourceFormat format, SheetKind sheet, int setCount, int set)
{
    if (set < 0 || set >= setCount)
        return {};
    if (sheet != SheetKind::None)
        return sheetSetDescription(sheet, set);
    // A layout's own groups: the frames of one autotile (RPG Maker XP), or of one of the waters of a
    // 2000/2003 chipset, the only layout with several groups outside a sheet.
    const std::vector<AnimationGroup> groups = animationGroups(format, setCount);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (!groups[i].contains(set))
            continue;
        const QString frame = QStringLiteral("frame %1").arg(set - groups[i].firstSet + 1);
        return groups.size() == 1 ? frame : QStringLiteral("water %1, %2").arg(i + 1).arg(frame);
    }
    return {};
}

static_assert(A1Nouns.size() == runsOf(SheetKind::A1).size() && A4Nouns.size() == runsOf(SheetKind::A4).size());

} // namespace tessaroll
