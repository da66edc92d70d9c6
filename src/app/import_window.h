#pragma once

#include "app/error_box.h"
#include "app/export_flow.h"
#include "app/file_dialog.h"
#include "app/handler_guard.h"
#include "app/importer.h"
#include "app/long_work.h"
#include "app/question_box.h"
#include "app/reading_settings_menu.h"
#include "app/set_menu.h"
#include "app/window_menus.h"
#include "app/window_settings.h"
#include "view/strip_accessibility.h"

#include <QDialog>
#include <QMenu>
#include <QPointer>

class QScrollArea;

#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class ImportWindow;
}

namespace tessaroll {

class StatusLine;

// The import window: the controls, their texts, the views and the dialogs over an Importer, which
// holds the working state and does the work.
class ImportWindow : public QDialog {
    Q_OBJECT

public:
    explicit ImportWindow(QWidget *parent = nullptr);
    ~ImportWindow() override;

    static constexpr int HintPause = 250;
    static constexpr int HintHidePause = 3500;

    const Importer &importer() const { return m_importer; }
    Importer::WorkingState workingState() const { return m_importer.workingState(); }

    // The dialogs, the error box and the question box; Qt's own unless replaced.
    void setFileDialogRunner(std::unique_ptr<FileDialogRunner> runner);
    void setErrorBox(std::unique_ptr<ErrorBox> box);
    void setQuestionBox(std::unique_ptr<QuestionBox> box);
    // How long work shows its progress, and after how many milliseconds (half a second unless set).
    void setProgressDisplay(std::unique_ptr<ProgressDisplay> display);
    void setProgressDelay(int milliseconds) { m_progressDelay = milliseconds; }
    const FileDialog &openDialog() const { return m_openDialog; }
    // The context menus of the strip and of the preview, once one has been opened.
    QMenu *setMenu() const { return m_setMenu; }
    QMenu *previewMenu() const { return m_previewMenu; }

    // The Open command once a file has been chosen: by the Open dialog, or dropped on the window.
    void openChosenFile(const QString &path);
    // The program's arguments: the format to choose, then the file to open as if chosen in the Open
    // dialog. Without a format, the list first takes the format that accepts the picture's size.
    void openFromCommandLine(std::optional<SourceFormat> format, const QString &path);
    // "Import!": the selected set's tileset, under a name the save dialog confirms.
    void importSelectedSet();
    // "Import every set…": every set into one folder, under its proposed name.
    void importEverySet();
    // "Import as animated tiles…": the frames of the selected set's animation group and the 47
    // animated tiles that play them, into one folder.
    void importAsAnimatedTiles();
    // "Import every animated tile…": the frames and the animated tiles of every animation group of the
    // picture, into one folder.
    void importEveryAnimatedTile();
    // "Import the rest of the chipset…": the lower, upper and animated tiles of a 2000/2003 chipset,
    // the animated tiles that play those, and the deep water's tilesets and animated tiles, into one
    // folder.
    void importChipsetRest();
    // A press on the strip at x selects the set there.
    void stripPressed(int x);

protected:
    bool event(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Whether the drag carries one picture and may be taken as a copy, which it then is; the status
    // bar says why not otherwise.
    bool takeAsCopy(QDropEvent *event);

private:
    void connectControls();
    void chooseFormat();
    // The Open button: the Open dialog, then the picture chosen in it.
    void openFromDialog();
    void paintStrip();
    void paintPreview();
    void stripHovered(int x, int y);
    void showStripHint(int x, const QPoint &screenPos);
    void stripMenuRequested(int x, const QPoint &screenPos);
    void stripKeyboardMenu();
    void previewMenuRequested(const QPoint &screenPos);
    // True when the strip takes the key.
    bool stripKeyPressed(int key, Qt::KeyboardModifiers modifiers);

    // What a reopened file keeps of the strip it replaces, when it gives as many sets again.
    struct KeptView {
        int selectedSet;
        int scroll;
    };
    void openPicture(const QString &path, bool formatFromSize, const std::optional<KeptView> &keep = {});
    void showPictureStatus(const Intake &intake);
    void showForcedSheet();
    void forgetHoveredSet();
    void changeIntake(const IntakeOptions &options);
    void chooseSheet(std::optional<SheetKind> sheet);
    // Reads the picture shown again, keeping the selection and the scrolling when it gives as many
    // sets again.
    void reopenPicture();
    void selectSet(int set);
    void repaintViews();
    // Tells screen readers what the strip and the preview now show.
    void describeViews(bool setsChanged);
    QString setHint(int set) const;
    WindowMenuCommands menuCommands();
    void popupSetMenu(const QPoint &screenPos);
    QMenu *makeMenu(const QString &objectName, const QString &accessibleName);
    QString exportFolder() const;
    void rememberSaveFolder(const QString &folder);
    void takeUpRememberedSettings();
    // Asks for a folder (the dialog titled `title`) and writes `files` into it through the export flow,
    // with a progress that counts them as `noun`; the instruction box then says `success`. False when
    // nothing was written.
    bool exportIntoFolder(const QString &title, const std::vector<OutputFile> &files, const char *noun,
                          const QString &success);
    ExportFlow exportFlow();
    void forgetLastExport();
    void showExportOutcome(const ExportFlow &flow, ExportFlow::Outcome outcome, const QString &success);
    // The instruction box's text for the layout and the picture shown, which an export's success
    // replaces until the next export starts.
    void showInstruction(const QString &text);
    void placeOnScreen();
    void keepFocusInView();

    std::unique_ptr<Ui::ImportWindow> m_ui;
    Importer m_importer;

    FileDialog m_openDialog;
    FileDialog m_saveDialog;
    std::unique_ptr<FileDialogRunner> m_dialogRunner;
    std::unique_ptr<QuestionBox> m_questionBox;
    std::unique_ptr<ProgressDisplay> m_progress;
    int m_progressDelay = 500;
    HandlerGuard m_guard;

    QString m_currentFile;          // the picture the window shows, to open again when the settings change
    QScrollArea *m_windowScroll = nullptr;   // the controls' scroll area, where the window does not fit its screen
    QPointer<QMenu> m_setMenu;
    QPointer<QMenu> m_previewMenu;
    int m_hoveredSet = -1;          // the set whose hint the status bar shows, or -1
    QString m_pictureStatus;        // what the status bar says of the picture opened last
    QString m_lastSaveFolder;       // where this run, or the one before, last wrote a tileset
    QString m_readyInstruction;     // the instruction box's text before any export
    QString m_exportReport;         // what the status bar said of the last export
    QString m_exportSuccess;        // what the instruction box said of it, when it was written
    WindowSettings m_settings;
    std::unique_ptr<StatusLine> m_status;

    // The strip as a screen reader is told of it.
    class StripDescription final : public StripItems {
    public:
        explicit StripDescription(ImportWindow &window) : m_window(window) {}
        int count() const override;
        int selected() const override;
        QString name(int set) const override;
        QRect area(int set) const override;
        void select(int set) override;

    private:
        ImportWindow &m_window;
    };
    StripDescription m_stripDescription{*this};
};

} // namespace tessaroll
