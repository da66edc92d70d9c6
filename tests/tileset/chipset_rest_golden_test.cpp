// The rest of the golden chipset tests/data/golden/2k/2k.png, made by the library itself, against the
// files of it that the golden case pins (tests/data/golden/2k/expected/), byte for byte.
#include "tileset/chipset_rest_output.h"

#include "convert/intake.h"
#include "support/files.h"
#include "support/library_results.h"
#include "tileset/guide_picture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

const std::string Picture = TESSAROLL_TEST_DATA "/golden/2k/2k.png";
const QString Expected = QStringLiteral(TESSAROLL_TEST_DATA "/golden/2k/expected");

// Where two files first differ: the byte's offset, and for a tileset its record.
std::string firstDifference(const std::vector<std::uint8_t> &want, const std::vector<std::uint8_t> &got)
{
    std::size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at])
        ++at;
    if (at == want.size() && at == got.size())
        return "none";
    std::string place = "byte " + std::to_string(at);
    if (at >= 6)
        place += " (record " + std::to_string((at - 6) / 3072) + ")";
    return place + "; lengths " + std::to_string(want.size()) + " and " + std::to_string(got.size());
}

TEST(ChipsetRestGolden, TheGoldenChipsetGivesTheCommittedFiles)
{
    IntakeRequest request{sfRpgMaker2k};
    request.keepChipset = true;
    Intake intake;
    takeInPicture(Picture, request, intake);
    ASSERT_TRUE(intake.accepted());
    std::map<std::string, std::vector<std::uint8_t>> made;
    for (const OutputFile &file : chipsetRestFiles(intake.chipset, intake.baseName, guidePictureRaster(),
                                                   {AnimationCycle::pingpong, DefaultAnimationSpeed}))
        made[file.name] = outputBytes(file);

    // Every pinned file of the chipset's rest: those of its plain tiles, and the deep water's.
    QStringList committed = QDir(Expected).entryList({"tiles_*", "autotiles_2k-f19*", "autotiles_2k-f2[01]*"},
                                                     QDir::Files, QDir::Name);
    EXPECT_EQ(committed,
              QStringList({"autotiles_2k-f19-01.tan", "autotiles_2k-f19-26.tan", "autotiles_2k-f19-52.tan",
                           "autotiles_2k-f19.tst", "tiles_2k-animated-1.tan", "tiles_2k-animated-2.tan",
                           "tiles_2k-animated-3.tan", "tiles_2k-animated.tst", "tiles_2k-lower.tst", "tiles_2k-upper.tst"}));
    for (const QString &name : committed) {
        const auto found = made.find(name.toStdString());
        ASSERT_NE(found, made.end()) << name.toStdString() << " is not made";
        const std::vector<std::uint8_t> want = fileBytes((Expected + "/" + name).toStdString());
        EXPECT_EQ(firstDifference(want, found->second), "none") << name.toStdString();
    }
}

} // namespace
