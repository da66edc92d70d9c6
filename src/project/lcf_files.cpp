/*
 * Locates the files of a game folder without regard to the case of ASCII letters and hands their
 * contents to the LCF parsers. A name goes through findInFolder to a path, readLcfFileBytes loads
 * that path within a size limit, and readGameFile joins the two before it calls the parser. The
 * chipset picture search uses the same look-up, but tries several spellings and extensions of one
 * name. The functions share no state, and what goes wrong on the way reaches the caller as an
 * LcfError that names the file.
 */
#include "lcf_files.h"

#include "lcf_reader.h"

#include "platform/files/input_file.h"
#include "platform/platform_error.h"
#include "tileset/windows_1252.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <system_error>

namespace tessaroll {

namespace fs = std::filesystem;

namespace {

// Only ASCII letters are folded, so bytes of a Shift-JIS or accented UTF-8 name must match
// exactly.
bool sameInAnyCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Written out by hand so that the result does not depend on the process locale, as
    // std::tolower would.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// A name that stays inside the folder it is looked up in.
bool isPlainName(std::string_view name)
{
    // The length 3 is given because the set itself holds a NUL: built from the bare literal, the
    // view would end before it and a name with an embedded NUL would pass.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == name.npos;
}

// The UTF-8 name that Shift-JIS bytes spell, for bytes that are not UTF-8; empty when they are UTF-8
// already or are not Shift-JIS. A Japanese game names its pictures in Shift-JIS, and a folder unpacked
// on another system holds them under their UTF-8 names.
std::string utf8FromShiftJis(std::string_view bytes)
{
    // Pure ASCII is valid UTF-8 too, so an ordinary name such as "Town" leaves here with an empty
    // result.
    if (isUtf8(bytes))
        return {};
    // Stateless makes a lead byte without its second byte an error instead of something kept for a
    // next call.
    QStringDecoder decoder("Shift_JIS", QStringConverter::Flag::Stateless);
    // Qt may be built without a Shift-JIS codec; the caller then simply has one spelling less to
    // try.
    if (!decoder.isValid())
        return {};
    // The conversion runs when the decoder's result becomes a QString, so hasError() has to be
    // asked after this line.
    const QString text = decoder(QByteArray(bytes.data(), qsizetype(bytes.size())));
    return decoder.hasError() ? std::string() : text.toStdString();
}

// `read` is called with the bytes and the name to show, and its result is returned as it is. The
// bytes are a temporary that ends with the call, so a result must not keep views into them.
template <class Read>
auto readGameFile(const fs::path &gameFolder, const std::string &name, Read read)
{
    const std::optional<fs::path> path = findInFolder(gameFolder, name);
    if (!path)
        throw LcfError("not in the game's folder", std::nullopt, name);
    const std::string shown = path->filename().string();
    return read(readLcfFileBytes(*path, shown), shown);
}

} // namespace

std::optional<fs::path> findInFolder(const fs::path &folder, std::string_view name)
{
    if (!isPlainName(name))
        return std::nullopt;
    // With an error_code a folder that is missing or cannot be listed counts as holding no such
    // entry, and no filesystem exception leaves the function.
    std::error_code error;
    const fs::path exact = folder / fs::path(std::string(name));
    if (fs::exists(exact, error))
        return exact;
    std::optional<std::string> found;
    // Listing order is unspecified, so the loop goes through all entries and keeps the smallest
    // match instead of stopping at the first. With both "RPG_RT.LDB" and "rpg_rt.ldb" present, a
    // search for "RPG_RT.ldb" gives "RPG_RT.LDB", since capitals sort before small letters.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string entryName = entry->path().filename().string();
        if (sameInAnyCase(entryName, name) && (!found || entryName < *found))
            found = entryName;
    }
    if (!found)
        return std::nullopt;
    return folder / *found;
}

bool isLcfGameFolder(const fs::path &folder)
{
    return findInFolder(folder, LcfDatabaseFileName) && findInFolder(folder, LcfMapTreeFileName);
}

std::vector<std::uint8_t> readLcfFileBytes(const fs::path &path, const std::string &shownName)
{
    try {
        InputFile file(path.string());
        // Checked before the buffer is allocated. This LcfError passes the handler below, which
        // catches PlatformError alone.
        if (std::uintmax_t(file.size()) > LcfMostFileBytes) {
            throw LcfError("the file is " + std::to_string(file.size()) + " bytes long, more than the "
                               + std::to_string(LcfMostFileBytes) + " an RPG Maker 2000/2003 file is read to",
                           std::nullopt, shownName);
        }
        // One byte past the size, to see a file that grew meanwhile.
        std::vector<std::uint8_t> bytes(std::size_t(file.size()) + 1);
        const qint64 got = file.read(reinterpret_cast<char *>(bytes.data()), qint64(bytes.size()));
        if (got < 0)
            throw PlatformError("Cannot read file " + path.string(), file.errorString().toStdString());
        // Cut to what was really read: a 100-byte file gets a 101-byte buffer and comes back as
        // 100 bytes, or as 101 when it has grown.
        bytes.resize(std::size_t(got));
        return bytes;
    } catch (const PlatformError &error) {
        const std::string reason = error.reason().empty() ? std::string() : " (" + error.reason() + ")";
        throw LcfError("the file cannot be read" + reason, std::nullopt, shownName);
    }
}

LcfDatabase readLcfDatabaseFile(const fs::path &gameFolder)
{
    return readGameFile(gameFolder, std::string(LcfDatabaseFileName), readLcfDatabase);
}

LcfMapTree readLcfMapTreeFile(const fs::path &gameFolder)
{
    return readGameFile(gameFolder, std::string(LcfMapTreeFileName), readLcfMapTree);
}

LcfMap readLcfMapFile(const fs::path &gameFolder, int mapId)
{
    return readGameFile(gameFolder, lcfMapFileName(mapId), readLcfMap);
}

ChipsetPicture findChipsetPicture(const fs::path &gameFolder, const LcfChipset &chipset)
{
    const std::string folderName(LcfChipsetFolderName);
    const std::string shown = folderName + "/" + lcfTextForDisplay(chipset.pictureName);
    const std::string owner = "chipset " + std::to_string(chipset.id) + " (" + lcfTextForDisplay(chipset.name) + ")";
    if (chipset.pictureName.empty())
        throw LcfError(owner + " names no picture", std::nullopt, std::string(LcfDatabaseFileName));
    // The name as its bytes are, then as Windows-1252 and as Shift-JIS spell it in UTF-8, each that is
    // a plain name: the second byte of a Shift-JIS character may be 0x5C, which is then no '\\'.
    std::vector<std::string> names;
    for (const std::string &name :
         {chipset.pictureName, utf8FromWindows1252(chipset.pictureName), utf8FromShiftJis(chipset.pictureName)}) {
        // This drops the empty result of a failed conversion and repeated spellings, so "Town" is
        // looked up once per extension. The Shift-JIS bytes 83 5C fail here as they are, while
        // their UTF-8 spelling passes.
        if (isPlainName(name) && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    if (names.empty())
        throw LcfError("the picture that " + owner + " names is not a plain file name", std::nullopt, shown);

    const std::optional<fs::path> folder = findInFolder(gameFolder, LcfChipsetFolderName);
    if (!folder)
        throw LcfError("the game has no " + folderName + " folder for the picture of " + owner, std::nullopt, shown);
    // The extensions in the order of EasyRPG Player's IMG_TYPES (src/filefinder.h).
    struct Extension {
        std::string_view text;
        std::optional<ChipsetPictureKind> kind;
    };
    constexpr std::array<Extension, 3> Extensions{{
        {".bmp", ChipsetPictureKind::Bmp},
        {".png", ChipsetPictureKind::Png},
        {".xyz", std::nullopt},
    }};
    // The extension is the outer loop, so a .bmp under any spelling is taken before a .png under
    // the first one.
    for (const Extension &extension : Extensions) {
        for (const std::string &name : names) {
            const std::optional<fs::path> path = findInFolder(*folder, name + std::string(extension.text));
            if (!path)
                continue;
            // An extension without a kind is recognised but not readable. It stands last, so this
            // is reached only when no .bmp or .png was found.
            if (!extension.kind)
                throw LcfError("the picture of " + owner + " is an XYZ picture, which the port does not read; "
                                   "save it as PNG",
                               std::nullopt, shown + ".xyz");
            return {*path, *extension.kind};
        }
    }
    throw LcfError("no .png or .bmp picture of this name in the game's folder for " + owner
                       + " (a chipset of the runtime package must be copied into it)",
                   std::nullopt, shown);
}

} // namespace tessaroll
