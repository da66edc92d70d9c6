// The window at a scale factor of 2 on the offscreen screen of 800 x 600, 400 x 300 at that scale:
// it is placed where all of it can be reached, and its bold texts stay bold.
#include "app/import_window.h"

#include <QApplication>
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

TEST(ScaledWindow, StartsAtTheScreensCornerWhenItDoesNotFit)
{
    ImportWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    ASSERT_LT(area.width(), window.width());
    EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft());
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
