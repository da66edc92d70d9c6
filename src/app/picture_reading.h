#pragma once

#include "convert/intake.h"

#include <QString>

#include <optional>

class QWidget;

namespace tessaroll {

class ProgressDisplay;

// The reading of a picture as the window does it: off the window's thread, with a progress named
// after the picture once it takes longer than the delay, and a Cancel that leaves the picture shown
// before as it was. The window drives it; tests run it on a bare widget.
class PictureReading {
public:
    PictureReading(QWidget &owner, ProgressDisplay &progress, int progressDelay)
        : m_owner(owner), m_progress(progress), m_progressDelay(progressDelay)
    {
    }

    // The intake of the picture at `path`, or none when it was cancelled. Rethrows what the reading
    // threw.
    std::optional<Intake> read(const QString &path, const IntakeRequest &request);

private:
    QWidget &m_owner;
    ProgressDisplay &m_progress;
    int m_progressDelay;
};

} // namespace tessaroll
