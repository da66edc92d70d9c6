#include "export_flow.h"

#include "app/file_names.h"
#include "app/long_work.h"
#include "app/question_box.h"
#include "app/window_texts.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tessaroll {

ExportFlow::ExportFlow(QWidget &owner, QuestionBox &questions, ProgressDisplay &progress, int progressDelay)
    : m_owner(owner), m_questions(questions), m_progress(progress), m_progressDelay(progressDelay)
{
}

ExportFlow::Outcome ExportFlow::run(const std::function<Importer::FolderExport()> &prepare,
                                    const std::function<bool(Importer::FolderExport &, WorkProgress &)> &write,
                                    int total, const char *noun)
{
    m_report.clear();
    // Looking at the targets is a file call too: a slow disk shows the progress for it.
    Importer::FolderExport plan;
    const bool looked = runLongWork(
        m_owner, m_progress, [](int, int) { return QString::fromUtf8(window_texts::LookingAtTargets); },
        [&](WorkProgress &) { plan = prepare(); }, m_progressDelay);
    if (!looked) {
        m_report = QString::fromLatin1(window_texts::ExportCancelled);
        return Outcome::Cancelled;
    }
    // The plan holds the folder and the targets open: it is let go of off the window's thread too.
    auto letGo = [&] {
        runLongWork(
            m_owner, m_progress, [](int, int) { return QString::fromUtf8(window_texts::Finishing); },
            [&](WorkProgress &) { plan = {}; }, m_progressDelay);
    };
    if (plan.existing > 0
        && !m_questions.ask(&m_owner, QString::fromLatin1(window_texts::ApplicationTitle),
                            replaceQuestion(plan.existingNames))) {
        letGo();
        return Outcome::Declined;
    }
    bool written = false;
    runLongWork(
        m_owner, m_progress, [&](int done, int) { return writingText(std::min(done + 1, total), total, noun); },
        [&](WorkProgress &progress) {
            progress.total = total;
            Importer::FolderExport writing = std::move(plan);
            written = write(writing, progress);
        },
        m_progressDelay);
    // What the writing returned, not whether Cancel was pressed: a Cancel refused while finishing
    // leaves every file written.
    if (!written) {
        m_report = QString::fromLatin1(window_texts::ExportCancelled);
        return Outcome::Cancelled;
    }
    return Outcome::Written;
}

namespace {

// The writing's answers to the importer: go on while no Cancel was taken, and put the files in place
// only once the progress has begun to finish.
std::function<bool(int)> goingOn(WorkProgress &progress)
{
    return [&progress](int done) {
        progress.done = done;
        return !progress.stop;
    };
}

std::function<bool()> finishing(WorkProgress &progress)
{
    return [&progress] { return progress.beginFinishing(); };
}

} // namespace

ExportFlow::Outcome ExportFlow::intoFolder(Importer &importer, const QString &folder,
                                           const std::vector<OutputFile> &files, const char *noun)
{
    const std::string target = fileNameBytes(folder);
    const Outcome outcome = run([&] { return importer.prepareFolderExport(target, files); },
                                [&](Importer::FolderExport &plan, WorkProgress &progress) {
                                    return importer.writeFolderExport(plan, files, goingOn(progress), finishing(progress));
                                },
                                int(files.size()), noun);
    if (outcome == Outcome::Written)
        m_report = QStringLiteral("Saved %1 in %2").arg(countedByFormat(files), QDir::toNativeSeparators(folder));
    return outcome;
}

ExportFlow::Outcome ExportFlow::asSet(Importer &importer, const QString &path, const std::vector<OutputFile> &files)
{
    const std::string target = fileNameBytes(path);
    const Outcome outcome = run([&] { return importer.prepareSetExport(target, files); },
                                [&](Importer::FolderExport &plan, WorkProgress &progress) {
                                    return importer.writeSetExport(plan, files, goingOn(progress), finishing(progress));
                                },
                                int(files.size()), "files");
    if (outcome == Outcome::Written)
        m_report = QStringLiteral("Saved ") + QDir::toNativeSeparators(path);
    return outcome;
}

} // namespace tessaroll
