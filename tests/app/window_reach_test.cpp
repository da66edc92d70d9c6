// What every user can reach: the status bar's messages whole in its hint and for screen readers, the
// menus of the format list, the preview and the strip from the keyboard, popup menus in the
// accessibility tree, and Escape that closes a menu without closing the window.
#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

using namespace tessaroll;

TEST_F(WindowTest, TheStatusBarsMessagesAreWholeInItsHintAndForScreenReaders)
{
    // A picture of 8x6 blocks, opened in the XP layout: the message names the list item to choose.
    open(writePicture("blocks.png", test::uniqueImage(256, 384)));
    const QString refusal = statusBar1()->currentMessage();
    EXPECT_EQ(refusal, QStringLiteral("The picture is 256 x 384; RPG Maker XP takes 96 n x 128. It has the size of a "
                                      "column of 8x6 blocks: choose \"Other / Image\" in the format list to open it."));
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(statusBar1());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(statusBar1()->toolTip(), refusal);
    EXPECT_EQ(bar->text(QAccessible::Name), refusal);

    // A control's hint, as the pointer rests on a set, is whole there too.
    open(writePicture("water.png", test::uniqueImage(288, 128)));
    QTest::mouseMove(paintBox1(), QPoint(10, 60));
    QTest::mouseMove(paintBox1(), QPoint(96 + 40, 60));
    const QString hint = QStringLiteral("Set 2 of 3: frame 2 (autotiles_water-f2.tst)");
    EXPECT_EQ(statusBar1()->currentMessage(), hint);
    EXPECT_EQ(statusBar1()->toolTip(), hint);
    EXPECT_EQ(bar->text(QAccessible::Name), hint);
}

TEST_F(WindowTest, ShiftF10AndTheMenuKeyOpenTheMenuOfEveryControlThatHasOne)
{
    activate();
    open(writePicture("water.png", test::uniqueImage(288, 128)));
    struct Row {
        const char *control;
        bool menuKey;   // the Menu key, as Qt delivers it: a context menu request from the keyboard
        bool setMenu;   // the strip's menu, rather than the reading settings'
    };
    const Row rows[] = {
        {"formatList", false, false}, {"formatList", true, false}, {"previewView", false, false},
        {"previewView", true, false}, {"stripArea", false, true},  {"stripArea", true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.control << (row.menuKey ? ", Menu key" : ", Shift+F10"));
        auto *control = form->findChild<QWidget *>(row.control);
        ASSERT_NE(control, nullptr);
        if (std::string(row.control) == "previewView")
            QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(10, 10));
        else
            control->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(focused(), QString::fromLatin1(row.control));
        if (row.menuKey) {
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), control->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(control, &request);
        } else {
            pressKey(Qt::Key_F10, Qt::ShiftModifier);
        }
        QMenu *menu = row.setMenu ? form->setMenu() : form->previewMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(withoutMnemonic(menu->actions().at(row.setMenu ? 0 : 0)->text()),
                  row.setMenu ? QStringLiteral("Import this set…") : QStringLiteral("Transparency"));
        menu->hide();
    }
}

TEST_F(WindowTest, APopupMenuAndItsEntriesAreInTheAccessibilityTree)
{
    open(writePicture("water.png", test::uniqueImage(288, 128)));
    QMenu *menu = rightPress(10);
    ASSERT_NE(menu, nullptr);
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form.get());
    ASSERT_NE(window, nullptr);
    QAccessibleInterface *found = nullptr;
    for (int i = 0; i < window->childCount(); ++i)
        if (QAccessibleInterface *child = window->child(i); child && child->role() == QAccessible::PopupMenu)
            found = child;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text(QAccessible::Name), QStringLiteral("Set menu"));
    EXPECT_EQ(window->indexOfChild(found), window->childCount() - 1);
    ASSERT_GT(found->childCount(), 3);
    EXPECT_EQ(found->child(0)->role(), QAccessible::MenuItem);
    EXPECT_EQ(withoutMnemonic(found->child(0)->text(QAccessible::Name)), QStringLiteral("Import this set…"));
    // A submenu is named by its entry.
    QAccessibleInterface *submenu = nullptr;
    for (int i = 0; i < found->childCount(); ++i)
        if (withoutMnemonic(found->child(i)->text(QAccessible::Name)) == QStringLiteral("Transparency"))
            submenu = found->child(i)->childCount() > 0 ? found->child(i)->child(0) : nullptr;
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(submenu->role(), QAccessible::PopupMenu);
    EXPECT_EQ(submenu->text(QAccessible::Name), QStringLiteral("Transparency"));
    menu->hide();
    for (int i = 0; i < window->childCount(); ++i)
        EXPECT_NE(window->child(i)->role(), QAccessible::PopupMenu) << i;

    // The strip's scroll box, which takes the focus, is a named pane.
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(scrollBox1());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::Pane);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Strip of sets"));
}

// Escape closes the menu it reaches, and only the menu; on the window itself it closes the window.
TEST_F(WindowTest, EscapeInAMenuClosesTheMenuOnly)
{
    activate();
    open(writePicture("water.png", test::uniqueImage(288, 128)));
    QMenu *menu = rightPress(10);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(form->isVisible());

    activate();
    scrollBox1()->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}
