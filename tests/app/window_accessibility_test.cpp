// What a screen reader is told: the controls' names, the strip as a list of its sets that follows the
// selection, and the preview named for the set it shows. (The events that tell a screen reader of a
// change need a platform with accessibility; tools/accessibility_check.py listens to them over AT-SPI.)
#include "window_fixture.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QTest>

using namespace tessaroll;

namespace {

QString nameOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

} // namespace

TEST_F(WindowTest, TheControlsAndThePreviewHaveNames)
{
    EXPECT_EQ(nameOf(speedButton1()), QStringLiteral("Open picture"));
    EXPECT_EQ(nameOf(speedButton2()), QStringLiteral("Import!"));
    EXPECT_EQ(nameOf(form->findChild<QPlainTextEdit *>("aboutText")), QStringLiteral("What are AutoTiles?"));
    EXPECT_EQ(nameOf(paintBox2()), QStringLiteral("Preview"));
    open(writePicture("water.png", test::uniqueImage(288, 128)));
    EXPECT_EQ(nameOf(paintBox2()), QStringLiteral("Preview of set 1"));
    QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(2 * 96 + 10, 10));
    EXPECT_EQ(nameOf(paintBox2()), QStringLiteral("Preview of set 3"));
    chooseFormat(sfRpgMaker2k);
    EXPECT_EQ(nameOf(paintBox2()), QStringLiteral("Preview"));
}

TEST_F(WindowTest, TheStripIsAListOfItsSetsThatFollowsTheSelection)
{
    QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(paintBox1());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->role(), QAccessible::List);
    EXPECT_EQ(strip->text(QAccessible::Name), QStringLiteral("Sets"));
    EXPECT_EQ(strip->childCount(), 0);

    activate();
    open(writePicture("water.png", test::uniqueImage(288, 128)));
    ASSERT_EQ(strip->childCount(), 3);
    for (int set = 0; set < 3; ++set) {
        QAccessibleInterface *item = strip->child(set);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("Set %1 of 3: frame %1 (autotiles_water-f%1.tst)").arg(set + 1));
        EXPECT_EQ(item->state().selected, set == 0) << set;
        EXPECT_EQ(strip->indexOfChild(item), set);
        EXPECT_EQ(item->parent(), strip);
    }

    // The keyboard moves the selection, and the item selected is the one with the focus.
    scrollBox1()->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Right);
    EXPECT_TRUE(strip->child(1)->state().selected);
    EXPECT_TRUE(strip->child(1)->state().focused);
    EXPECT_FALSE(strip->child(0)->state().selected);
    EXPECT_FALSE(strip->child(0)->state().focused);

    // A strip of other sets is told as such.
    open(writePicture("stone.png", test::uniqueImage(96, 128)));
    ASSERT_EQ(strip->childCount(), 1);
    EXPECT_EQ(strip->child(0)->text(QAccessible::Name), QStringLiteral("Set 1 of 1: autotiles_stone.tst"));
    chooseFormat(sfSimRpgMaker);
    EXPECT_EQ(strip->childCount(), 0);
}
