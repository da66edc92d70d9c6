#pragma once

#include "ui_Unit1.h"

#include "app/error_box.h"
#include "app/file_dialog.h"
#include "app/question_box.h"
#include "app/set_menu.h"
#include "convert/prepare_picture.h"
#include "convert/source_format.h"
#include "platform/atomic_file.h"
#include "platform/raster.h"

#include <QDialog>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum TLoadState : int {
    lsEmpty = 0,
    lsReady = 1,
};

// The main window: all working state of a conversion, and a handler for every event it binds.
class TForm1 : public QDialog, private Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    static constexpr int HintPause = 250;
    static constexpr int HintHidePause = 3500;

    // The working state as the handlers left it, for reading.
    struct WorkingState {
        int TileCursor;
        tessaroll::SourceFormat SourceFormat;
        TLoadState LoadState;
        bool TileSheetExists;
        int SetCount;
        int SelectedSet;
        std::string BaseName;
    };
    WorkingState workingState() const;
    // The pictures held by the hidden Image1 (the guide picture) and Image2 (the loaded picture or
    // the set strip), and the tile sheet of the last export.
    const tessaroll::Raster &image1Picture() const { return Image1Picture; }
    const tessaroll::Raster &image2Picture() const { return Image2Picture; }
    const tessaroll::Raster *tileSheet() const { return TileSheet.get(); }

    // The dialogs, the error box and the question box; Qt's own unless replaced.
    void setFileDialogRunner(std::unique_ptr<tessaroll::FileDialogRunner> runner);
    void setErrorBox(std::unique_ptr<tessaroll::ErrorBox> box);
    void setQuestionBox(std::unique_ptr<tessaroll::QuestionBox> box);
    const tessaroll::FileDialog &openDialog() const { return OpenDialog1; }
    const tessaroll::FileDialog &saveDialog() const { return SaveDialog1; }
    // The context menus of the strip and of the preview, once one has been opened.
    QMenu *setMenu() const { return m_setMenu; }
    QMenu *previewMenu() const { return m_previewMenu; }
    // How pictures are read in this run: transparency and the reduction of MV/MZ art.
    const tessaroll::IntakeOptions &intakeOptions() const { return m_intake; }

    // The handlers; each takes the sending object and ignores it.
    void FormCreate(QObject *Sender);
    void FormDestroy(QObject *Sender);
    void ComboBox1Change(QObject *Sender);
    void Memo1Enter(QObject *Sender);
    void BitBtn1Click(QObject *Sender);
    void BitBtn2Click(QObject *Sender);
    void SpeedButton1Click(QObject *Sender);
    void SpeedButton2Click(QObject *Sender);
    void PaintBox1Paint(QObject *Sender);
    void PaintBox1MouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void PaintBox1MouseMove(QObject *Sender, int X, int Y);
    void PaintBox1Hint(QObject *Sender, int X, int Y, const QPoint &ScreenPos);
    void PaintBox1ContextPopup(QObject *Sender, int X, int Y, const QPoint &ScreenPos);
    void PaintBox2Paint(QObject *Sender);
    void PaintBox2ContextPopup(QObject *Sender, int X, int Y, const QPoint &ScreenPos);
    // Key is set to 0 when the strip takes it.
    void ScrollBox1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void ScrollBox1ContextPopup(QObject *Sender);

    // The Open command once a file has been chosen: by the Open dialog, or dropped on the window.
    void openChosenFile(const QString &path);
    // The program's arguments: the format to choose, then the file to open as if chosen in the Open
    // dialog. Without a format, the list first takes the format that accepts the picture's size.
    void openFromCommandLine(std::optional<tessaroll::SourceFormat> format, const QString &path);
    // "Import every set…": every set into one folder, under its proposed name.
    void importEverySet();
    // "Import as animated tiles…": the frames of the selected set's animation group and the 47
    // animated tiles that play them, into one folder.
    void importAsAnimatedTiles();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void AddTile(const tessaroll::Raster &tile);
    void SaveTileset(const QString &fileName, tessaroll::Replace replace = tessaroll::Replace::Existing);

    // What a reopened file keeps of the strip it replaces, when it gives as many sets again.
    struct KeptView {
        int setCount;
        int selectedSet;
        int scroll;
    };
    void openPicture(const QString &path, bool formatFromSize, const std::optional<KeptView> &keep = {});
    tessaroll::IntakeOptions intakeFor(const tessaroll::LoadedPicture &picture);
    void convertLoadedPicture(int loadedWidth, int loadedHeight, const std::optional<KeptView> &keep);
    void readyTail(const std::optional<KeptView> &keep = {});
    void changeIntake(const tessaroll::IntakeOptions &options);
    void reopenCurrentFile();
    void holdInImage2(tessaroll::Raster picture);
    void selectSet(int set);
    QString setHint(int set) const;
    void showStripHint(int set);
    std::vector<tessaroll::SetMenuEntry> setMenuEntries();
    tessaroll::SetMenuEntry settingEntry(const char *text, const std::function<void(tessaroll::IntakeOptions &)> &change,
                                         const std::function<bool(const tessaroll::IntakeOptions &)> &isOn,
                                         bool exclusive = false);
    tessaroll::SetMenuEntry transparencyMenu();
    tessaroll::SetMenuEntry reduceMenu();
    void popupSetMenu(const QPoint &screenPos);
    QString exportFolder() const;
    // Writes one file of a folder export: file `file` of the list, at `path`.
    using FolderFileWriter = std::function<void(std::size_t file, const QString &path, tessaroll::Replace replace)>;
    bool exportIntoFolder(const std::vector<std::string> &names, const std::function<QString(int existing)> &question,
                          const FolderFileWriter &write);
    void showSaved(const QString &what);
    void holdStatus(const QString &text);
    void followPalette();
    void placeCentred();

    // Runs one event's handler; a failure stops it there and is shown once it has stopped.
    template <typename Handler>
    void guarded(Handler &&handler);
    // The same for paint handlers, whose error box must wait until painting is over.
    template <typename Handler>
    void guardedPaint(Handler &&handler);
    void showError(const QString &text);

    // Working state.
    int TileCursor = 0;
    tessaroll::SourceFormat SourceFormat = tessaroll::sfRpgMakerXP;
    TLoadState LoadState = lsEmpty;
    std::unique_ptr<tessaroll::Raster> TileSheet;
    int SetCount = 0;
    int SelectedSet = 0;
    std::string BaseName;

    // The pictures of the hidden Image1 and Image2.
    tessaroll::Raster Image1Picture;
    tessaroll::Raster Image2Picture;

    tessaroll::FileDialog OpenDialog1;
    tessaroll::FileDialog SaveDialog1;
    std::unique_ptr<tessaroll::FileDialogRunner> m_dialogRunner;
    std::unique_ptr<tessaroll::ErrorBox> m_errorBox;
    std::unique_ptr<tessaroll::QuestionBox> m_questionBox;
    bool m_paintErrorPending = false;

    tessaroll::IntakeOptions m_intake;
    QString m_currentFile;          // the picture the window shows, to open again when the settings change

    QPointer<QMenu> m_setMenu;
    QPointer<QMenu> m_previewMenu;
    int m_hoveredSet = -1;          // the set whose hint the status bar shows, or -1
    QString m_lastSaveFolder;       // where this run last wrote a tileset
    bool m_statusHeld = false;      // an empty hint leaves a message such as "Saved …" standing
};
