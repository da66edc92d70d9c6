/*
 * Judges the names of input files and words the messages about them, while reading no file's
 * content. Two functions give a refusal as text, where an empty string means the input may go on;
 * a third gathers warnings that stop nothing. Refusals about the path itself look at the file
 * system, and for a folder its entries are listed to suggest patterns that match them. The name
 * checks work on the string alone, mostly on the base name, since that is the part the output
 * files carry. No state is kept between calls.
 */
#include "input_names.h"

#include "convert/base_name.h"
#include "tileset/windows_1252.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <span>
#include <system_error>

namespace tessaroll::cli {

namespace {

namespace fs = std::filesystem;

bool isControl(char c)
{
    // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 letters, would
    // be negative there and pass for control characters.
    return std::uint8_t(c) < 0x20 || c == 0x7F;
}

// The file's name without its folder, as baseNameOf cuts it.
std::string fileNameOf(const std::string &path)
{
    const std::size_t separator = path.rfind('/');
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string lowered(std::string text)
{
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char.
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The extensions of the files a command reads, each as the files in `folder` spell it ("out/*.png
// out/*.BMP"), or the first one when the folder holds none of them.
std::string patternsIn(const std::string &folder, std::span<const std::string_view> extensions)
{
    std::string shown = folder;
    while (shown.size() > 1 && shown.back() == '/')
        shown.pop_back();
    shown += shown == "/" ? "*" : "/*";
    // A set names each spelling once, however many files share it.
    std::set<std::string> spelt;
    // With the error code, a folder that cannot be opened gives no entries instead of throwing,
    // and the fallback pattern is returned.
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error))
        spelt.insert(entry.path().extension().string());
    std::string patterns;
    for (const std::string_view extension : extensions) {
        for (const std::string &spelling : spelt) {
            if (lowered(spelling) == extension)
                patterns += (patterns.empty() ? "" : " ") + shown + spelling;
        }
    }
    return patterns.empty() ? shown + std::string(extensions.front()) : patterns;
}

} // namespace

std::string inputRefusal(const std::string &input, InputKind kind, bool several)
{
    if (input == "-")
        return "the converter reads files, not standard input; give the file's name";
    // A path that does not exist or cannot be examined counts as no folder here, and gets no
    // refusal.
    std::error_code error;
    if (!fs::is_directory(input, error))
        return {};
    static constexpr std::string_view Pictures[] = {".png", ".bmp"};
    static constexpr std::string_view Tilesets[] = {".tst"};
    static constexpr std::string_view Both[] = {".tst", ".tan"};
    using Extensions = std::span<const std::string_view>;
    // The arrays differ in length, so each is turned into a span to give the conditional one type.
    const Extensions extensions = kind == InputKind::Pictures   ? Extensions(Pictures)
                                  : kind == InputKind::Tilesets ? Extensions(Tilesets)
                                                                : Extensions(Both);
    const char *what = kind == InputKind::Pictures ? "pictures" : kind == InputKind::Tilesets ? "tilesets" : "files";
    return "is a folder; give " + std::string(several ? "its " : "one of its ") + what + " ("
           + patternsIn(input, extensions) + ")";
}

std::string escapedControls(const std::string &name)
{
    std::string escaped;
    for (const char c : name) {
        if (!isControl(c)) {
            escaped += c;
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (c == '\r') {
            escaped += "\\r";
        } else {
            // The escape takes four characters and the terminating null, so eight bytes are
            // enough.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", unsigned(std::uint8_t(c)));
            escaped += hex;
        }
    }
    return escaped;
}

std::string nameRefusal(const std::string &input)
{
    const std::string base = baseNameOf(input);
    for (const char c : base) {
        if (isControl(c)) {
            return "its name holds a control character (" + escapedControls(std::string(1, c))
                   + "), which would break the listing of its files and every reference to them";
        }
    }
    if (base.empty())
        return "the name before its first '.' is empty";
    return {};
}

std::vector<std::string> nameWarnings(const std::string &input, int setCount, bool animatedTiles,
                                      std::string_view prefix)
{
    std::vector<std::string> warnings;
    const std::string name = fileNameOf(input);
    const std::string base = baseNameOf(input);
    // The two positions differ only when the name has at least two dots: "a.b.png" with one set
    // and the prefix "tiles_" is announced as "tiles_a.tst".
    if (name.find('.') != name.rfind('.')) {
        const std::string named = std::string(prefix) + base + (setCount >= 2 ? "-…" : ".tst");
        warnings.push_back("its files are named " + named + ", after the name up to its first '.'");
    }
    // Each character is kept once, in order of appearance: "a?b*c?" lists "? *".
    std::string forbidden;
    for (const char c : base) {
        if (std::string_view("\\:*?\"<>|").find(c) != std::string_view::npos && forbidden.find(c) == std::string::npos)
            forbidden += c;
    }
    if (!forbidden.empty()) {
        std::string listed;
        for (const char c : forbidden)
            listed += std::string(listed.empty() ? "" : " ") + c;
        warnings.push_back("its name holds " + listed
                           + ", which a Windows folder cannot hold: the RPG Toolkit, which runs on Windows, cannot "
                             "take its files");
    }
    if (animatedTiles) {
        const Windows1252Name spelt = toWindows1252(base);
        if (!spelt.lacking.empty()) {
            warnings.push_back("its name holds " + spelt.lacking
                               + ", which Windows-1252 lacks: the RPG Toolkit cannot find the tiles its animated "
                                 "tiles name");
        }
    }
    return warnings;
}

} // namespace tessaroll::cli
