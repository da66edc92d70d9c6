#pragma once

#include "app/importer.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace tessaroll {

class ProgressDisplay;
class QuestionBox;
struct WorkProgress;

// An export as the user lives through it: the targets looked at, one question before any file that
// is there is replaced (naming the first few), the writing with its progress and Cancel, and what the
// status bar says afterwards. Every file call runs off the window's thread. A Cancel is honoured until
// the first name is given; from then on the progress says "Finishing…" and offers none, and the
// export is reported as written. The window drives it; tests run it on a bare widget.
class ExportFlow {
public:
    ExportFlow(QWidget &owner, QuestionBox &questions, ProgressDisplay &progress, int progressDelay);

    enum class Outcome {
        Written,     // every file is in place
        Declined,    // the user said no to replacing files; nothing was written
        Cancelled,   // the user cancelled the writing; nothing was written
    };

    // `files` into `folder`, counted as `noun` ("tilesets", "files") while they are written.
    Outcome intoFolder(Importer &importer, const QString &folder, const std::vector<OutputFile> &files,
                       const char *noun);
    // The selected set's files: the first at `path`, the name the save dialog chose, any other beside it.
    Outcome asSet(Importer &importer, const QString &path, const std::vector<OutputFile> &files);

    // What the status bar says of the last export: "Saved …" when it was written, "Cancelled: nothing
    // was written" when it was cancelled; empty when the user declined.
    const QString &report() const { return m_report; }

private:
    // Runs `prepare` off the window's thread, asks the question, then runs the writing.
    Outcome run(const std::function<Importer::FolderExport()> &prepare,
                const std::function<bool(Importer::FolderExport &plan, WorkProgress &progress)> &write, int total,
                const char *noun);

    QWidget &m_owner;
    QuestionBox &m_questions;
    ProgressDisplay &m_progress;
    int m_progressDelay;
    QString m_report;
};

} // namespace tessaroll
