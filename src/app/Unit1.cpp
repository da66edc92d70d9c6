#include "Unit1.h"

#include "app/hint_timing.h"
#include "app/pictures/window_pictures.h"
#include "app/window_fonts.h"
#include "convert/base_name.h"
#include "convert/flatten.h"
#include "convert/layout_conversion.h"
#include "platform/picture_loader.h"
#include "platform/platform_error.h"
#include "tileset/autotile_expansion.h"
#include "tileset/guide_picture.h"
#include "tileset/tile_sheet.h"
#include "tileset/tileset_file.h"
#include "view/preview_view.h"
#include "view/strip_view.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTextDocument>
#include <QUrl>

#include <new>

using namespace tessaroll;

namespace {

// The instruction for each format, in the order of the format list.
constexpr const char *FormatInstructions[SourceFormatCount] = {
    "Click Open to select an RPG Maker XP AutoTile image.",
    "Click Open to select an RPG Maker 2000/2003 Chipset.",
    "Click Open to select a Sim RPG Maker Tileset.",
    "Click Open to select an image containing AutoTiles arranged vertically in the supported 8x6 format.",
};

const char *const ExportedText = "Tileset exported successfully!";

FileDialogSettings openDialogSettings()
{
    return {QStringLiteral("Supported Image Files (*.bmp;*.png)"),
            {QStringLiteral("*.bmp"), QStringLiteral("*.png")}, QString(), false};
}

FileDialogSettings saveDialogSettings()
{
    return {QStringLiteral("RPG Toolkit Tileset"), {QStringLiteral("*.tst")}, QStringLiteral("tst"), true};
}

// The one local .png or .bmp file that a drop carries, or an empty string.
QString droppedPicturePath(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return QString();
    const QString path = urls.constFirst().toLocalFile();
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString extension = name.mid(dot + 1);
    if (extension.compare(QLatin1String("png"), Qt::CaseInsensitive) != 0
        && extension.compare(QLatin1String("bmp"), Qt::CaseInsensitive) != 0)
        return QString();
    return path;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QDialog(parent),
      OpenDialog1(openDialogSettings()),
      SaveDialog1(saveDialogSettings()),
      m_dialogRunner(makeQtFileDialogRunner()),
      m_errorBox(makeQtErrorBox())
{
    loadWindowFonts();
    initWindowPictures();
    setupUi(this);
    setObjectName(QStringLiteral("Form1"));

    // A fixed dialog frame with a close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(589, 341);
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

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { ComboBox1Change(ComboBox1); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(BitBtn1); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn2Click(BitBtn2); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton1Click(SpeedButton1); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton2Click(SpeedButton2); }); });
    connect(PaintBox1, &PaintBox::paint, this, [this] { guardedPaint([this] { PaintBox1Paint(PaintBox1); }); });
    connect(PaintBox2, &PaintBox::paint, this, [this] { guardedPaint([this] { PaintBox2Paint(PaintBox2); }); });
    connect(PaintBox1, &PaintBox::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
                guarded([&] { PaintBox1MouseDown(PaintBox1, button, modifiers, x, y); });
            });
    Memo1->installEventFilter(this);

    guarded([this] { FormCreate(this); });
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
    StaticText1->setText(QString::fromLatin1(FormatInstructions[SourceFormat]));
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
    OpenDialog1.setFileName(path);
    LoadState = lsEmpty;
    SpeedButton2->setEnabled(false);

    const std::string file = path.toStdString();
    LoadedPicture picture = loadPicture(file);
    BaseName = baseNameOf(file);
    // Flattening composites in place and allocates nothing, so Image2 takes the flattened picture
    // straight away: no second copy of a picture that may be hundreds of megabytes.
    holdInImage2(flattenOntoBlank(std::move(picture)));

    PaintBox1->resize(0, 0);
    convertLoadedPicture();
}

void TForm1::convertLoadedPicture()
{
    const SizeTest test = testSize(SourceFormat, Image2Picture.width(), Image2Picture.height());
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
    readyTail();
}

void TForm1::readyTail()
{
    LoadState = lsReady;
    SpeedButton2->setEnabled(true);
    SelectedSet = 0;
    PaintBox1->repaint();
    PaintBox2->repaint();
}

// Image2 sizes itself to every picture whose sides are both above 0.
void TForm1::holdInImage2(Raster picture)
{
    Image2Picture = std::move(picture);
    if (Image2Picture.width() > 0 && Image2Picture.height() > 0)
        Image2->resize(Image2Picture.width(), Image2Picture.height());
}

void TForm1::SpeedButton2Click(QObject * /*Sender*/)
{
    if (LoadState != lsReady || SelectedSet == -1)
        return;
    SaveDialog1.setFileName(QString::fromStdString(proposedFileName(BaseName, SetCount, SelectedSet)));
    if (!SaveDialog1.execute(*m_dialogRunner, this))
        return;
    composeSheet(*TileSheet, TileCursor, SourceFormat, Image2Picture, SelectedSet, Image1Picture,
                 [this](const Raster &tile) { AddTile(tile); });
    SaveTileset(SaveDialog1.fileName());
    StaticText1->setText(QString::fromLatin1(ExportedText));
}

void TForm1::AddTile(const Raster &tile)
{
    addTile(*TileSheet, TileCursor, tile);
}

void TForm1::SaveTileset(const QString &fileName)
{
    saveTileset(*TileSheet, fileName.toStdString());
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
    SelectedSet = set;
    PaintBox1->repaint();
    PaintBox2->repaint();
}

void TForm1::PaintBox2Paint(QObject * /*Sender*/)
{
    const PreviewPicture picture{Image1Picture, Image2Picture, SourceFormat, LoadState == lsReady, SelectedSet};
    paintPreview(*PaintBox2->canvas(), picture);
}

template <typename Handler>
void TForm1::guarded(Handler &&handler)
{
    try {
        handler();
    } catch (const PlatformError &error) {
        showError(errorBoxText(error.what()));
    } catch (const std::bad_alloc &) {
        showError(errorBoxText("Out of memory"));
    } catch (const std::exception &error) {
        showError(errorBoxText(error.what()));
    } catch (...) {
        showError(errorBoxText("Unexpected failure"));
    }
}

template <typename Handler>
void TForm1::guardedPaint(Handler &&handler)
{
    QString text;
    try {
        handler();
        return;
    } catch (const PlatformError &error) {
        text = errorBoxText(error.what());
    } catch (const std::bad_alloc &) {
        text = errorBoxText("Out of memory");
    } catch (const std::exception &error) {
        text = errorBoxText(error.what());
    } catch (...) {
        text = errorBoxText("Unexpected failure");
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
    m_errorBox->show(this, QGuiApplication::applicationDisplayName(), text);
}

bool TForm1::event(QEvent *event)
{
    // The status bar shows the hint of the control under the pointer.
    if (event->type() == QEvent::StatusTip) {
        StatusBar1->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo1 && event->type() == QEvent::FocusIn) {
        guarded([this] { Memo1Enter(Memo1); });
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
