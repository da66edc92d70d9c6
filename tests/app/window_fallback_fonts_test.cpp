// The window on a system without Wine's Tahoma: the stand-in faces keep every text in its box.
#include "window_fixture.h"

#include "app/window_fonts.h"

#include <QFontInfo>

class FallbackFontsTest : public WindowTest {
protected:
    // Before any window loads the fonts, and in a process of its own: Wine's files are never added.
    static void SetUpTestSuite() { tessaroll::loadWindowFonts(QStringList()); }
};

TEST_F(FallbackFontsTest, EveryTextFitsItsBoxInTheStandIns)
{
    const QFontInfo drawn(form->findChild<QWidget *>("aboutHeading")->font());
    if (drawn.family() == QLatin1String("Tahoma"))
        GTEST_SKIP() << "this system lists Tahoma itself";
    EXPECT_EQ(drawn.family(), QStringLiteral("Liberation Sans")) << drawn.family().toStdString();
    EXPECT_TRUE(drawn.bold());
    expectEveryTextFitsItsBox(*form);
}
