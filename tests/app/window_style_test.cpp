// The window's style: the edges of bevels keep apart from the face colour in every palette.
#include "app/window_style.h"

#include <QColor>
#include <QPalette>

#include <gtest/gtest.h>

using namespace tessaroll;

TEST(BevelColours, EdgesStandApartFromTheFaceInEveryPalette)
{
    struct Row {
        QColor window;
        QColor light;
        QColor dark;
        int lightGrey;   // the grey levels wanted, -1: kept as it is
        int darkGrey;
    };
    const Row rows[] = {
        {QColor(239, 239, 239), QColor(255, 255, 255), QColor(159, 159, 159), -1, -1},   // Fusion's light palette
        {QColor(50, 50, 50), QColor(75, 75, 75), QColor(33, 33, 33), 90, 10},            // Adwaita's dark one
        {QColor(53, 53, 53), QColor(255, 255, 255), QColor(35, 35, 35), -1, 13},
        {QColor(0, 0, 0), QColor(10, 10, 10), QColor(0, 0, 0), 40, -1},
        {QColor(255, 255, 255), QColor(255, 255, 255), QColor(250, 250, 250), -1, 215},
    };
    for (const Row &row : rows) {
        QPalette palette;
        palette.setColor(QPalette::Window, row.window);
        palette.setColor(QPalette::Light, row.light);
        palette.setColor(QPalette::Dark, row.dark);
        const QPalette visible = withVisibleBevels(palette);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const int light = qGray(visible.color(group, QPalette::Light).rgb());
            const int dark = qGray(visible.color(group, QPalette::Dark).rgb());
            EXPECT_EQ(light, row.lightGrey < 0 ? qGray(row.light.rgb()) : row.lightGrey) << row.window.name().toStdString();
            EXPECT_EQ(dark, row.darkGrey < 0 ? qGray(row.dark.rgb()) : row.darkGrey) << row.window.name().toStdString();
        }
        EXPECT_EQ(visible.color(QPalette::Window), row.window);
    }
}

TEST(SelectionColour, StandsOutInADarkPaletteAndIsTheHighlightInALightOne)
{
    struct Row {
        QColor window;
        QColor highlight;
        int grey;   // the ring's grey level wanted; -1: the highlight itself
    };
    const Row rows[] = {
        {QColor(239, 239, 239), QColor(48, 140, 198), -1},   // Fusion's light palette
        {QColor(239, 239, 239), QColor(20, 40, 60), -1},     // a dark highlight in a light window stands out
        {QColor(53, 53, 53), QColor(42, 130, 218), 160},     // Fusion's dark palette
        {QColor(53, 53, 53), QColor(21, 83, 158), 160},      // Adwaita's dark one
        {QColor(30, 30, 30), QColor(30, 106, 116), 160},     // a dark teal
        {QColor(30, 30, 30), QColor(220, 220, 120), -1},     // light enough already
    };
    for (const Row &row : rows) {
        QPalette palette;
        palette.setColor(QPalette::Window, row.window);
        palette.setColor(QPalette::Highlight, row.highlight);
        const QColor ring = selectionColour(palette);
        if (row.grey < 0)
            EXPECT_EQ(ring, row.highlight) << row.highlight.name().toStdString();
        else
            EXPECT_NEAR(qGray(ring.rgb()), row.grey, 1) << row.highlight.name().toStdString();
    }
}
