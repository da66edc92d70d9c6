/*
 * Builds the paths of a project's data and tileset picture files and loads JSON from disk. The
 * path builders only join strings and never touch the disk, so a path they return may name no
 * existing file. The loader takes a finished path, and each failure it handles goes to the
 * caller's problem list under that path before it returns nothing.
 */
#include "project_files.h"

#include "platform/files/input_file.h"
#include "platform/platform_error.h"

#include <QByteArray>
#include <QJsonParseError>

#include <algorithm>
#include <new>
#include <string_view>

namespace tessaroll {

namespace {

// "cannot be read (No such file or directory)": the system's reason where there is one.
std::string unreadable(const std::string &reason)
{
    return reason.empty() ? "cannot be read" : "cannot be read (" + reason + ")";
}

// True for an empty name, a leading '/' or a component that is exactly "..": "a/../b" is caught at
// its second component, while "a..b" passes.
bool leavesItsFolder(std::string_view name)
{
    if (name.empty() || name.front() == '/')
        return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..")
            return true;
        // Steps past the slash; after the last component this is size + 1, which ends the loop.
        start = end + 1;
    }
    return false;
}

} // namespace

std::string dataFilePath(const std::string &projectFolder, const std::string &name)
{
    return projectFolder + "/data/" + name;
}

std::string mapFileName(int id)
{
    std::string digits = std::to_string(id);
    // The test also keeps the unsigned 3 - size from wrapping: 7 gives Map007.json, 1234 gives
    // Map1234.json.
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    return "Map" + digits + ".json";
}

std::optional<std::string> sheetPicturePath(const std::string &projectFolder, const std::string &name)
{
    if (leavesItsFolder(name))
        return std::nullopt;
    return projectFolder + "/img/tilesets/" + name + ".png";
}

std::optional<QJsonDocument> readJsonFile(const std::string &path, ProjectProblems &problems)
{
    try {
        InputFile file(path);
        // Checked before the buffer is made, so an oversized file costs no allocation.
        if (file.size() > MostDataFileBytes) {
            problems.error(path, "is " + std::to_string(file.size()) + " bytes long, more than the "
                                     + std::to_string(MostDataFileBytes >> 20) + " MiB a project's data file may be");
            return std::nullopt;
        }
        QByteArray bytes(qsizetype(file.size()), Qt::Uninitialized);
        const qint64 got = file.read(bytes.data(), file.size());
        if (got < 0) {
            problems.error(path, unreadable(file.errorString().toStdString()));
            return std::nullopt;
        }
        // A read may return fewer bytes than the size; the uninitialized tail must not reach the
        // parser.
        bytes.truncate(qsizetype(got));
        if (bytes.isEmpty()) {
            problems.error(path, "is empty, not JSON");
            return std::nullopt;
        }

        QJsonParseError parsed{};
        QJsonDocument document = QJsonDocument::fromJson(bytes, &parsed);
        if (parsed.error != QJsonParseError::NoError) {
            problems.error(path, "is not JSON: " + parsed.errorString().toLower().toStdString() + " at byte "
                                     + std::to_string(parsed.offset));
            return std::nullopt;
        }
        return document;
    } catch (const PlatformError &error) {
        problems.error(path, unreadable(error.reason()));
    } catch (const std::bad_alloc &) {
        problems.error(path, "cannot be read (out of memory)");
    }
    return std::nullopt;
}

} // namespace tessaroll
