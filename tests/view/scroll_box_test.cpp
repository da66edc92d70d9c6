// The strip's scroll box on its own: the wheel along a wide content, the focus on its frame, and
// scrolling an area into view.
#include "view/scroll_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace tessaroll;

namespace {

struct Box {
    std::unique_ptr<ScrollBox> box;

    explicit Box(QSize content)
        : box(std::make_unique<ScrollBox>())
    {
        box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        box->setLineWidth(1);
        box->resize(304, 322);
        auto *inside = new QWidget;
        inside->resize(content);
        box->setWidget(inside);
        box->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    }

    void wheel(int delta)
    {
        QWheelEvent event(QPointF(20, 20), QPointF(box->viewport()->mapToGlobal(QPoint(20, 20))), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box->viewport(), &event);
    }
};

} // namespace

TEST(ScrollBox, TheWheelMovesAWideContentAlongAndATallOneDown)
{
    Box wide(QSize(1728, 128));
    wide.wheel(-120);
    EXPECT_GT(wide.box->horizontalScrollBar()->value(), 0);
    wide.wheel(120);
    EXPECT_EQ(wide.box->horizontalScrollBar()->value(), 0);

    // Where there is something to scroll down, the wheel does that, as usual.
    Box both(QSize(1728, 1000));
    both.wheel(-120);
    EXPECT_EQ(both.box->horizontalScrollBar()->value(), 0);
    EXPECT_GT(both.box->verticalScrollBar()->value(), 0);
}

TEST(ScrollBox, ScrollsAnAreaIntoViewByAsLittleAsNeeded)
{
    Box wide(QSize(1728, 128));
    QScrollBar *across = wide.box->horizontalScrollBar();
    const int shown = wide.box->viewport()->width();
    wide.box->scrollIntoView(QRect(96, 0, 96, 128));   // already in view
    EXPECT_EQ(across->value(), 0);
    wide.box->scrollIntoView(QRect(960, 0, 96, 128));  // right of the view: its right edge at the view's
    EXPECT_EQ(across->value(), 1056 - shown);
    wide.box->scrollIntoView(QRect(960 - 96, 0, 96, 128));
    EXPECT_EQ(across->value(), 1056 - shown);
    wide.box->scrollIntoView(QRect(192, 0, 96, 128));  // left of the view: its left edge at the view's
    EXPECT_EQ(across->value(), 192);
    wide.box->scrollIntoView(QRect(0, 0, 1000, 128));  // wider than the view: its start
    EXPECT_EQ(across->value(), 0);
}

TEST(ScrollBox, KeysGoToItsOwnerFirst)
{
    Box wide(QSize(1728, 128));
    int heard = 0;
    QObject::connect(wide.box.get(), &ScrollBox::keyDown, [&](QKeyEvent *key) {
        ++heard;
        if (key->key() == Qt::Key_Right)
            key->accept();
    });
    QScrollBar *across = wide.box->horizontalScrollBar();
    across->setValue(100);
    QTest::keyClick(wide.box.get(), Qt::Key_Right);   // taken: no scrolling
    EXPECT_EQ(across->value(), 100);
    QTest::keyClick(wide.box.get(), Qt::Key_Left);    // left to the scroll box, which scrolls
    EXPECT_EQ(heard, 2);
    EXPECT_LT(across->value(), 100);
}
