#include "import_window.h"

#include "ui_import_window.h"

#include "app/control_behaviour.h"
#include "app/file_names.h"
#include "app/hints.h"
#include "app/picture_reading.h"
#include "app/pictures/window_pictures.h"
#include "app/reading_settings_menu.h"
#include "app/screen_fit.h"
#include "app/set_names.h"
#include "app/status_line.h"
#include "app/window_accessibility.h"
#include "app/window_fonts.h"
#include "app/window_layout_texts.h"
#include "app/window_menus.h"
#include "app/window_style.h"
#include "app/window_texts.h"
#include "platform/error_text.h"
#include "platform/pictures/qimage_bridge.h"
#include "texts/layout_texts.h"
#include "view/preview_view.h"
#include "view/strip_view.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTextDocument>

namespace tessaroll {

namespace {

// A fixed dialog frame with a close box only, as a main window: a task-bar entry of its own and no
// window it stands in front of. Given at construction: set later, the flags would make Qt polish every
// control again.
constexpr Qt::WindowFlags WindowFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                        | Qt::MSWindowsFixedSizeDialogHint;

// The face the window's style sheet gives it, given before the controls are built: they inherit it as
// they are built, and the status bar measures its font then, which would otherwise load a font engine
// for the application's face, one the window never draws in.
QFont styleSheetFace()
{
    QFont face;
    face.setFamilies({QStringLiteral("Tahoma")});
    face.setPixelSize(11);
    face.setWeight(QFont::Normal);
    return face;
}

} // namespace

ImportWindow::ImportWindow(QWidget *parent)
    : QDialog(parent, WindowFrame),
      m_ui(std::make_unique<Ui::ImportWindow>()),
      m_openDialog(pictureOpenSettings()),
      m_dialogRunner(makeQtFileDialogRunner()),
      m_questionBox(makeQtQuestionBox()),
      m_progress(makeQtProgressDisplay()),
      m_guard(*this, makeQtErrorBox())
{
    loadWindowFonts();
    initWindowPictures();
    // The style before the controls, which are then polished in it once.
    installWindowStyle(HintPause, HintHidePause);
    setFont(styleSheetFace());
    m_ui->setupUi(this);
    m_status = std::make_unique<StatusLine>(*m_ui->statusBar);
    m_readyInstruction = m_ui->instructions->text();
    // The format list holds the table's layouts, in its order: an item's index is its SourceFormat.
    for (const LayoutTexts &texts : LayoutTextRows)
        m_ui->formatList->addItem(uiText(texts.label));

    setFixedSize(589, 341);
    keepDialogsOnScreen();
    setAcceptDrops(true);

    // The pictures stored with the window: the program's icon, the hidden guide picture (the importer's,
    // read once), the icons drawn transparent, the speed buttons' two-image glyphs, and the platform's OK
    // and Cancel glyphs.
    setWindowIcon(QIcon(QPixmap::fromImage(programIcon())));
    m_ui->guidePictureLabel->setPixmap(QPixmap::fromImage(imageFromRaster(m_importer.guidePicture())));
    m_ui->aboutIcon->setPixmap(QPixmap::fromImage(withBottomLeftTransparent(questionPicture())));
    m_ui->importIcon->setPixmap(QPixmap::fromImage(withBottomLeftTransparent(importPicture())));
    m_ui->openButton->setIcon(glyphIcon(openGlyph()));
    m_ui->importButton->setIcon(glyphIcon(importGlyph()));
    m_ui->okButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_ui->cancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // The memo's text area keeps a text cursor of its own otherwise, and Qt's wider text margin would
    // wrap the information lines that are meant to fill the memo's width.
    m_ui->aboutText->viewport()->setCursor(m_ui->aboutText->cursor());
    m_ui->aboutText->document()->setDocumentMargin(2);
    for (QWidget *heading : {static_cast<QWidget *>(m_ui->aboutHeading), static_cast<QWidget *>(m_ui->importHeading),
                             static_cast<QWidget *>(m_ui->importButton)})
        drawTahomaBoldFromBitmaps(*heading);
    showInHintColours(*m_ui->instructions);
    describeStrip(*m_ui->stripView, m_stripDescription);
    installWindowAccessibility();
    m_ui->stripArea->setAccessibleName(QStringLiteral("Strip of sets"));
    m_ui->stripArea->setAccessibleDescription(
        QStringLiteral("The arrow keys choose a set, Enter imports it, and the Menu key opens its menu"));
    connectControls();

    installHintDisplay(HintHidePause);
    narrowToFitItems(*m_ui->formatList);
    takeUpRememberedSettings();
    placeOnScreen();
}

// Where the last run left off: its layout, its reading settings, and the folders it opened and saved in.
void ImportWindow::takeUpRememberedSettings()
{
    m_importer.changeIntake(m_settings.intake());
    m_importer.chooseSheet(m_settings.sheet());
    if (const std::optional<SourceFormat> format = m_settings.format())
        m_ui->formatList->setCurrentIndex(*format);
    m_openDialog.setFolder(m_settings.pictureFolder());
    m_lastSaveFolder = m_settings.saveFolder();
}

// The dialog's own destructor hides the controls after this class's members are gone, and a control
// that the pointer was over then says the pointer left; no control may reach this window by then.
ImportWindow::~ImportWindow()
{
    for (QObject *control : findChildren<QObject *>())
        control->disconnect(this);
}

void ImportWindow::connectControls()
{
    Ui::ImportWindow &ui = *m_ui;
    connect(ui.formatList, &QComboBox::currentIndexChanged, this, [this] { m_guard.run([this] { chooseFormat(); }); });
    connect(ui.okButton, &QPushButton::clicked, this, [this] { close(); });
    connect(ui.cancelButton, &QPushButton::clicked, this, [this] { close(); });
    connect(ui.openButton, &QToolButton::clicked, this, [this] { m_guard.run([this] { openFromDialog(); }); });
    connect(ui.importButton, &QToolButton::clicked, this, [this] { m_guard.run([this] { importSelectedSet(); }); });
    connect(ui.stripView, &PaintBox::paint, this, [this] { m_guard.runPaint([this] { paintStrip(); }); });
    connect(ui.previewView, &PaintBox::paint, this, [this] { m_guard.runPaint([this] { paintPreview(); }); });
    connect(ui.previewView, &PaintBox::contextPopup, this,
            [this](int, int, const QPoint &screenPos) { m_guard.run([&] { previewMenuRequested(screenPos); }); });
    connect(ui.stripView, &PaintBox::mouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int) { m_guard.run([&] { stripPressed(x); }); });
    connect(ui.stripView, &PaintBox::mouseMove, this, [this](int x, int y) { m_guard.run([&] { stripHovered(x, y); }); });
    connect(ui.stripView, &PaintBox::mouseLeave, this, [this] { m_guard.run([this] { stripHovered(-1, -1); }); });
    connect(ui.stripView, &PaintBox::hint, this,
            [this](int x, int, const QPoint &screenPos) { m_guard.run([&] { showStripHint(x, screenPos); }); });
    connect(ui.stripView, &PaintBox::contextPopup, this,
            [this](int x, int, const QPoint &screenPos) { m_guard.run([&] { stripMenuRequested(x, screenPos); }); });
    connect(ui.stripArea, &ScrollBox::keyDown, this, [this](QKeyEvent *key) {
        bool taken = false;
        m_guard.run([&] { taken = stripKeyPressed(key->key(), key->modifiers()); });
        if (taken)
            key->accept();
    });
    // Scrolling moves another set under a resting pointer.
    connect(ui.stripArea->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_ui->stripView->underMouse())
            return;
        const QPoint at = m_ui->stripView->mapFromGlobal(QCursor::pos());
        m_guard.run([&] { stripHovered(at.x(), at.y()); });
    });
    connect(ui.stripArea, &ScrollBox::keyboardPopup, this, [this] { m_guard.run([this] { stripKeyboardMenu(); }); });
    passFocusOn(*ui.aboutText, *this);
    pressOnEnter(*ui.openButton);
    pressOnEnter(*ui.importButton);
    ignoreWheelWhileClosed(*ui.formatList);
    // The format list and the preview open the reading settings' menu from the keyboard too (the
    // preview takes the focus when clicked); the list by a right click as well.
    auto readingMenu = [this](const QPoint &at) { m_guard.run([&] { previewMenuRequested(at); }); };
    menuOnRequest(*ui.formatList, true, readingMenu);
    ui.previewView->setFocusPolicy(Qt::ClickFocus);
    menuOnRequest(*ui.previewView, false, readingMenu);

    // Ctrl+O opens and Ctrl+S imports, each as a click on its button would (nothing while disabled).
    auto *openKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    connect(openKey, &QShortcut::activated, ui.openButton, &QToolButton::click);
    auto *importKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(importKey, &QShortcut::activated, ui.importButton, &QToolButton::click);
}

void ImportWindow::setFileDialogRunner(std::unique_ptr<FileDialogRunner> runner)
{
    m_dialogRunner = std::move(runner);
}

void ImportWindow::setErrorBox(std::unique_ptr<ErrorBox> box)
{
    m_guard.setErrorBox(std::move(box));
}

void ImportWindow::setQuestionBox(std::unique_ptr<QuestionBox> box)
{
    m_questionBox = std::move(box);
}

void ImportWindow::setProgressDisplay(std::unique_ptr<ProgressDisplay> display)
{
    m_progress = std::move(display);
}

// A window larger than its screen's free area (a small screen at a large scale) scrolls its controls,
// at the size that fits, its status bar below them; then it goes where the last run left it, or
// centred.
void ImportWindow::placeOnScreen()
{
    const QScreen *place = screen();
    if (!place)
        return;
    if (!m_windowScroll) {
        m_windowScroll = scrollWhereItDoesNotFit(*this, *m_ui->statusBar, place->availableGeometry());
        if (m_windowScroll)
            keepFocusInView();
    }
    placeWindow(*this, m_settings.position());
}

// In a window that scrolls, the control that takes the focus from another, by a key or a click, is
// scrolled into view.
void ImportWindow::keepFocusInView()
{
    // Not the focus the window takes as it is activated, which would scroll the strip's start away.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *before, QWidget *now) {
        if (before && now && m_windowScroll->widget()->isAncestorOf(now))
            m_windowScroll->ensureWidgetVisible(now, 4, 4);
    });
}

// The frame's corner, for the next run.
void ImportWindow::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    if (isVisible())
        m_settings.setPosition(frameGeometry().topLeft());
}

void ImportWindow::hideEvent(QHideEvent *event)
{
    m_settings.setPosition(frameGeometry().topLeft());
    QDialog::hideEvent(event);
}

void ImportWindow::repaintViews()
{
    m_ui->stripView->repaint();
    m_ui->previewView->repaint();
}

void ImportWindow::describeViews(bool setsChanged)
{
    const int selected = m_importer.ready() ? m_importer.selectedSet() : -1;
    m_ui->previewView->setAccessibleName(selected < 0 ? QStringLiteral("Preview")
                                                    : QStringLiteral("Preview of set %1").arg(selected + 1));
    if (setsChanged)
        announceStripChanged(*m_ui->stripView);
    else
        announceSelection(*m_ui->stripView);
}

int ImportWindow::StripDescription::count() const
{
    return m_window.m_importer.ready() ? m_window.m_importer.setCount() : 0;
}

int ImportWindow::StripDescription::selected() const
{
    return m_window.m_importer.ready() ? m_window.m_importer.selectedSet() : -1;
}

QString ImportWindow::StripDescription::name(int set) const
{
    return m_window.setHint(set);
}

QRect ImportWindow::StripDescription::area(int set) const
{
    return setRect(m_window.m_importer.format(), set);
}

void ImportWindow::StripDescription::select(int set)
{
    m_window.m_guard.run([&] { m_window.selectSet(set); });
}

// Another layout drops the strip; the picture shown, if any, opens again in the new layout.
void ImportWindow::chooseFormat()
{
    const int index = m_ui->formatList->currentIndex();
    if (index < 0 || index >= SourceFormatCount || !m_importer.chooseFormat(SourceFormat(index)))
        return;
    m_settings.setFormat(SourceFormat(index));
    const QString current = std::exchange(m_currentFile, QString());
    forgetHoveredSet();
    showInstruction(uiText(windowTextsOf(SourceFormat(index)).instruction));
    m_ui->importButton->setEnabled(false);
    m_ui->stripView->resize(0, 0);
    repaintViews();
    describeViews(true);
    if (!current.isEmpty())
        openPicture(current, false);
}

// The status bar names no set of a strip that is gone.
void ImportWindow::forgetHoveredSet()
{
    if (m_hoveredSet < 0)
        return;
    m_hoveredSet = -1;
    QStatusTipEvent tip{QString()};
    QApplication::sendEvent(m_ui->stripView, &tip);
}

void ImportWindow::openFromDialog()
{
    FileDialogSettings settings = pictureOpenSettings();
    settings.recentFiles = m_settings.recentPictures();
    m_openDialog.setSettings(settings);
    if (!m_openDialog.execute(*m_dialogRunner, this))
        return;
    openChosenFile(m_openDialog.fileName());
}

void ImportWindow::openChosenFile(const QString &path)
{
    openPicture(path, false);
}

void ImportWindow::openFromCommandLine(std::optional<SourceFormat> format, const QString &path)
{
    m_guard.run([&] {
        if (format)
            m_ui->formatList->setCurrentIndex(*format);
        if (!path.isEmpty())
            openPicture(path, !format);
    });
}

void ImportWindow::openPicture(const QString &path, bool formatFromSize, const std::optional<KeptView> &keep)
{
    m_openDialog.setFileName(path);
    // The next Open dialog starts in this picture's folder, in this run and the next.
    m_openDialog.setFolder(QFileInfo(path).absolutePath());
    m_settings.setPictureFolder(m_openDialog.folder());
    m_importer.closeGate();
    m_ui->importButton->setEnabled(false);
    const QString previousFile = std::exchange(m_currentFile, QString());

    // A large picture takes a while: it is read off the window's thread, and a cancelled Open leaves
    // the picture shown before as it was.
    std::optional<Intake> read =
        PictureReading(*this, *m_progress, m_progressDelay).read(path, m_importer.request(formatFromSize));
    if (!read) {
        m_importer.cancelOpen();
        m_ui->importButton->setEnabled(m_importer.ready());
        m_currentFile = previousFile;
        return;
    }
    Intake &intake = *read;
    m_settings.addRecentPicture(path);
    m_importer.taken(intake);
    if (formatFromSize && intake.outcome != IntakeOutcome::NoLayoutFits)
        m_ui->formatList->setCurrentIndex(intake.format);
    m_currentFile = path;
    if (!keep)
        forgetHoveredSet();
    m_ui->stripView->resize(0, 0);
    showInstruction(uiText(sizeTestText(m_importer.format(), {intake.accepted(), intake.setCount})));
    showPictureStatus(intake);
    if (!intake.accepted()) {
        repaintViews();
        describeViews(true);
        return;
    }

    const bool kept = m_importer.accept(std::move(intake), keep ? std::optional(keep->selectedSet) : std::nullopt);
    showForcedSheet();
    const Raster &strip = m_importer.setStrip();
    m_ui->loadedPictureLabel->resize(strip.width(), strip.height());
    m_ui->stripView->resize(strip.width(), strip.height());
    // The ready tail. A reopened file that gives the same sets keeps the scrolling and the set hint.
    if (kept)
        m_ui->stripArea->horizontalScrollBar()->setValue(keep->scroll);
    else
        forgetHoveredSet();
    m_ui->importButton->setEnabled(true);
    repaintViews();
    describeViews(true);
}

// What the status bar says of a picture just opened stands until another picture or a control's hint
// replaces it.
void ImportWindow::showPictureStatus(const Intake &intake)
{
    const QString message = pictureStatusText(intake, m_importer.format(), m_importer.intakeOptions());
    if (message.isEmpty())
        m_status->release(m_pictureStatus);
    else
        m_status->hold(message);
    m_pictureStatus = message;
}

// A picture read as another kind of sheet than its name says, by the choice under Sheet, says so in
// the status bar, unless the bar says something of the picture already.
void ImportWindow::showForcedSheet()
{
    const std::optional<SheetKind> forced = m_importer.forcedSheet();
    if (!forced || !m_pictureStatus.isEmpty())
        return;
    m_pictureStatus = forcedSheetText(*forced);
    m_status->hold(m_pictureStatus);
}

// New settings take effect at once: the picture shown is read again with them.
void ImportWindow::changeIntake(const IntakeOptions &options)
{
    const bool readAgain = m_importer.changeIntake(options);
    m_settings.setIntake(options);
    if (readAgain)
        reopenPicture();
}

void ImportWindow::chooseSheet(std::optional<SheetKind> sheet)
{
    const bool readAgain = m_importer.chooseSheet(sheet);
    m_settings.setSheet(sheet);
    if (readAgain)
        reopenPicture();
}

void ImportWindow::reopenPicture()
{
    if (m_currentFile.isEmpty())
        return;
    std::optional<KeptView> keep;
    if (m_importer.ready())
        keep = KeptView{m_importer.selectedSet(), m_ui->stripArea->horizontalScrollBar()->value()};
    const QString path = m_currentFile;
    try {
        openPicture(path, false, keep);
    } catch (...) {
        // The picture cannot be read again (gone since, or changed): its sets cannot be imported, so
        // the strip goes and the window is back at the layout's start; the error box says why.
        m_importer.dropStrip();
        m_ui->stripView->resize(0, 0);
        showInstruction(uiText(windowTextsOf(m_importer.format()).instruction));
        repaintViews();
        throw;
    }
}

void ImportWindow::showInstruction(const QString &text)
{
    m_readyInstruction = text;
    m_ui->instructions->setText(text);
}

void ImportWindow::rememberSaveFolder(const QString &folder)
{
    m_lastSaveFolder = folder;
    m_settings.setSaveFolder(folder);
}

// Saving starts where this run, or the one before, last saved, else beside the opened picture.
QString ImportWindow::exportFolder() const
{
    if (!m_lastSaveFolder.isEmpty())
        return m_lastSaveFolder;
    return QFileInfo(m_openDialog.fileName()).absolutePath();
}

// An export starts from the picture's own instruction and status: no success of an earlier export
// stands while another runs or after it was cancelled.
void ImportWindow::forgetLastExport()
{
    if (m_ui->instructions->text() == m_exportSuccess)
        m_ui->instructions->setText(m_readyInstruction);
    m_exportSuccess.clear();
    m_status->release(m_exportReport);
    m_exportReport.clear();
}

void ImportWindow::showExportOutcome(const ExportFlow &flow, ExportFlow::Outcome outcome, const QString &success)
{
    if (outcome == ExportFlow::Outcome::Written) {
        m_ui->instructions->setText(success);
        m_exportSuccess = success;
    }
    m_exportReport = flow.report();
    if (!m_exportReport.isEmpty())
        m_status->hold(m_exportReport);
}

ExportFlow ImportWindow::exportFlow()
{
    return ExportFlow(*this, *m_questionBox, *m_progress, m_progressDelay);
}

// The save dialog names the set's first file, in its format; any other goes beside it.
void ImportWindow::importSelectedSet()
{
    const std::vector<OutputFile> files = m_importer.selectedSetFiles();
    if (files.empty())
        return;
    m_saveDialog.setSettings(saveSettingsFor(*files.front().format));
    m_saveDialog.setFileName(fileNameText(files.front().name));
    m_saveDialog.setFolder(exportFolder());
    if (!m_saveDialog.execute(*m_dialogRunner, this))
        return;
    forgetLastExport();
    ExportFlow flow = exportFlow();
    const ExportFlow::Outcome outcome = flow.asSet(m_importer, m_saveDialog.fileName(), files);
    if (outcome == ExportFlow::Outcome::Written)
        rememberSaveFolder(QFileInfo(m_saveDialog.fileName()).absolutePath());
    showExportOutcome(flow, outcome, QString::fromLatin1(window_texts::Exported));
}

bool ImportWindow::exportIntoFolder(const QString &title, const std::vector<OutputFile> &files, const char *noun,
                                    const QString &success)
{
    if (files.empty())
        return false;
    const std::optional<QString> folder = m_dialogRunner->chooseFolder(this, title, exportFolder());
    if (!folder)
        return false;
    forgetLastExport();
    const QString target = QDir(*folder).absolutePath();
    ExportFlow flow = exportFlow();
    const ExportFlow::Outcome outcome = flow.intoFolder(m_importer, target, files, noun);
    if (outcome == ExportFlow::Outcome::Written)
        rememberSaveFolder(target);
    showExportOutcome(flow, outcome, success);
    return outcome == ExportFlow::Outcome::Written;
}

void ImportWindow::importEverySet()
{
    exportIntoFolder(QString::fromUtf8(window_texts::EverySetFolder), m_importer.everySetFiles(), "tilesets",
                     exportedCountText(m_importer.setCount()));
}

void ImportWindow::importAsAnimatedTiles()
{
    const std::optional<AnimationGroup> group = m_importer.groupOf(m_importer.selectedSet());
    if (!group)
        return;
    exportIntoFolder(QString::fromUtf8(window_texts::AnimatedFolder), m_importer.animationFiles(group->firstSet),
                     "files", QString::fromLatin1(window_texts::AnimatedExported));
}

void ImportWindow::importEveryAnimatedTile()
{
    exportIntoFolder(QString::fromUtf8(window_texts::EveryAnimatedFolder), m_importer.everyAnimationFiles(), "files",
                     QString::fromLatin1(window_texts::AnimatedExported));
}

void ImportWindow::importChipsetRest()
{
    exportIntoFolder(QString::fromUtf8(window_texts::ChipsetRestFolder), m_importer.chipsetRestFiles(), "files",
                     QString::fromLatin1(window_texts::ChipsetRestExported));
}

void ImportWindow::paintStrip()
{
    if (!m_importer.ready())
        return;
    PaintBox &box = *m_ui->stripView;
    const StripPicture picture{m_importer.setStrip(), m_importer.format(), m_importer.setCount(),
                               m_importer.selectedSet()};
    StripFrameColours colours;
    // The application's palette: a widget under a style sheet keeps the one it was polished with.
    colours.highlight = selectionColour(QGuiApplication::palette());
    paintSetStrip(*box.canvas(), box.clipRect(), picture, colours);
}

void ImportWindow::stripPressed(int x)
{
    if (!m_importer.ready())
        return;
    // A press beside the strip, possible while the mouse is grabbed, names no set and is ignored.
    const int set = setAtX(m_importer.format(), m_importer.setCount(), x);
    if (set >= 0)
        selectSet(set);
}

void ImportWindow::selectSet(int set)
{
    m_importer.select(set);
    repaintViews();
    describeViews(false);
}

QString ImportWindow::setHint(int set) const
{
    const std::optional<SheetKind> forced = m_importer.forcedSheet();
    return setHintText(set, m_importer.setCount(), fileNameText(m_importer.proposedName(set)),
                       setDescription(m_importer.format(), m_importer.sheet(), m_importer.setCount(), set),
                       forced ? sheetKindText(*forced) : QString());
}

// The status bar names the set under the pointer, as it shows the hint of any other control.
void ImportWindow::stripHovered(int x, int y)
{
    const bool over = m_importer.ready() && y >= 0 && y < m_ui->stripView->height();
    const int set = over ? setAtX(m_importer.format(), m_importer.setCount(), x) : -1;
    if (set == m_hoveredSet)
        return;
    m_hoveredSet = set;
    QStatusTipEvent tip(set >= 0 ? setHint(set) : QString());
    QApplication::sendEvent(m_ui->stripView, &tip);
}

void ImportWindow::showStripHint(int x, const QPoint &screenPos)
{
    if (!m_importer.ready())
        return;
    const int set = setAtX(m_importer.format(), m_importer.setCount(), x);
    if (set >= 0)
        showHint(m_ui->stripView, screenPos, setHint(set), setRect(m_importer.format(), set));
}

void ImportWindow::stripMenuRequested(int x, const QPoint &screenPos)
{
    // The press that asked for the menu has selected the set under it.
    if (!m_importer.ready() || setAtX(m_importer.format(), m_importer.setCount(), x) != m_importer.selectedSet())
        return;
    popupSetMenu(screenPos);
}

void ImportWindow::stripKeyboardMenu()
{
    if (!m_importer.ready() || m_importer.selectedSet() < 0)
        return;
    // At the selected set, or at the nearest part of it that the box shows.
    const QRect shown = setRect(m_importer.format(), m_importer.selectedSet())
                            .translated(m_ui->stripView->pos())
                            .intersected(m_ui->stripArea->viewport()->rect());
    const QPoint at = shown.isEmpty() ? QPoint(0, 0) : shown.topLeft() + QPoint(8, 8);
    popupSetMenu(m_ui->stripArea->viewport()->mapToGlobal(at));
}

// The menus' commands, each run as a handler of the window.
WindowMenuCommands ImportWindow::menuCommands()
{
    auto handler = [this](void (ImportWindow::*command)()) {
        return [this, command] { m_guard.run([this, command] { (this->*command)(); }); };
    };
    return {.importSelectedSet = handler(&ImportWindow::importSelectedSet),
            .importEverySet = handler(&ImportWindow::importEverySet),
            .importAsAnimatedTiles = handler(&ImportWindow::importAsAnimatedTiles),
            .importEveryAnimatedTile = handler(&ImportWindow::importEveryAnimatedTile),
            .importChipsetRest = handler(&ImportWindow::importChipsetRest),
            .openPicture = [this](const QString &path) { m_guard.run([this, path] { openChosenFile(path); }); },
            .reading = {[this]() -> const IntakeOptions & { return m_importer.intakeOptions(); },
                        [this](const IntakeOptions &options) { m_guard.run([&] { changeIntake(options); }); }},
            .sheet = {[this] { return m_importer.sheetChoice(); },
                      [this](std::optional<SheetKind> sheet) { m_guard.run([&] { chooseSheet(sheet); }); }}};
}

// A context menu of the window: named for screen readers, and the reason a greyed entry cannot be
// chosen shown in its hint and in the status bar while the entry is under the pointer or the keys.
QMenu *ImportWindow::makeMenu(const QString &objectName, const QString &accessibleName)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(objectName);
    menu->setAccessibleName(accessibleName);
    menu->setToolTipsVisible(true);
    connect(menu, &QMenu::hovered, this, [this](QAction *action) { m_status->showHint(action->statusTip()); });
    connect(menu, &QMenu::aboutToHide, this, [this] { m_status->showHint(QString()); });
    return menu;
}

void ImportWindow::popupSetMenu(const QPoint &screenPos)
{
    if (!m_setMenu)
        m_setMenu = makeMenu(QStringLiteral("SetMenu"), QStringLiteral("Set menu"));
    fillSetMenu(*m_setMenu, stripMenuEntries(m_importer, menuCommands(), m_settings.recentPictures()),
                m_importer.selectedSet());
    m_setMenu->popup(screenPos);
}

bool ImportWindow::stripKeyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_importer.ready() || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // Enter imports the selected set, as "Import!" does, rather than closing the window through OK.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        importSelectedSet();
        return true;
    }
    const int page = m_ui->stripArea->viewport()->width() / setPitch(m_importer.format());
    const int set = setForKey(key, m_importer.selectedSet(), m_importer.setCount(), page);
    if (set < 0)
        return false;
    m_ui->stripArea->scrollIntoView(setRect(m_importer.format(), set));
    selectSet(set);
    return true;
}

void ImportWindow::paintPreview()
{
    const PreviewPicture picture{m_importer.guidePicture(), m_importer.setStrip(), m_importer.format(),
                                 m_importer.ready(), m_importer.selectedSet()};
    tessaroll::paintPreview(*m_ui->previewView->canvas(), picture);
}

// The preview's menu holds the transparency settings and the sheet kind, also before any picture is
// open.
void ImportWindow::previewMenuRequested(const QPoint &screenPos)
{
    if (!m_previewMenu)
        m_previewMenu = makeMenu(QStringLiteral("PreviewMenu"), QStringLiteral("Preview menu"));
    fillSetMenu(*m_previewMenu, readingMenuEntries(m_importer, menuCommands(), m_settings.recentPictures()),
                m_importer.selectedSet());
    m_previewMenu->popup(screenPos);
}

bool ImportWindow::event(QEvent *event)
{
    // The focus shows from the start, not only once Tab has been pressed: Qt hides it again whenever
    // the window is activated, just after the activation.
    if (event->type() == QEvent::WindowActivate) {
        QMetaObject::invokeMethod(this, [this] {
            setAttribute(Qt::WA_KeyboardFocusChange);
            if (QWidget *focused = focusWidget())
                focused->update();
        }, Qt::QueuedConnection);
    }
    // The status bar shows the hint of the control under the pointer; a message of the window's own
    // stays until a control with a hint replaces it.
    if (event->type() == QEvent::StatusTip) {
        m_status->showHint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

// Escape presses the Cancel button, as Enter presses the default OK button.
void ImportWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_ui->cancelButton->isVisible() && m_ui->cancelButton->isEnabled())
            m_ui->cancelButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A drop is only ever taken as a copy: a file manager that honours a move would take the user's
// picture away.
bool ImportWindow::takeAsCopy(QDropEvent *event)
{
    const char *refusal = nullptr;
    switch (dropContents(event->mimeData())) {
    case DropContents::OnePicture:
        if (!(event->possibleActions() & Qt::CopyAction))
            refusal = window_texts::DropAsCopy;
        break;
    case DropContents::SeveralFiles:
        refusal = window_texts::DropOnePicture;
        break;
    case DropContents::OtherKind:
        refusal = window_texts::DropPictureKind;
        break;
    case DropContents::NoFiles:
        event->ignore();
        return false;
    }
    if (refusal) {
        m_status->hold(QString::fromLatin1(refusal));
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void ImportWindow::dragEnterEvent(QDragEnterEvent *event)
{
    takeAsCopy(event);
}

void ImportWindow::dragMoveEvent(QDragMoveEvent *event)
{
    takeAsCopy(event);
}

void ImportWindow::dropEvent(QDropEvent *event)
{
    if (!takeAsCopy(event))
        return;
    const QString path = droppedPicturePath(event->mimeData());
    m_guard.run([this, path] { openChosenFile(path); });
}

} // namespace tessaroll
