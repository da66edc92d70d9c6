#include "Unit1.h"

#include "app/command_line.h"
#include "app/file_names.h"
#include "app/hint_timing.h"
#include "app/pictures/window_pictures.h"
#include "app/window_fonts.h"
#include "convert/base_name.h"
#include "convert/layout_conversion.h"
#include "convert/prepare_picture.h"
#include "platform/error_text.h"
#include "platform/picture_loader.h"
#include "platform/platform_error.h"
#include "tileset/animated_tile.h"
#include "tileset/autotile_expansion.h"
#include "tileset/guide_picture.h"
#include "tileset/tile_sheet.h"
#include "tileset/tileset_file.h"
#include "view/preview_view.h"
#include "view/strip_view.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <new>

using namespace tessaroll;

namespace {

const char *const ExportedText = "Tileset exported successfully!";
const char *const AnimatedExportedText = "Animated tiles exported successfully!";
const char *const NoPaletteText = "This picture has no palette";

// The application title: the caption of the error box and of the question box.
const char *const ApplicationTitle = "Tessaroll";

QString exportedCountText(int count)
{
    return count == 1 ? QStringLiteral("1 tileset exported successfully!")
                      : QStringLiteral("%1 tilesets exported successfully!").arg(count);
}

// "3 tilesets", "1 file".
QString counted(int count, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? one : many));
}

QString replaceQuestion(int existing, const char *one, const char *many)
{
    return QStringLiteral("Replace %1 existing %2 in this folder?")
        .arg(existing)
        .arg(QString::fromLatin1(existing == 1 ? one : many));
}

bool sameTransparency(const TransparencyOptions &a, const TransparencyOptions &b)
{
    return a.alpha == b.alpha && a.keys == b.keys && a.keepBlank == b.keepBlank;
}

bool hasKey(const IntakeOptions &options, const TransparencyKey &key)
{
    return std::ranges::find(options.transparency.keys, key) != options.transparency.keys.end();
}

// Adds `key` to the options, or takes it out when they hold it.
void toggleKey(IntakeOptions &options, const TransparencyKey &key)
{
    std::vector<TransparencyKey> &keys = options.transparency.keys;
    if (std::erase(keys, key) == 0)
        keys.push_back(key);
}

bool isEnterKey(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
           && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

FileDialogSettings openDialogSettings()
{
    return {QStringLiteral("Supported Image Files (*.bmp;*.png)"),
            {QStringLiteral("*.bmp"), QStringLiteral("*.png")}, QString(), false};
}

FileDialogSettings saveDialogSettings()
{
    return {QStringLiteral("RPG Toolkit Tileset"), {QStringLiteral("*.tst")}, QStringLiteral("tst"), true};
}

// The one local picture file that a drop carries, by the rule that chooses the reader for Open, or an
// empty string. The name is taken from the URL's own bytes, so that a name that is not UTF-8 stays
// the same name.
QString droppedPicturePath(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return QString();
    const QByteArray bytes = QByteArray::fromPercentEncoding(urls.constFirst().path(QUrl::FullyEncoded).toLatin1());
    if (pictureKindOf(std::string_view(bytes.constData(), std::size_t(bytes.size()))) == PictureKind::None)
        return QString();
    return fileNameText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QDialog(parent),
      OpenDialog1(openDialogSettings()),
      SaveDialog1(saveDialogSettings()),
      m_dialogRunner(makeQtFileDialogRunner()),
      m_errorBox(makeQtErrorBox()),
      m_questionBox(makeQtQuestionBox())
{
    loadWindowFonts();
    initWindowPictures();
    setupUi(this);
    // The format list holds the table's layouts, in its order: an item's index is its SourceFormat.
    for (const SourceFormatInfo &info : SourceFormats)
        ComboBox1->addItem(QString::fromUtf8(info.label.data(), qsizetype(info.label.size())));
    setObjectName(QStringLiteral("Form1"));

    // A fixed dialog frame with a close box only, as a main window: a task-bar entry of its own and
    // no window it stands in front of.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(589, 341);
    placeCentred();
    setAcceptDrops(true);

    // The pictures stored with the window: the icons drawn transparent, the speed buttons' two-image
    // glyphs, and the platform's OK and Cancel glyphs.
    Image1Picture = guidePictureRaster();
    Image3->setPixmap(QPixmap::fromImage(withBottomLeftTransparent(Image3->pixmap().toImage())));
    Image4->setPixmap(QPixmap::fromImage(withBottomLeftTransparent(Image4->pixmap().toImage())));
    SpeedButton1->setIcon(glyphIcon(openGlyph()));
    SpeedButton2->setIcon(glyphIcon(importGlyph()));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // The memo's text area keeps a text cursor of its own otherwise, and Qt's wider text margin would
    // wrap the information lines that are meant to fill the memo's width.
    Memo1->viewport()->setCursor(Memo1->cursor());
    Memo1->document()->setDocumentMargin(2);
    for (QWidget *heading : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label2),
                             static_cast<QWidget *>(SpeedButton2)})
        drawTahomaBoldFromBitmaps(*heading);
    followPalette();

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { ComboBox1Change(ComboBox1); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(BitBtn1); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn2Click(BitBtn2); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton1Click(SpeedButton1); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton2Click(SpeedButton2); }); });
    connect(PaintBox1, &PaintBox::paint, this, [this] { guardedPaint([this] { PaintBox1Paint(PaintBox1); }); });
    connect(PaintBox2, &PaintBox::paint, this, [this] { guardedPaint([this] { PaintBox2Paint(PaintBox2); }); });
    connect(PaintBox2, &PaintBox::contextPopup, this, [this](int x, int y, const QPoint &screenPos) {
        guarded([&] { PaintBox2ContextPopup(PaintBox2, x, y, screenPos); });
    });
    connect(PaintBox1, &PaintBox::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
                guarded([&] { PaintBox1MouseDown(PaintBox1, button, modifiers, x, y); });
            });
    connect(PaintBox1, &PaintBox::mouseMove, this, [this](int x, int y) { guarded([&] { PaintBox1MouseMove(PaintBox1, x, y); }); });
    connect(PaintBox1, &PaintBox::mouseLeave, this, [this] { guarded([this] { PaintBox1MouseMove(PaintBox1, -1, -1); }); });
    connect(PaintBox1, &PaintBox::hint, this, [this](int x, int y, const QPoint &screenPos) {
        guarded([&] { PaintBox1Hint(PaintBox1, x, y, screenPos); });
    });
    connect(PaintBox1, &PaintBox::contextPopup, this, [this](int x, int y, const QPoint &screenPos) {
        guarded([&] { PaintBox1ContextPopup(PaintBox1, x, y, screenPos); });
    });
    connect(ScrollBox1, &ScrollBox::keyDown, this, [this](QKeyEvent *key) {
        int code = key->key();
        guarded([&] { ScrollBox1KeyDown(ScrollBox1, code, key->modifiers()); });
        if (code == 0)
            key->accept();
    });
    // Scrolling moves another set under a resting pointer.
    connect(ScrollBox1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!PaintBox1->underMouse())
            return;
        const QPoint at = PaintBox1->mapFromGlobal(QCursor::pos());
        guarded([&] { PaintBox1MouseMove(PaintBox1, at.x(), at.y()); });
    });
    connect(ScrollBox1, &ScrollBox::keyboardPopup, this, [this] { guarded([this] { ScrollBox1ContextPopup(ScrollBox1); }); });
    Memo1->installEventFilter(this);
    qApp->installEventFilter(this);
    SpeedButton1->installEventFilter(this);
    SpeedButton2->installEventFilter(this);

    // Ctrl+O opens and Ctrl+S imports, each as a click on its button would (nothing while disabled).
    auto *openKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    connect(openKey, &QShortcut::activated, SpeedButton1, &QToolButton::click);
    auto *importKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(importKey, &QShortcut::activated, SpeedButton2, &QToolButton::click);

    guarded([this] { FormCreate(this); });
    narrowToFitItems(*ComboBox1);
}

TForm1::~TForm1()
{
    guarded([this] { FormDestroy(this); });
}

TForm1::WorkingState TForm1::workingState() const
{
    return {TileCursor, SourceFormat, LoadState, TileSheet != nullptr, SetCount, SelectedSet, BaseName};
}

void TForm1::setFileDialogRunner(std::unique_ptr<FileDialogRunner> runner)
{
    m_dialogRunner = std::move(runner);
}

void TForm1::setErrorBox(std::unique_ptr<ErrorBox> box)
{
    m_errorBox = std::move(box);
}

void TForm1::setQuestionBox(std::unique_ptr<QuestionBox> box)
{
    m_questionBox = std::move(box);
}

// Centred on the screen, as the window's position says: the client area's centre at the centre of
// the screen's free area.
void TForm1::placeCentred()
{
    if (const QScreen *place = screen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), place->availableGeometry()));
}

// The instruction box in the colours of a hint, following the application's palette. Style sheets
// know no hint colours and would paint over the box's own palette, so the box gets them in a style
// sheet of its own.
void TForm1::followPalette()
{
    const QPalette colours = QGuiApplication::palette();
    StaticText1->setStyleSheet(QStringLiteral("#StaticText1 { background-color: %1; color: %2; }")
                                   .arg(colours.color(QPalette::ToolTipBase).name(QColor::HexArgb),
                                        colours.color(QPalette::ToolTipText).name(QColor::HexArgb)));
}

void TForm1::FormCreate(QObject * /*Sender*/)
{
    setHintTimings(HintPause, HintHidePause);
    TileSheet = std::make_unique<Raster>(newTileSheet());
    SelectedSet = -1;
}

void TForm1::FormDestroy(QObject * /*Sender*/)
{
    TileSheet.reset();
}

void TForm1::ComboBox1Change(QObject * /*Sender*/)
{
    const int index = ComboBox1->currentIndex();
    if (index == SourceFormat || index < 0 || index >= SourceFormatCount)
        return;
    SourceFormat = static_cast<tessaroll::SourceFormat>(index);
    m_currentFile.clear();
    const std::string_view instruction = formatInfo(SourceFormat).instruction;
    StaticText1->setText(QString::fromUtf8(instruction.data(), qsizetype(instruction.size())));
    LoadState = lsEmpty;
    SpeedButton2->setEnabled(false);
    SelectedSet = -1;
    PaintBox1->resize(0, 0);
    PaintBox1->repaint();
    PaintBox2->repaint();
}

void TForm1::Memo1Enter(QObject * /*Sender*/)
{
    Memo1->clearFocus();
    setFocus(Qt::OtherFocusReason);
}

void TForm1::BitBtn1Click(QObject * /*Sender*/)
{
    close();
}

void TForm1::BitBtn2Click(QObject * /*Sender*/)
{
    close();
}

void TForm1::SpeedButton1Click(QObject * /*Sender*/)
{
    if (!OpenDialog1.execute(*m_dialogRunner, this))
        return;
    openChosenFile(OpenDialog1.fileName());
}

void TForm1::openChosenFile(const QString &path)
{
    openPicture(path, false);
}

void TForm1::openFromCommandLine(std::optional<tessaroll::SourceFormat> format, const QString &path)
{
    guarded([&] {
        if (format)
            ComboBox1->setCurrentIndex(*format);
        if (!path.isEmpty())
            openPicture(path, !format);
    });
}

void TForm1::openPicture(const QString &path, bool formatFromSize, const std::optional<KeptView> &keep)
{
    OpenDialog1.setFileName(path);
    // The next Open dialog starts in this picture's folder.
    OpenDialog1.setFolder(QFileInfo(path).absolutePath());
    LoadState = lsEmpty;
    SpeedButton2->setEnabled(false);
    m_currentFile.clear();

    const std::string file = fileNameBytes(path);
    LoadedPicture picture = loadPicture(file);
    BaseName = baseNameOf(file);
    // The format first, since MV/MZ art is reduced before it is flattened.
    if (formatFromSize) {
        if (const std::optional<tessaroll::SourceFormat> format = formatAccepting(picture.width(), picture.height()))
            ComboBox1->setCurrentIndex(*format);
    }
    m_currentFile = path;
    // The size test looks at the picture as it was loaded, before any reduction.
    const int loadedWidth = picture.width();
    const int loadedHeight = picture.height();
    const IntakeOptions options = intakeFor(picture);
    // Flattening composites in place, so Image2 takes the flattened picture straight away: no second
    // copy of a picture that may be hundreds of megabytes.
    holdInImage2(preparePicture(std::move(picture), SourceFormat, options).flattened);

    PaintBox1->resize(0, 0);
    convertLoadedPicture(loadedWidth, loadedHeight, keep);
}

// The run's settings as they apply to one picture: the palette index key only where there is a
// palette, since on any other picture it could only be refused.
IntakeOptions TForm1::intakeFor(const LoadedPicture &picture)
{
    IntakeOptions options = m_intake;
    const QString noPalette = QString::fromLatin1(NoPaletteText);
    if (!picture.hasPalette()
        && std::erase_if(options.transparency.keys, [](const TransparencyKey &key) { return key.kind == kkIndex; }) > 0)
        holdStatus(noPalette);
    else if (m_statusHeld && StatusBar1->currentMessage() == noPalette) {
        StatusBar1->clearMessage();
        m_statusHeld = false;
    }
    return options;
}

void TForm1::convertLoadedPicture(int loadedWidth, int loadedHeight, const std::optional<KeptView> &keep)
{
    const SizeTest test = testSize(SourceFormat, loadedWidth, loadedHeight);
    StaticText1->setText(QString::fromStdString(test.text));
    if (!test.accepted) {
        PaintBox1->repaint();
        PaintBox2->repaint();
        return;
    }
    SetCount = test.setCount;
    // Block sets size the view before their strip is built.
    if (!isAutotileFormat(SourceFormat))
        PaintBox1->resize(setPitch(SourceFormat) * SetCount, setHeight(SourceFormat));
    holdInImage2(buildSetStrip(SourceFormat, std::move(Image2Picture)));
    PaintBox1->resize(Image2Picture.width(), Image2Picture.height());
    readyTail(keep && keep->setCount == SetCount ? keep : std::nullopt);
}

// A reopened file that gives the same sets keeps the selection, the scrolling and the set hint.
void TForm1::readyTail(const std::optional<KeptView> &keep)
{
    if (!keep)
        m_hoveredSet = -1;
    LoadState = lsReady;
    SpeedButton2->setEnabled(true);
    SelectedSet = keep ? keep->selectedSet : 0;
    if (keep)
        ScrollBox1->horizontalScrollBar()->setValue(keep->scroll);
    PaintBox1->repaint();
    PaintBox2->repaint();
}

// New settings take effect at once: the picture shown is read again with them. A new reduction
// changes only MV/MZ art.
void TForm1::changeIntake(const IntakeOptions &options)
{
    const bool transparencyChanged = !sameTransparency(options.transparency, m_intake.transparency);
    const bool scaleChanged = options.scale != m_intake.scale;
    m_intake = options;
    if (transparencyChanged || (scaleChanged && formatInfo(SourceFormat).reducedToTwoThirds))
        reopenCurrentFile();
}

void TForm1::reopenCurrentFile()
{
    if (m_currentFile.isEmpty())
        return;
    std::optional<KeptView> keep;
    if (LoadState == lsReady)
        keep = KeptView{SetCount, SelectedSet, ScrollBox1->horizontalScrollBar()->value()};
    const QString path = m_currentFile;
    openPicture(path, false, keep);
}

// Image2 sizes itself to every picture whose sides are both above 0.
void TForm1::holdInImage2(Raster picture)
{
    Image2Picture = std::move(picture);
    if (Image2Picture.width() > 0 && Image2Picture.height() > 0)
        Image2->resize(Image2Picture.width(), Image2Picture.height());
}

// Saving starts where this run last saved, else beside the opened picture.
QString TForm1::exportFolder() const
{
    if (!m_lastSaveFolder.isEmpty())
        return m_lastSaveFolder;
    return QFileInfo(OpenDialog1.fileName()).absolutePath();
}

void TForm1::SpeedButton2Click(QObject * /*Sender*/)
{
    if (LoadState != lsReady || SelectedSet == -1)
        return;
    SaveDialog1.setFileName(fileNameText(proposedFileName(BaseName, SetCount, SelectedSet)));
    SaveDialog1.setFolder(exportFolder());
    if (!SaveDialog1.execute(*m_dialogRunner, this))
        return;
    composeSheet(*TileSheet, TileCursor, SourceFormat, Image2Picture, SelectedSet, Image1Picture,
                 [this](const Raster &tile) { AddTile(tile); });
    SaveTileset(SaveDialog1.fileName());
    StaticText1->setText(QString::fromLatin1(ExportedText));
    m_lastSaveFolder = QFileInfo(SaveDialog1.fileName()).absolutePath();
    showSaved(QDir::toNativeSeparators(SaveDialog1.fileName()));
}

// Asks for a folder and writes the files `names` into it in order, asking once before replacing any
// that are there (`question` gets their count). A file is replaced only when it was there and the
// user said so: a name taken meanwhile is refused. A failure stops at that file with the error box
// naming it; the files written before it stay. False when the user cancelled or declined.
bool TForm1::exportIntoFolder(const std::vector<std::string> &names, const std::function<QString(int)> &question,
                              const FolderFileWriter &write)
{
    const std::optional<QString> folder = m_dialogRunner->chooseFolder(this, exportFolder());
    if (!folder)
        return false;
    const QDir target(*folder);
    QStringList paths;
    std::vector<Replace> replace;
    int existing = 0;
    for (const std::string &name : names) {
        paths << target.filePath(fileNameText(name));
        const bool taken = fileNameTaken(fileNameBytes(paths.constLast()));
        replace.push_back(taken ? Replace::Existing : Replace::Never);
        existing += taken ? 1 : 0;
    }
    if (existing > 0 && !m_questionBox->ask(this, QString::fromLatin1(ApplicationTitle), question(existing)))
        return false;
    for (std::size_t file = 0; file < names.size(); ++file)
        write(file, paths[qsizetype(file)], replace[file]);
    m_lastSaveFolder = target.absolutePath();
    return true;
}

void TForm1::importEverySet()
{
    if (LoadState != lsReady)
        return;
    std::vector<std::string> names;
    for (int set = 0; set < SetCount; ++set)
        names.push_back(proposedFileName(BaseName, SetCount, set));
    const bool written = exportIntoFolder(
        names, [](int existing) { return replaceQuestion(existing, "tileset", "tilesets"); },
        [this](std::size_t set, const QString &path, Replace replace) {
            composeSheet(*TileSheet, TileCursor, SourceFormat, Image2Picture, int(set), Image1Picture,
                         [this](const Raster &tile) { AddTile(tile); });
            SaveTileset(path, replace);
        });
    if (!written)
        return;
    StaticText1->setText(exportedCountText(SetCount));
    showSaved(QStringLiteral("%1 in %2").arg(counted(SetCount, "tileset", "tilesets"),
                                             QDir::toNativeSeparators(m_lastSaveFolder)));
}

void TForm1::importAsAnimatedTiles()
{
    if (LoadState != lsReady)
        return;
    const std::optional<AnimationGroup> group = groupOfSet(SourceFormat, SetCount, SelectedSet);
    if (!group)
        return;
    // The frames' tilesets first, then the animated tiles that name them.
    std::vector<std::string> names;
    for (int frame = 0; frame < group->frameCount; ++frame)
        names.push_back(proposedFileName(BaseName, SetCount, group->firstSet + frame));
    for (int variant = 0; variant < AnimatedVariantCount; ++variant)
        names.push_back(animatedTileFileName(BaseName, SetCount, *group, variant));
    const AnimationCycle cycle = defaultCycle(SourceFormat);
    const bool written = exportIntoFolder(
        names, [](int existing) { return replaceQuestion(existing, "file", "files"); },
        [&](std::size_t file, const QString &path, Replace replace) {
            const int frames = group->frameCount;
            if (int(file) < frames) {
                composeSheet(*TileSheet, TileCursor, SourceFormat, Image2Picture, group->firstSet + int(file),
                             Image1Picture, [this](const Raster &tile) { AddTile(tile); });
                SaveTileset(path, replace);
                return;
            }
            const AnimatedTile tile =
                groupAnimatedTile(BaseName, SetCount, *group, cycle, DefaultAnimationSpeed, int(file) - frames);
            writeFileAtomically(fileNameBytes(path), encodeAnimatedTile(tile), replace);
        });
    if (!written)
        return;
    StaticText1->setText(QString::fromLatin1(AnimatedExportedText));
    showSaved(QStringLiteral("%1 and %2 in %3")
                  .arg(counted(group->frameCount, "tileset", "tilesets"),
                       counted(AnimatedVariantCount, "animated tile", "animated tiles"),
                       QDir::toNativeSeparators(m_lastSaveFolder)));
}

void TForm1::showSaved(const QString &what)
{
    holdStatus(QStringLiteral("Saved ") + what);
}

// A message of the window's own in the status bar, standing until a control's hint replaces it.
void TForm1::holdStatus(const QString &text)
{
    StatusBar1->showMessage(text);
    m_statusHeld = true;
}

void TForm1::AddTile(const Raster &tile)
{
    addTile(*TileSheet, TileCursor, tile);
}

void TForm1::SaveTileset(const QString &fileName, Replace replace)
{
    saveTileset(*TileSheet, fileNameBytes(fileName), replace);
}

void TForm1::PaintBox1Paint(QObject * /*Sender*/)
{
    if (LoadState != lsReady)
        return;
    const StripPicture picture{Image2Picture, SourceFormat, SetCount, SelectedSet};
    StripFrameColours colours;
    colours.highlight = PaintBox1->palette().color(QPalette::Highlight);
    paintSetStrip(*PaintBox1->canvas(), PaintBox1->clipRect(), picture, colours);
}

void TForm1::PaintBox1MouseDown(QObject * /*Sender*/, Qt::MouseButton /*Button*/, Qt::KeyboardModifiers /*Shift*/,
                                int X, int /*Y*/)
{
    if (LoadState != lsReady)
        return;
    // A press beside the strip, possible while the mouse is grabbed, names no set and is ignored.
    const int set = setAtX(SourceFormat, SetCount, X);
    if (set < 0)
        return;
    selectSet(set);
}

void TForm1::selectSet(int set)
{
    SelectedSet = set;
    PaintBox1->repaint();
    PaintBox2->repaint();
}

QString TForm1::setHint(int set) const
{
    return QStringLiteral("Set %1 of %2: %3")
        .arg(set + 1)
        .arg(SetCount)
        .arg(fileNameText(proposedFileName(BaseName, SetCount, set)));
}

// The status bar names the set under the pointer, as it shows the hint of any other control.
void TForm1::PaintBox1MouseMove(QObject * /*Sender*/, int X, int Y)
{
    const bool over = LoadState == lsReady && Y >= 0 && Y < PaintBox1->height();
    const int set = over ? setAtX(SourceFormat, SetCount, X) : -1;
    if (set == m_hoveredSet)
        return;
    m_hoveredSet = set;
    QStatusTipEvent tip(set >= 0 ? setHint(set) : QString());
    QApplication::sendEvent(PaintBox1, &tip);
}

void TForm1::PaintBox1Hint(QObject * /*Sender*/, int X, int /*Y*/, const QPoint &ScreenPos)
{
    if (LoadState != lsReady)
        return;
    const int set = setAtX(SourceFormat, SetCount, X);
    if (set >= 0)
        showHint(PaintBox1, ScreenPos, setHint(set), setRect(SourceFormat, set));
}

void TForm1::PaintBox1ContextPopup(QObject * /*Sender*/, int X, int /*Y*/, const QPoint &ScreenPos)
{
    // The press that asked for the menu has selected the set under it.
    if (LoadState != lsReady || setAtX(SourceFormat, SetCount, X) != SelectedSet)
        return;
    popupSetMenu(ScreenPos);
}

void TForm1::ScrollBox1ContextPopup(QObject * /*Sender*/)
{
    if (LoadState != lsReady || SelectedSet < 0)
        return;
    // At the selected set, or at the nearest part of it that the box shows.
    const QRect shown = setRect(SourceFormat, SelectedSet)
                            .translated(PaintBox1->pos())
                            .intersected(ScrollBox1->viewport()->rect());
    const QPoint at = shown.isEmpty() ? QPoint(0, 0) : shown.topLeft() + QPoint(8, 8);
    popupSetMenu(ScrollBox1->viewport()->mapToGlobal(at));
}

// The one place that lists the strip's context menu.
std::vector<SetMenuEntry> TForm1::setMenuEntries()
{
    return {
        {.text = QStringLiteral("Import this set…"), .command = [this](int) { guarded([this] { SpeedButton2Click(this); }); }},
        {.text = QStringLiteral("Import every set…"), .command = [this](int) { guarded([this] { importEverySet(); }); }},
        {.text = QStringLiteral("Import as animated tiles…"),
         .command = [this](int) { guarded([this] { importAsAnimatedTiles(); }); },
         .enabled = [this](int set) { return groupOfSet(SourceFormat, SetCount, set).has_value(); }},
        {},
        transparencyMenu(),
        reduceMenu(),
    };
}

// A check item of a reading setting: `change` makes the new settings out of the current ones, and
// `isOn` says whether the item shows its mark.
SetMenuEntry TForm1::settingEntry(const char *text, const std::function<void(IntakeOptions &)> &change,
                                  const std::function<bool(const IntakeOptions &)> &isOn, bool exclusive)
{
    return {.text = QString::fromUtf8(text),
            .command = [this, change](int) {
                guarded([this, &change] {
                    IntakeOptions options = m_intake;
                    change(options);
                    changeIntake(options);
                });
            },
            .checked = [this, isOn](int) { return isOn(m_intake); },
            .exclusive = exclusive};
}

// How transparency is read, for the strip's menu and the preview's: one alpha rule of two, and
// three settings that are on or off.
SetMenuEntry TForm1::transparencyMenu()
{
    auto alphaRule = [this](const char *text, AlphaRule rule) {
        return settingEntry(
            text, [rule](IntakeOptions &options) { options.transparency.alpha = rule; },
            [rule](const IntakeOptions &options) { return options.transparency.alpha.mode == rule.mode; }, true);
    };
    auto key = [this](const char *text, TransparencyKey key) {
        return settingEntry(
            text, [key](IntakeOptions &options) { toggleKey(options, key); },
            [key](const IntakeOptions &options) { return hasKey(options, key); });
    };
    return {.text = QStringLiteral("Transparency"),
            .submenu = {
                alphaRule("Blend edges onto the blank colour", AlphaRule{amBlend}),
                alphaRule("Cut edges at half opacity", AlphaRule{amCut, DefaultCutThreshold}),
                {},
                key("Palette index 0 is transparent", indexKey(0)),
                key("Top-left colour is transparent", topLeftKey()),
                settingEntry(
                    "Keep opaque (0, 1, 2) pixels",
                    [](IntakeOptions &options) { options.transparency.keepBlank = !options.transparency.keepBlank; },
                    [](const IntakeOptions &options) { return options.transparency.keepBlank; }),
            }};
}

// How MV/MZ art of 48-pixel tiles comes down to 32: blended, or two pixels of three kept.
SetMenuEntry TForm1::reduceMenu()
{
    auto scale = [this](const char *text, MvScale scale) {
        return settingEntry(
            text, [scale](IntakeOptions &options) { options.scale = scale; },
            [scale](const IntakeOptions &options) { return options.scale == scale; }, true);
    };
    return {.text = QStringLiteral("Reduce MV/MZ art"),
            .submenu = {scale("Smooth", MvScale::Smooth), scale("Sharp", MvScale::Sharp)}};
}

void TForm1::popupSetMenu(const QPoint &screenPos)
{
    if (!m_setMenu) {
        m_setMenu = new QMenu(this);
        m_setMenu->setObjectName(QStringLiteral("SetMenu"));
    }
    fillSetMenu(*m_setMenu, setMenuEntries(), SelectedSet);
    m_setMenu->popup(screenPos);
}

void TForm1::ScrollBox1KeyDown(QObject * /*Sender*/, int &Key, Qt::KeyboardModifiers Shift)
{
    if (LoadState != lsReady || (Shift & ~Qt::KeypadModifier) != Qt::NoModifier)
        return;
    const int page = ScrollBox1->viewport()->width() / setPitch(SourceFormat);
    const int set = setForKey(Key, SelectedSet, SetCount, page);
    if (set < 0)
        return;
    Key = 0;
    ScrollBox1->scrollIntoView(setRect(SourceFormat, set));
    selectSet(set);
}

void TForm1::PaintBox2Paint(QObject * /*Sender*/)
{
    const PreviewPicture picture{Image1Picture, Image2Picture, SourceFormat, LoadState == lsReady, SelectedSet};
    paintPreview(*PaintBox2->canvas(), picture);
}

// The preview's menu holds the transparency settings, also before any picture is open.
void TForm1::PaintBox2ContextPopup(QObject * /*Sender*/, int /*X*/, int /*Y*/, const QPoint &ScreenPos)
{
    if (!m_previewMenu) {
        m_previewMenu = new QMenu(this);
        m_previewMenu->setObjectName(QStringLiteral("PreviewMenu"));
    }
    fillSetMenu(*m_previewMenu, {transparencyMenu()}, SelectedSet);
    m_previewMenu->popup(ScreenPos);
}

template <typename Handler>
void TForm1::guarded(Handler &&handler)
{
    try {
        handler();
    } catch (...) {
        showError(errorBoxText(errorText(std::current_exception())));
    }
}

template <typename Handler>
void TForm1::guardedPaint(Handler &&handler)
{
    QString text;
    try {
        handler();
        return;
    } catch (...) {
        text = errorBoxText(errorText(std::current_exception()));
    }
    // One box at a time: the repaint its closing causes may fail again.
    if (m_paintErrorPending)
        return;
    m_paintErrorPending = true;
    QMetaObject::invokeMethod(this, [this, text] {
        showError(text);
        m_paintErrorPending = false;
    }, Qt::QueuedConnection);
}

void TForm1::showError(const QString &text)
{
    m_errorBox->show(this, QString::fromLatin1(ApplicationTitle), text);
}

bool TForm1::event(QEvent *event)
{

    // The status bar shows the hint of the control under the pointer; a message of the window's own
    // stays until a control with a hint replaces it.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        if (tip.isEmpty() && m_statusHeld)
            return true;
        m_statusHeld = false;
        StatusBar1->showMessage(tip);
        return true;
    }
    return QDialog::event(event);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // Widgets under a style sheet keep the palette they were polished with; the application hears
    // the change.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        followPalette();
    if (watched == Memo1 && event->type() == QEvent::FocusIn) {
        guarded([this] { Memo1Enter(Memo1); });
        return true;
    }
    // Enter on a focused speed button presses it, as Space does.
    if ((watched == SpeedButton1 || watched == SpeedButton2) && event->type() == QEvent::KeyPress
        && isEnterKey(*static_cast<QKeyEvent *>(event))) {
        static_cast<QToolButton *>(watched)->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Escape presses the Cancel button, as Enter presses the default OK button.
void TForm1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (BitBtn2->isVisible() && BitBtn2->isEnabled())
            BitBtn2->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedPicturePath(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QString path = droppedPicturePath(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    guarded([this, path] { openChosenFile(path); });
}
