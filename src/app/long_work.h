#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QWidget;

namespace tessaroll {

// How far a piece of long work has come, shared between its thread and the window's.
struct WorkProgress {
    std::atomic<bool> stop{false};   // the user asked to cancel
    std::atomic<int> done{0};
    std::atomic<int> total{0};       // 0 while the amount is not known
};

// Shows the progress of long work with a Cancel button: Qt's progress dialog unless replaced. The
// window's seam: tests watch and cancel without a person.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void show(QWidget *owner, const QString &label) = 0;
    // A busy indicator while total is 0.
    virtual void update(const QString &label, int done, int total) = 0;
    virtual bool cancelled() const = 0;
    virtual void close() = 0;
};

std::unique_ptr<ProgressDisplay> makeQtProgressDisplay();

// Runs `work` on a thread of its own while `window` goes on painting. The window takes no input
// meanwhile and shows a busy pointer; work that lasts longer than `delayMs` shows its progress, its
// label made from the counts. Cancel sets the progress's stop, which the work reads at its own pace;
// this returns once the work has returned, and rethrows what it threw. True when it was not
// cancelled.
bool runLongWork(QWidget &window, ProgressDisplay &display, const std::function<QString(int done, int total)> &label,
                 const std::function<void(WorkProgress &progress)> &work, int delayMs);

} // namespace tessaroll
