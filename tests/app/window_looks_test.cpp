// How the window looks beyond its layout: the instruction box in hint colours, bold headings that
// are drawn bold, bevels that a dark palette keeps visible, the place on the screen.
#include "window_fixture.h"

#include "app/pictures/window_pictures.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QToolButton>

using namespace tessaroll;

namespace {

// Sets the application's palette for one test and puts the old one back.
class PaletteScope {
public:
    explicit PaletteScope(const QPalette &palette) : m_old(QApplication::palette()) { QApplication::setPalette(palette); }
    ~PaletteScope() { QApplication::setPalette(m_old); }

private:
    QPalette m_old;
};

// Whether `pixel` is `share` or more of `colour` mixed with `background`, give or take rounding.
bool isMixOf(QRgb pixel, QRgb colour, QRgb background, double share)
{
    const double a = double(qRed(pixel) - qRed(background)) / (qRed(colour) - qRed(background));
    auto near = [a](int got, int from, int to) { return std::abs(got - (from + a * (to - from))) <= 6; };
    return a >= share && near(qGreen(pixel), qGreen(background), qGreen(colour))
           && near(qBlue(pixel), qBlue(background), qBlue(colour));
}

} // namespace

TEST_F(WindowTest, InstructionBoxHasTheHintColours)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::ToolTipBase, QColor(250, 240, 10));
    palette.setColor(QPalette::ToolTipText, QColor(10, 20, 160));
    const PaletteScope scope(palette);

    const QImage box = grabbed(staticText1());
    // Inside the one-pixel frame and its pixel of space, above the text's first line.
    EXPECT_EQ(QColor(box.pixel(2, 2)), QColor(250, 240, 10));
    EXPECT_EQ(QColor(box.pixel(box.width() - 3, box.height() - 3)), QColor(250, 240, 10));
    // Smoothed text mixes its colour with the background: some pixel lies mostly on the text's side.
    bool textColour = false;
    for (int y = 0; y < box.height() && !textColour; ++y) {
        for (int x = 0; x < box.width() && !textColour; ++x)
            textColour = isMixOf(box.pixel(x, y), qRgb(10, 20, 160), qRgb(250, 240, 10), 0.4);
    }
    EXPECT_TRUE(textColour);
}

namespace {

// How much black a text leaves on white, drawn in `font`.
long inkOf(const QString &text, const QFont &font)
{
    QImage image(200, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, 200, 30), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.end();
    long ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += 255 - qGray(image.pixel(x, y));
    }
    return ink;
}

} // namespace

TEST_F(WindowTest, BoldTextsAreDrawnBold)
{
    struct Row {
        const char *name;
        QString text;
    };
    const Row rows[] = {{"aboutHeading", "What are AutoTiles?"}, {"importHeading", "Import..."}, {"importButton", "Import!"}};
    for (const Row &row : rows) {
        const QFont font = form->findChild<QWidget *>(row.name)->font();
        QFont regular = font;
        regular.setBold(false);
        regular.setStyleStrategy(QFont::PreferDefault);
        // Strokes of the bold face are about twice as wide as the regular face's.
        EXPECT_GT(inkOf(row.text, font), inkOf(row.text, regular) * 14 / 10) << row.name;
    }
}

// The controls are built in the face the style sheet gives the window, so that none measures its texts
// in a face the window never draws in (the status bar measures its font as it is built).
TEST_F(WindowTest, ControlsAreBuiltInTheFaceTheStyleSheetGives)
{
    tessaroll::ImportWindow window;
    QStatusBar *bar = window.findChild<QStatusBar *>("statusBar");
    ASSERT_NE(bar, nullptr);
    const QString built = window.font().key();
    const QString barBuilt = bar->font().key();
    window.ensurePolished();
    bar->ensurePolished();
    EXPECT_EQ(window.font().key(), built);
    EXPECT_EQ(bar->font().key(), barBuilt);
    EXPECT_EQ(bar->font().family(), "Tahoma");
    EXPECT_EQ(bar->font().pixelSize(), 11);
}

TEST_F(WindowTest, ShowsTheProgramIconAndTheHeadingsPictures)
{
    const QImage icon = form->windowIcon().pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(icon, tessaroll::programIcon().convertToFormat(QImage::Format_ARGB32));
    struct Row {
        const char *name;
        QImage picture;
    };
    const Row rows[] = {{"aboutIcon", tessaroll::questionPicture()}, {"importIcon", tessaroll::importPicture()}};
    for (const Row &row : rows) {
        const QImage shown = form->findChild<QLabel *>(row.name)->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown.size(), QSize(16, 16)) << row.name;
        // The picture's own colours, its background (the bottom-left pixel's colour) see-through.
        EXPECT_EQ(qAlpha(shown.pixel(0, 15)), 0) << row.name;
        bool same = shown.size() == row.picture.size();
        for (int y = 0; same && y < 16; ++y) {
            for (int x = 0; same && x < 16; ++x) {
                const QRgb pixel = row.picture.pixel(x, y);
                same = (pixel & RGB_MASK) == (row.picture.pixel(0, 15) & RGB_MASK) ? qAlpha(shown.pixel(x, y)) == 0
                                                                                  : shown.pixel(x, y) == pixel;
            }
        }
        EXPECT_TRUE(same) << row.name;
    }
}

TEST_F(WindowTest, BevelsStayVisibleInADarkPalette)
{
    // A dark palette built the usual way: its light and dark edges lie close to the face colour.
    QPalette dark(QColor(53, 53, 53), QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(25, 25, 25));
    dark.setColor(QPalette::Text, Qt::white);
    ASSERT_LT(qGray(dark.color(QPalette::Light).rgb()) - 53, 40);
    const PaletteScope scope(dark);
    tessaroll::ImportWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage image = grabbed(&window);
    const int face = qGray(image.pixel(305, 100));   // the gap beside the strip shows the face colour
    ASSERT_EQ(face, 53);

    struct Edge {
        const char *what;
        QPoint at;   // in the window
        bool lighter;
    };
    const Edge edges[] = {
        {"strip area, top-left", {0, 100}, false},      {"strip area, bottom-right", {303, 100}, true},
        {"sidePanel, top-left", {307, 100}, true},         {"sidePanel, bottom-right", {588, 100}, false},
        {"previewFrame around the preview", {324, 200}, false}, {"aboutText, bottom-right", {316 + 264, 60}, true},
    };
    for (const Edge &edge : edges) {
        const int grey = qGray(image.pixel(edge.at));
        if (edge.lighter) {
            EXPECT_GE(grey, face + 40) << edge.what;
        } else {
            EXPECT_LE(grey, face - 40) << edge.what;
        }
    }
}

TEST_F(WindowTest, OpensCentredOnTheScreen)
{
    const QRect screen = form->screen()->availableGeometry();
    EXPECT_LE((form->geometry().center() - screen.center()).manhattanLength(), 2);
}
