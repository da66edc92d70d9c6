#include "long_work.h"

#include "app/window_texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace tessaroll {

namespace {

// How long work may take before the window paints beside it.
constexpr int QuickWorkMs = 100;

// Qt's progress dialog, which stays up until the work has returned: a Cancel (its button, Escape or
// its close box) says "Cancelling…" until the work stops, and once the work is finishing nothing
// cancels it. Qt's own cancel would hide the dialog while the work goes on.
class ProgressDialog final : public QProgressDialog {
public:
    ProgressDialog(const QString &label, QWidget *owner) : QProgressDialog(label, QStringLiteral("Cancel"), 0, 0, owner)
    {
        disconnect(this, &QProgressDialog::canceled, this, &QProgressDialog::cancel);
        connect(this, &QProgressDialog::canceled, this, &ProgressDialog::askToCancel);
    }

    bool cancelAsked() const { return m_cancelAsked; }
    void finish(const QString &label)
    {
        m_finishing = true;
        setLabelText(label);
        setCancelButton(nullptr);
    }
    // Closed by the work's end, whether it was finishing or not.
    void end()
    {
        m_ended = true;
        QDialog::reject();
        deleteLater();
    }
    void reject() override
    {
        if (m_ended)
            QDialog::reject();
        else
            askToCancel();
    }
    // The label while the work is not stopping; the counts still move.
    void showLabel(const QString &label)
    {
        if (!m_cancelAsked && !m_finishing)
            setLabelText(label);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (m_ended) {
            event->accept();
            return;
        }
        event->ignore();
        askToCancel();
    }

private:
    void askToCancel()
    {
        if (m_finishing || m_cancelAsked)
            return;
        m_cancelAsked = true;
        setLabelText(QString::fromUtf8(window_texts::Cancelling));
        setCancelButton(nullptr);
    }

    bool m_cancelAsked = false;
    bool m_finishing = false;
    bool m_ended = false;
};

class QtProgressDisplay final : public ProgressDisplay {
public:
    void show(QWidget *owner, const QString &label) override
    {
        m_dialog = new ProgressDialog(label, owner);
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_dialog->setWindowTitle(QString::fromLatin1(window_texts::ApplicationTitle));
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->show();
    }
    void update(const QString &label, int done, int total) override
    {
        if (!m_dialog)
            return;
        m_dialog->showLabel(label);
        m_dialog->setMaximum(total);
        m_dialog->setValue(total > 0 ? done : 0);
    }
    void finishing(const QString &label) override
    {
        if (m_dialog)
            m_dialog->finish(label);
    }
    bool cancelled() const override { return m_dialog && m_dialog->cancelAsked(); }
    void close() override
    {
        if (m_dialog)
            m_dialog->end();
    }

private:
    QPointer<ProgressDialog> m_dialog;
};

// Keeps the user's input from the window while work runs, so that no command starts beside it;
// painting and the progress display's own input go on.
class InputHold final : public QObject {
public:
    explicit InputHold(QWidget &window) : m_window(window) { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::Shortcut:
            return watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == &m_window;
        default:
            return false;
        }
    }

private:
    QWidget &m_window;
};

} // namespace

bool WorkProgress::cancel()
{
    const std::lock_guard lock(m_mutex);
    if (m_finishing)
        return false;
    stop = true;
    return true;
}

bool WorkProgress::beginFinishing()
{
    const std::lock_guard lock(m_mutex);
    if (stop)
        return false;
    m_finishing = true;
    return true;
}

bool WorkProgress::finishing() const
{
    const std::lock_guard lock(m_mutex);
    return m_finishing;
}

std::unique_ptr<ProgressDisplay> makeQtProgressDisplay()
{
    return std::make_unique<QtProgressDisplay>();
}

bool runLongWork(QWidget &window, ProgressDisplay &display, const std::function<QString(int, int)> &label,
                 const std::function<void(WorkProgress &)> &work, int delayMs)
{
    WorkProgress progress;
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    QEventLoop loop;
    const InputHold hold(window);
    QApplication::setOverrideCursor(Qt::BusyCursor);

    bool shown = false;
    bool toldFinishing = false;
    auto showProgress = [&] {
        if (!shown) {
            display.show(&window, label(progress.done, progress.total));
            shown = true;
        }
        if (progress.finishing()) {
            if (!toldFinishing)
                display.finishing(QString::fromUtf8(window_texts::Finishing));
            toldFinishing = true;
            return;
        }
        display.update(label(progress.done, progress.total), progress.done, progress.total);
        if (display.cancelled())
            progress.cancel();
    };
    // Without a delay the progress shows before the work starts.
    if (delayMs <= 0)
        showProgress();

    std::mutex mutex;
    std::condition_variable ended;
    std::thread worker([&] {
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex);
            finished = true;
        }
        ended.notify_all();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Work that ends at once is waited for as any other step of a command; only longer work lets the
    // window paint, and handle its events, meanwhile.
    {
        std::unique_lock lock(mutex);
        ended.wait_for(lock, std::chrono::milliseconds(QuickWorkMs), [&] { return finished.load(); });
    }

    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (!finished && clock.elapsed() >= delayMs)
            showProgress();
    });
    tick.start(50);
    if (!finished)
        loop.exec();
    worker.join();
    tick.stop();
    if (shown)
        display.close();
    QApplication::restoreOverrideCursor();
    if (failure)
        std::rethrow_exception(failure);
    return !progress.stop;
}

} // namespace tessaroll
