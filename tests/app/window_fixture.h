#pragma once

#include "app/import_window.h"
#include "platform/raster/raster.h"
#include "support/files.h"
#include "support/library_results.h"
#include "support/pictures.h"
#include "support/texts.h"
#include "view/paint_box.h"
#include "view/scroll_box.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

// Texts in failure messages as text, not as 16-bit units.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The window's texts, as the support library holds them.
inline const QString XpInstruction = QString::fromUtf8(tessaroll::test::texts::XpInstruction);
inline const QString OneFrameText = QString::fromUtf8(tessaroll::test::texts::OneFrame);
inline const QString SeveralFramesText = QString::fromUtf8(tessaroll::test::texts::SeveralFrames);
inline const QString SeveralSetsText = QString::fromUtf8(tessaroll::test::texts::SeveralSets);
inline const QString BlockStackText = QString::fromUtf8(tessaroll::test::texts::Stacked);
inline const QString RejectedText = QString::fromUtf8(tessaroll::test::texts::Rejected);
inline const QString Rejected2kText = QString::fromUtf8(tessaroll::test::texts::Rejected2k);
inline const QString ExportedText = QString::fromUtf8(tessaroll::test::texts::Exported);


// Answers the window's file and folder dialogs from one script, in the order asked, and remembers
// what each was asked.
class ScriptedDialogs : public tessaroll::FileDialogRunner {
public:
    struct Call {
        tessaroll::FileDialogSettings settings;   // empty for a folder dialog
        QString offered;                          // the name offered, or a folder dialog's title
        QString folder;
        bool forFolder = false;
    };
    std::deque<std::optional<QString>> answers;
    std::vector<Call> calls;

    std::optional<QString> run(QWidget *owner, const tessaroll::FileDialogSettings &settings,
                               const QString &fileName, const QString &folder) override;
    std::optional<QString> chooseFolder(QWidget *owner, const QString &title, const QString &folder) override;

private:
    std::optional<QString> answer();
};

// Answers the window's questions from a script (No once it runs out) and remembers them.
class ScriptedQuestions : public tessaroll::QuestionBox {
public:
    struct Asked {
        QString caption;
        QString text;
    };
    std::deque<bool> answers;
    std::vector<Asked> asked;
    std::function<void()> whileAsking;   // runs while the question is up, before it is answered

    bool ask(QWidget *owner, const QString &caption, const QString &text) override;
};

// Keeps the error boxes the window shows instead of showing them.
class RecordingErrorBox : public tessaroll::ErrorBox {
public:
    struct Shown {
        QString caption;
        QString text;
    };
    std::vector<Shown> shown;

    void show(QWidget *owner, const QString &caption, const QString &text) override;
};

// The grabbed pixels of a widget as 32-bit RGB.
QImage grabbed(QWidget *widget);
// The tileset the library writes for a set of a strip, as the window should write it.
using tessaroll::test::fileBytes;
using tessaroll::test::libraryTileset;
QRgb rgbOf(tessaroll::Rgb colour);
// An entry's text as it is shown, without the '&' that marks its mnemonic.
QString withoutMnemonic(QString text);
// The texts of a menu's entries, as shown: "-" for a separator, "[x] " or "[ ] " before a check item, " (off)"
// after a greyed entry, and a submenu's entries, joined by ", ", after its title and " > ".
QStringList entriesOf(const QMenu &menu);
// The entry that `path` names: its text, after the titles of the submenus that hold it, each
// followed by " > ". Null when there is none.
QAction *entryAt(const QMenu &menu, const QString &path);
// Checks that every text the window shows keeps to its box in the fonts it is drawn with: the
// instruction texts, the headings, captions and the version line, and each information line on one
// line of the memo.
void expectEveryTextFitsItsBox(tessaroll::ImportWindow &form);

// The real window, shown offscreen, with scripted dialogs and a recorded error box.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a picture into the test's folder and answers the next Open dialog with it.
    QString writePicture(const QString &name, const QImage &picture);
    // Presses the Open button, the dialog answering `path` (or cancelled when none is given).
    void open(const std::optional<QString> &path);
    // Presses "Import!", the save dialog answering `path` (or cancelled).
    void exportTo(const std::optional<QString> &path);
    void chooseFormat(int index);
    // Makes the window the active one, so that its controls take the keyboard focus.
    void activate();
    // A key pressed and released on the control with the focus, or on the window when none has it.
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The name of the control with the focus; empty when none has it.
    QString focused() const;
    // The views that paint while `act` runs, in the order they paint: "strip", "preview".
    std::vector<QString> paintsDuring(const std::function<void()> &act);
    // A right press on the strip at x (or on the preview), and the context menu request that Qt's
    // window makes of it; the menu as it is then shown, or null when none is.
    QMenu *rightPress(int x);
    QMenu *rightPressPreview();
    // Runs an entry of an open menu as a click on it does: the menu closes, the command runs.
    void choose(QMenu *menu, const QString &path);

private:
    QMenu *rightPressOn(QWidget *box, const QPoint &at, QMenu *(tessaroll::ImportWindow::*menuOf)() const);

protected:

    tessaroll::Importer::WorkingState state() const { return form->workingState(); }
    QComboBox *comboBox1() const;
    QLabel *staticText1() const;
    QToolButton *speedButton1() const;
    QToolButton *speedButton2() const;
    tessaroll::PaintBox *paintBox1() const;
    tessaroll::PaintBox *paintBox2() const;
    tessaroll::ScrollBox *scrollBox1() const;
    QStatusBar *statusBar1() const;

    QTemporaryDir folder;
    QTemporaryDir settingsFolder;   // the windows' settings, apart from the files a test lists
    std::unique_ptr<tessaroll::ImportWindow> form;
    ScriptedDialogs *dialogs = nullptr;
    RecordingErrorBox *errors = nullptr;
    ScriptedQuestions *questions = nullptr;
};
