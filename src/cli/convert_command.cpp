#include "commands.h"

#include "tileset/guide_picture.h"
#include "cli/exit_status.h"
#include "cli/picture_intake.h"
#include "platform/platform_error.h"
#include "tileset/tile_sheet.h"
#include "tileset/tileset_file.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace tessaroll::cli {

namespace {

namespace fs = std::filesystem;

// Inputs converted at once. Writing a tileset waits on the disk, so a few workers keep it busy;
// each holds one picture at a time.
constexpr unsigned MaxWorkers = 8;

// The same file under whichever spelling of its path a run meets it.
fs::path targetKey(const std::string &path)
{
    std::error_code error;
    fs::path key = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? fs::path(path).lexically_normal() : key;
}

bool exists(const std::string &path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// What one input leaves for the report: printed in input order once it is done.
struct InputReport {
    int status = ExitSuccess;
    std::ostringstream out;
    std::ostringstream err;
    bool done = false;
};

// One run over all inputs. Workers load and write inputs side by side, but each input claims its
// targets in input order, so which of two inputs with the same target wins does not depend on timing.
class ConvertRun {
public:
    ConvertRun(const ConvertOptions &options, const Raster &guide, std::ostream &out, std::ostream &err)
        : m_options(options), m_guide(guide), m_out(out), m_err(err), m_reports(options.inputs.size())
    {
    }

    int run()
    {
        const unsigned workers = unsigned(std::min<std::size_t>(
            m_options.inputs.size(), std::clamp(std::thread::hardware_concurrency(), 1u, MaxWorkers)));
        {
            std::vector<std::jthread> helpers;
            for (unsigned i = 1; i < workers; ++i)
                helpers.emplace_back([this] { work(); });
            work();
        }
        int status = ExitSuccess;
        for (const InputReport &report : m_reports)
            status = std::max(status, report.status);
        return status;
    }

private:
    void work()
    {
        Raster sheet = newTileSheet();
        int tileCursor = 0;
        for (std::size_t index = m_nextInput++; index < m_reports.size(); index = m_nextInput++) {
            convert(index, sheet, tileCursor);
            finish(index);
        }
    }

    void convert(std::size_t index, Raster &sheet, int &tileCursor)
    {
        const std::string &input = m_options.inputs[index];
        InputReport &report = m_reports[index];
        std::vector<int> sets;   // 0-based
        std::vector<std::string> targets;
        Intake intake;
        try {
            intake = takeInPicture(input, m_options.format);
            plan(input, intake, report, sets, targets);
        } catch (const PlatformError &error) {
            report.err << input << ": " << error.what() << '\n';
            report.status = ExitUnreadable;
        }
        if (!claim(index, targets))
            return;

        for (std::size_t i = 0; i < sets.size(); ++i) {
            composeSheet(sheet, tileCursor, intake.format, intake.strip, sets[i], m_guide);
            try {
                saveTileset(sheet, targets[i]);
            } catch (const PlatformError &error) {
                report.err << input << ": " << error.what() << '\n';
                report.status = ExitUnwritable;
                return;
            }
            if (!m_options.quiet)
                report.out << targets[i] << '\n';
        }
    }

    // The sets to write and their file names; none when the input is refused.
    void plan(const std::string &input, const Intake &intake, InputReport &report, std::vector<int> &sets,
              std::vector<std::string> &targets) const
    {
        if (!intake.accepted) {
            report.err << input << ": " << intake.refusal << '\n';
            report.status = ExitRefused;
            return;
        }
        if (m_options.set > intake.setCount) {
            report.err << input << ": " << noSuchSet(m_options.set, intake.setCount) << '\n';
            report.status = ExitRefused;
            return;
        }
        if (m_options.set > 0) {
            sets.push_back(m_options.set - 1);
        } else {
            for (int set = 0; set < intake.setCount; ++set)
                sets.push_back(set);
        }
        if (!m_options.output.empty() && sets.size() != 1) {
            report.err << input << ": -o names one file, but the picture gives " << sets.size()
                       << " tilesets; choose one with --set or write them with --output-dir\n";
            report.status = ExitUsage;
            sets.clear();
            return;
        }
        for (int set : sets) {
            if (!m_options.output.empty()) {
                targets.push_back(m_options.output);
            } else {
                const fs::path folder =
                    m_options.outputDir.empty() ? fs::path(input).parent_path() : fs::path(m_options.outputDir);
                targets.push_back((folder / proposedFileName(intake.baseName, intake.setCount, set)).string());
            }
        }
    }

    // Waits for the input's turn and claims its targets. Every target is checked before any is
    // written, so a refused input leaves nothing behind; --force replaces files that were there
    // before the run, never one that an earlier input of this run writes.
    bool claim(std::size_t index, const std::vector<std::string> &targets)
    {
        const std::string &input = m_options.inputs[index];
        InputReport &report = m_reports[index];
        std::unique_lock lock(m_mutex);
        m_turn.wait(lock, [&] { return m_nextToClaim == index; });
        std::vector<fs::path> keys;
        for (const std::string &target : targets) {
            keys.push_back(targetKey(target));
            const auto earlier = m_claimedBy.find(keys.back());
            if (earlier != m_claimedBy.end()) {
                report.err << input << ": " << target << " is written from " << earlier->second
                           << " in this run; not replaced\n";
                report.status = ExitUnwritable;
            } else if (!m_options.force && exists(target)) {
                report.err << input << ": " << target << " exists; use --force to replace it\n";
                report.status = ExitUnwritable;
            }
        }
        const bool claimed = !targets.empty() && report.status == ExitSuccess;
        if (claimed) {
            for (const fs::path &key : keys)
                m_claimedBy.emplace(key, input);
        }
        ++m_nextToClaim;
        m_turn.notify_all();
        return claimed;
    }

    // Prints every finished report that no earlier input is still holding back.
    void finish(std::size_t index)
    {
        std::lock_guard lock(m_mutex);
        m_reports[index].done = true;
        for (; m_nextToPrint < m_reports.size() && m_reports[m_nextToPrint].done; ++m_nextToPrint) {
            m_out << m_reports[m_nextToPrint].out.str();
            m_err << m_reports[m_nextToPrint].err.str();
        }
        m_out.flush();
    }

    const ConvertOptions &m_options;
    const Raster &m_guide;
    std::ostream &m_out;
    std::ostream &m_err;
    std::vector<InputReport> m_reports;
    std::atomic<std::size_t> m_nextInput{0};

    std::mutex m_mutex;   // guards everything below, and the two streams
    std::condition_variable m_turn;
    std::size_t m_nextToClaim = 0;
    std::size_t m_nextToPrint = 0;
    std::map<fs::path, std::string> m_claimedBy;   // target -> the input that writes it
};

} // namespace

int runConvert(const ConvertOptions &options, std::ostream &out, std::ostream &err)
{
    if (!options.output.empty() && options.inputs.size() > 1) {
        err << "-o names one file; it cannot take " << options.inputs.size() << " inputs (use --output-dir)\n";
        return ExitUsage;
    }
    Raster guide;
    try {
        guide = guidePictureRaster();
    } catch (const PlatformError &error) {
        err << "tessaroll-cli: " << error.what() << '\n';
        return ExitUnwritable;
    }
    return ConvertRun(options, guide, out, err).run();
}

} // namespace tessaroll::cli
