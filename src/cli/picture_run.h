#pragma once

// A run of the converter over its inputs, which convert and tiles share: each input's files are
// planned by its command, then written durably by the run, all of an input's files or none, and each
// input is reported in input order. A command gives the run a plan for each input; the run does the
// rest.

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/intake_messages.h"
#include "tileset/output_format.h"

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace tessaroll::cli {

// What one input leaves for the report: printed in input order once it is done, then released.
struct InputReport {
    int status = ExitSuccess;
    std::ostringstream out;
    std::ostringstream err;
    // Printed on standard output in place of the list of the input's files, once they are in place
    // (and unless the run is quiet); empty: the files are listed.
    std::string written;
};

// One input's part in a run, made by its command: it takes the input in and plans its files, and
// keeps what they are made of until the run has written them.
class InputPlan {
public:
    virtual ~InputPlan() = default;

    // The files of `input`, in the order they are written and listed; none when the input is refused.
    // Refusals and warnings go to `report` after "<input>: ", and a refusal raises its status. Throws
    // what taking the input in throws; the plan keeps what it learnt of the input.
    virtual std::vector<OutputFile> plan(const std::string &input, InputReport &report) = 0;

    // The message (after "<input>: ") and exit status of a failure while the input was planned or its
    // files were written: that of pictureFailure for a picture not yet read.
    virtual Failure failure(const std::exception_ptr &error, int status) const;

    // The run will not write the input's files (its targets were refused, or writing them failed), and
    // has told why in `report`. A plan that leaves part of taking the input in to the writing of its
    // files does it now, so that the input is told of as if it had been taken in whole first.
    virtual void unwritten(InputReport &) {}
};

// Where and how a run writes.
struct RunSettings {
    std::string output;      // -o: the one file of the one input
    std::string outputDir;   // where the files named after an input go; empty: each input's own folder
    bool force = false;      // existing files are replaced (never an input of the run)
    bool quiet = false;      // the written files are not listed
    unsigned workers = 0;    // inputs converted at once; 0 chooses
    std::optional<std::chrono::milliseconds> wait = std::nullopt;   // --wait: the longest wait for another run's folder
};

// A run over all inputs. Workers plan and write inputs side by side, but each input claims its
// targets in input order, so which of two inputs with the same target wins does not depend on
// timing. Every file of an input goes to a temporary first; files of several inputs are made
// durable together, then each input's are put in place all together or not at all. Before the first
// file goes into a folder, what runs that ended left there is taken back (leftover_groups.h). Standard
// output lists the written files, standard error the refusals and failures, each input's in input
// order, and what was found in the folders when it was.
class PictureRun {
public:
    using PlanMaker = std::function<std::unique_ptr<InputPlan>()>;

    // `makePlan` makes an input's plan, on any worker's thread.
    PictureRun(const InputNames &inputs, const RunSettings &settings, PlanMaker makePlan, std::ostream &out,
               std::ostream &err);
    ~PictureRun();
    PictureRun(const PictureRun &) = delete;
    PictureRun &operator=(const PictureRun &) = delete;

    // Runs over every input; returns the largest exit status of any input, or of syncing the output
    // folders.
    int run();

    // Once the run is over, whether each input's files are all in place, in input order.
    const std::vector<bool> &inputsWritten() const;

private:
    class Workers;
    std::unique_ptr<Workers> m_workers;
};

} // namespace tessaroll::cli
