#pragma once

#include "tileset/output_format.h"

namespace tessaroll {

// PNG pictures: the 96 x 128 preview of a set, as the window shows it.
class PreviewPictureOutput final : public OutputFormat {
public:
    std::string_view shortName() const override { return "preview"; }
    OutputUse use() const override { return OutputUse::Pictures; }
    Nouns fileNouns() const override { return {"picture", "pictures"}; }
    std::string_view description() const override { return "PNG picture"; }
    std::string_view extension() const override { return "png"; }
    std::vector<OutputFile> filesOfSet(const ConvertedPicture &picture, int set) const override;
};

// PNG pictures: the 288 x 192 sheet that a set's tileset holds, or that a tileset file holds.
class SheetPictureOutput final : public OutputFormat {
public:
    std::string_view shortName() const override { return "sheet"; }
    OutputUse use() const override { return OutputUse::Pictures; }
    Nouns fileNouns() const override { return {"picture", "pictures"}; }
    std::string_view description() const override { return "PNG picture"; }
    std::string_view extension() const override { return "png"; }
    std::vector<OutputFile> filesOfSet(const ConvertedPicture &picture, int set) const override;
    // The picture of a sheet read back from a tileset; the sheet must outlive the file.
    OutputFile fileOfSheet(const Raster &sheet, std::string name) const;
};

inline const PreviewPictureOutput PreviewPictures;
inline const SheetPictureOutput SheetPictures;

} // namespace tessaroll
