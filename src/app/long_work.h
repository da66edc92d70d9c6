#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QWidget;

namespace tessaroll {

// How far a piece of long work has come, shared between its thread and the window's. A Cancel is
// taken until the work begins to finish (puts the first of its results where the user sees them);
// from then on it is refused, so that the work never stops half done and a stop always means that
// nothing was done.
struct WorkProgress {
    std::atomic<bool> stop{false};   // the user asked to cancel, and the work was told to stop
    std::atomic<int> done{0};
    std::atomic<int> total{0};       // 0 while the amount is not known

    // True when the stop was taken; false once the work is finishing.
    bool cancel();
    // The point after which the work no longer stops; false when a stop came first.
    bool beginFinishing();
    bool finishing() const;

private:
    mutable std::mutex m_mutex;
    bool m_finishing = false;
};

// Shows the progress of long work with a Cancel button: Qt's progress dialog unless replaced. The
// window's seam: tests watch and cancel without a person.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void show(QWidget *owner, const QString &label) = 0;
    // A busy indicator while total is 0.
    virtual void update(const QString &label, int done, int total) = 0;
    // The work can no longer be cancelled: the label says so and no Cancel is offered.
    virtual void finishing(const QString &label) = 0;
    virtual bool cancelled() const = 0;
    virtual void close() = 0;
};

std::unique_ptr<ProgressDisplay> makeQtProgressDisplay();

// Runs `work` on a thread of its own while `window` goes on painting. The window takes no input
// meanwhile and shows a busy pointer; work that lasts longer than `delayMs` shows its progress, its
// label made from the counts, whatever the work is waiting for. Cancel sets the progress's stop, which
// the work reads at its own pace, until the work begins to finish; then the progress says "Finishing…"
// and offers no Cancel. This returns once the work has returned, and rethrows what it threw. True when
// the work was not stopped.
bool runLongWork(QWidget &window, ProgressDisplay &display, const std::function<QString(int done, int total)> &label,
                 const std::function<void(WorkProgress &progress)> &work, int delayMs);

} // namespace tessaroll
