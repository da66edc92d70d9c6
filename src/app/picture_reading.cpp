/*
 * Runs takeInPicture on runLongWork's worker thread, which fills a local Intake that is looked at
 * only after the join.
 */
#include "picture_reading.h"

#include "app/file_names.h"
#include "app/long_work.h"

#include <QFileInfo>

namespace tessaroll {

std::optional<Intake> PictureReading::read(const QString &path, const IntakeRequest &request)
{
    Intake intake;
    const std::string file = fileNameBytes(path);
    const QString name = QFileInfo(path).fileName();
    const bool read = runLongWork(
        m_owner, m_progress, [&name](int, int) { return QStringLiteral("Opening %1…").arg(name); },
        [&](WorkProgress &progress) {
            IntakeRequest stoppable = request;
            // Points into runLongWork's own progress, so this copy must not outlive the work.
            stoppable.stop = &progress.stop;
            takeInPicture(file, stoppable, intake);
        },
        m_progressDelay);
    // A Cancel landing after the picture was fully read still discards it.
    if (!read || intake.outcome == IntakeOutcome::Stopped)
        return std::nullopt;
    return intake;
}

} // namespace tessaroll
