// The window at a scale factor of 2 on the offscreen screen of 800 x 800, 400 x 400 at that scale:
// it scrolls where its fixed size does not fit, and its bold texts stay bold.
#include "app/import_window.h"

#include <QApplication>
#include <QDialog>
#include <QScrollArea>
#include <QStatusBar>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessaroll;

namespace {

// The dark pixels of `text` drawn in `font` at the window's scale, black on white.
int inkOf(const QString &text, const QFont &font, qreal scale)
{
    const QFontMetrics metrics(font);
    QImage image(QSize(metrics.horizontalAdvance(text) + 4, metrics.height() + 4) * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(2, 2 + metrics.ascent(), text);
    painter.end();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += 255 - qGray(image.pixel(x, y));
    return ink;
}

} // namespace

// The fixed size does not fit 400 x 400: the window takes the size that fits with its frame, can be
// resized up to the fixed size, scrolls its controls into view as they take the focus, and keeps its
// status bar at the bottom; a dialog larger than the screen is made to fit.
TEST(ScaledWindow, ScrollsWhereItsFixedSizeDoesNotFitTheScreen)
{
    ImportWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    ASSERT_LT(area.width(), 589);
    EXPECT_LE(window.width() + 12, area.width());
    EXPECT_LE(window.height() + 36, area.height());
    EXPECT_LT(window.minimumHeight(), window.height());
    EXPECT_EQ(window.maximumSize(), QSize(589, 341));
    EXPECT_TRUE(area.contains(window.frameGeometry()));

    auto *scroll = window.findChild<QScrollArea *>("windowScroll");
    ASSERT_NE(scroll, nullptr);
    auto *bar = window.findChild<QStatusBar *>("statusBar");
    EXPECT_EQ(bar->geometry().bottom(), window.rect().bottom());
    EXPECT_FALSE(scroll->widget()->isAncestorOf(bar));
    for (const char *name : {"cancelButton", "okButton", "openButton", "formatList"}) {
        auto *control = window.findChild<QWidget *>(name);
        ASSERT_NE(control, nullptr) << name;
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QRect shown(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << name;
    }

    QDialog large(&window);
    large.resize(900, 700);
    large.show();
    QApplication::processEvents();
    EXPECT_LE(large.width(), area.width()) << large.width();
    EXPECT_LE(large.height(), area.height()) << large.height();
    EXPECT_TRUE(area.contains(large.frameGeometry().topLeft()));
}

TEST(ScaledWindow, BoldHeadingsStayBold)
{
    ImportWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const qreal scale = window.devicePixelRatioF();
    ASSERT_EQ(scale, 2);
    for (const char *name : {"aboutHeading", "importHeading"}) {
        auto *heading = window.findChild<QLabel *>(name);
        QFont regular = heading->font();
        regular.setBold(false);
        EXPECT_GT(inkOf(heading->text(), heading->font(), scale), 1.2 * inkOf(heading->text(), regular, scale)) << name;
    }
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    // Settings that a window keeps go to the test's own folder, never to the user's.
    const QTemporaryDir settings;
    if (!settings.isValid())
        return 2;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
