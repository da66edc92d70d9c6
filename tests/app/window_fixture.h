#pragma once

#include "app/Unit1.h"
#include "platform/raster.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QToolButton;
namespace tessaroll {
class PaintBox;
}

// Answers the window's file dialogs from a script and remembers what each was asked.
class ScriptedDialogs : public tessaroll::FileDialogRunner {
public:
    struct Call {
        tessaroll::FileDialogSettings settings;
        QString offered;
    };
    std::deque<std::optional<QString>> answers;
    std::vector<Call> calls;

    std::optional<QString> run(QWidget *owner, const tessaroll::FileDialogSettings &settings,
                               const QString &fileName) override;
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

// A picture in which every pixel has its own colour, never black or white: a misplaced copy or a
// missing frame shows in any pixel.
QImage patternPicture(int width, int height);
// The grabbed pixels of a widget as 32-bit RGB.
QImage grabbed(QWidget *widget);
QRgb rgbOf(tessaroll::Rgb colour);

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

    TForm1::WorkingState state() const { return form->workingState(); }
    QComboBox *comboBox1() const;
    QLabel *staticText1() const;
    QToolButton *speedButton1() const;
    QToolButton *speedButton2() const;
    tessaroll::PaintBox *paintBox1() const;
    tessaroll::PaintBox *paintBox2() const;

    QTemporaryDir folder;
    std::unique_ptr<TForm1> form;
    ScriptedDialogs *dialogs = nullptr;
    RecordingErrorBox *errors = nullptr;
};
