/*
 * Runs the real import window under test, with its dialogs, questions and error boxes replaced by
 * objects that answer from queues and record what they were asked. SetUp gives these objects to a
 * fresh window and keeps raw pointers to them, through which a test queues answers and reads the
 * records. The helpers send mouse and key events to the window's own controls, so an answer has to
 * be queued before the press that asks for it. The menu functions share one notation, in which " >
 * " leads from a submenu's title to its entries.
 */
#include "window_fixture.h"

#include "tileset/tile_sheet.h"
#include "tileset/tileset_file.h"
#include "view/paint_box.h"
#include "view/scroll_box.h"

#include <QApplication>
#include <QSettings>
#include <QComboBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QLabel>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace tessaroll;

std::optional<QString> ScriptedDialogs::run(QWidget *, const FileDialogSettings &settings, const QString &fileName,
                                            const QString &folder)
{
    calls.push_back({settings, fileName, folder, false});
    return answer();
}

std::optional<QString> ScriptedDialogs::chooseFolder(QWidget *, const QString &title, const QString &folder)
{
    calls.push_back({{}, title, folder, true});
    return answer();
}

// Serves both kinds of dialog from one queue, so file and folder answers must stand in the order
// the window asks. An empty queue acts like a cancelled dialog, just as a queued nullopt does.
std::optional<QString> ScriptedDialogs::answer()
{
    if (answers.empty())
        return std::nullopt;
    // (Copying the optional itself trips GCC's maybe-uninitialized warning.)
    const bool confirmed = answers.front().has_value();
    // Copied out before pop_front, which destroys the element that front() refers to.
    const QString path = answers.front().value_or(QString());
    answers.pop_front();
    if (!confirmed)
        return std::nullopt;
    return path;
}

bool ScriptedQuestions::ask(QWidget *, const QString &caption, const QString &text)
{
    // Stored before the callback runs, so that whileAsking can already read this question at the
    // end of `asked`.
    asked.push_back({caption, text});
    if (whileAsking)
        whileAsking();
    // Checked after the callback, so an answer that whileAsking queues still counts for this
    // question.
    if (answers.empty())
        return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

void RecordingErrorBox::show(QWidget *, const QString &caption, const QString &text)
{
    shown.push_back({caption, text});
}

QImage grabbed(QWidget *widget)
{
    // QImage's comparison also compares the formats, so both sides of a check are brought to the
    // same one, here without alpha.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb rgbOf(Rgb colour)
{
    return qRgb(colour.r, colour.g, colour.b);
}

QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

QStringList entriesOf(const QMenu &menu)
{
    QStringList entries;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator()) {
            entries << QStringLiteral("-");
            continue;
        }
        // The parts are added in a fixed order: a disabled submenu Sets holding A and B reads
        // "Sets > A, B (off)", with the mark after the whole list.
        QString entry = withoutMnemonic(action->text());
        if (action->menu())
            entry += " > " + entriesOf(*action->menu()).join(", ");
        if (action->isCheckable())
            entry.prepend(action->isChecked() ? "[x] " : "[ ] ");
        if (!action->isEnabled())
            entry += " (off)";
        entries << entry;
    }
    return entries;
}

QAction *entryAt(const QMenu &menu, const QString &path)
{
    // Splits at the first separator: in "A > B > C" cut is 1, so text is "A" and mid(4) passes "B
    // > C" on to the submenu. Without a separator cut is -1 and the whole path is the entry's
    // text.
    const qsizetype cut = path.indexOf(QStringLiteral(" > "));
    const QString text = cut < 0 ? path : path.left(cut);
    for (QAction *action : menu.actions()) {
        if (withoutMnemonic(action->text()) != text)
            continue;
        if (cut < 0)
            return action;
        // The first entry with this title decides: if it has no submenu, or the rest is not found
        // there, later entries of the same title are not tried.
        return action->menu() ? entryAt(*action->menu(), path.mid(cut + 3)) : nullptr;
    }
    return nullptr;
}

void expectEveryTextFitsItsBox(tessaroll::ImportWindow &form)
{
    auto *text = form.findChild<QLabel *>("instructions");
    const QRect box = text->contentsRect();
    const QStringList texts = {
        XpInstruction,
        "Click Open to select an RPG Maker 2000/2003 Chipset.",
        "Click Open to select a Sim RPG Maker Tileset.",
        "Click Open to select an image containing AutoTiles arranged vertically in the supported 8x6 format.",
        OneFrameText, SeveralFramesText, SeveralSetsText, BlockStackText, RejectedText, Rejected2kText, ExportedText,
        "18 tilesets exported successfully!",
        "Click Open to select an RPG Maker VX/VX Ace autotile or A1-A4 sheet.",
        "Click Open to select an RPG Maker MV/MZ autotile or A1-A4 sheet.",
        "Animated tiles exported successfully!"};
    const QFontMetrics metrics(text->font());
    for (const QString &t : texts) {
        // boundingRect wraps at the box's width but does not clip: too many lines come back taller
        // than the box, and a word too long for a line comes back wider.
        const QRect needed = metrics.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, t);
        EXPECT_LE(needed.height(), box.height()) << t.toStdString();
        EXPECT_LE(needed.width(), box.width()) << t.toStdString();
    }
    for (const char *name : {"aboutHeading", "importHeading", "versionLabel", "creditLabel"}) {
        auto *label = form.findChild<QLabel *>(name);
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width()) << name;
        EXPECT_LE(QFontMetrics(label->font()).height(), label->height() + 1) << name;
    }
    // Every item of the format list within the closed list's text field, beside its arrow.
    auto *formats = form.findChild<QComboBox *>("formatList");
    QStyleOptionComboBox option;
    option.initFrom(formats);
    option.editable = false;
    option.frame = true;
    const QRect field = formats->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, formats);
    EXPECT_GT(field.width(), 0);
    EXPECT_LE(field.right(), formats->width());
    for (int i = 0; i < formats->count(); ++i)
        EXPECT_LE(QFontMetrics(formats->font()).horizontalAdvance(formats->itemText(i)), field.width())
            << formats->itemText(i).toStdString();

    auto *import = form.findChild<QToolButton *>("importButton");
    EXPECT_LE(QFontMetrics(import->font()).horizontalAdvance(import->text()) + 16 + 8, import->width());

    auto *memo = form.findChild<QPlainTextEdit *>("aboutText");
    // Fatal, because the loop below asks for blocks 0 to 10 and uses the layout of each.
    ASSERT_EQ(memo->document()->blockCount(), 11);
    for (int i = 0; i < 11; ++i) {
        const QTextBlock block = memo->document()->findBlockByNumber(i);
        EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
    }
}

void WindowTest::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(settingsFolder.isValid());
    // Each test's windows keep their settings in a folder of their own, starting from none.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    // Built after setPath, which does not affect QSettings objects that already exist.
    form = std::make_unique<tessaroll::ImportWindow>();
    auto scripted = std::make_unique<ScriptedDialogs>();
    // The raw pointer is taken before the move empties the unique_ptr. The window owns the object
    // from then on, so the pointer is good while the window keeps it; the other two objects are
    // handed over likewise.
    dialogs = scripted.get();
    form->setFileDialogRunner(std::move(scripted));
    auto box = std::make_unique<RecordingErrorBox>();
    errors = box.get();
    form->setErrorBox(std::move(box));
    auto scriptedQuestions = std::make_unique<ScriptedQuestions>();
    questions = scriptedQuestions.get();
    form->setQuestionBox(std::move(scriptedQuestions));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

void WindowTest::TearDown()
{
    // Destroys the window while both temporary folders still exist; the pointers to the scripted
    // objects must not be used after this.
    form.reset();
}

QString WindowTest::writePicture(const QString &name, const QImage &picture)
{
    const QString path = folder.filePath(name);
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
    return path;
}

void WindowTest::open(const std::optional<QString> &path)
{
    // Queued first, because the click runs the command, dialog included, before it returns.
    dialogs->answers.push_back(path);
    QTest::mouseClick(speedButton1(), Qt::LeftButton);
}

void WindowTest::exportTo(const std::optional<QString> &path)
{
    // While the button is disabled no dialog takes this answer, and it stays queued for the next
    // one asked.
    dialogs->answers.push_back(path);
    QTest::mouseClick(speedButton2(), Qt::LeftButton);
}

void WindowTest::chooseFormat(int index)
{
    comboBox1()->setCurrentIndex(index);
}

void WindowTest::activate()
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

void WindowTest::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target ? target : form.get(), key, modifiers);
}

QString WindowTest::focused() const
{
    QWidget *widget = QApplication::focusWidget();
    return widget && widget != form.get() ? widget->objectName() : QString();
}

std::vector<QString> WindowTest::paintsDuring(const std::function<void()> &act)
{
    std::vector<QString> order;
    // Connected on their own, so that the window's own paint handlers stay connected.
    const QMetaObject::Connection strip = QObject::connect(paintBox1(), &PaintBox::paint, [&] { order.push_back("strip"); });
    const QMetaObject::Connection preview =
        QObject::connect(paintBox2(), &PaintBox::paint, [&] { order.push_back("preview"); });
    // Paints that update() merely schedules and that run after `act` returns are not recorded, so
    // the list shows what was repainted at once.
    act();
    // Both handlers hold a reference to the local `order`, so they have to go before the function
    // returns.
    QObject::disconnect(strip);
    QObject::disconnect(preview);
    return order;
}

QMenu *WindowTest::rightPress(int x)
{
    return rightPressOn(paintBox1(), QPoint(x, 40), &tessaroll::ImportWindow::setMenu);
}

QMenu *WindowTest::rightPressPreview()
{
    return rightPressOn(paintBox2(), QPoint(40, 60), &tessaroll::ImportWindow::previewMenu);
}

QMenu *WindowTest::rightPressOn(QWidget *box, const QPoint &at, QMenu *(tessaroll::ImportWindow::*menuOf)() const)
{
    QTest::mousePress(box, Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &request);
    QTest::mouseRelease(box, Qt::RightButton, {}, at);
    // Asked for after the events, so it is the menu they leave behind; one that exists but is
    // hidden counts as none.
    QMenu *menu = (form.get()->*menuOf)();
    return menu && menu->isVisible() ? menu : nullptr;
}

void WindowTest::choose(QMenu *menu, const QString &path)
{
    ASSERT_NE(menu, nullptr) << path.toStdString();
    QAction *action = entryAt(*menu, path);
    ASSERT_NE(action, nullptr) << path.toStdString();
    // A greyed entry fails the test here. These checks end only this function, so the calling test
    // goes on after a failure.
    ASSERT_TRUE(action->isEnabled()) << path.toStdString();
    menu->hide();
    action->trigger();
}

// This and the lookups below search by object name and type at each call, and give null when the
// window has no such child.
QComboBox *WindowTest::comboBox1() const { return form->findChild<QComboBox *>("formatList"); }
QLabel *WindowTest::staticText1() const { return form->findChild<QLabel *>("instructions"); }
QToolButton *WindowTest::speedButton1() const { return form->findChild<QToolButton *>("openButton"); }
QToolButton *WindowTest::speedButton2() const { return form->findChild<QToolButton *>("importButton"); }
PaintBox *WindowTest::paintBox1() const { return form->findChild<PaintBox *>("stripView"); }
PaintBox *WindowTest::paintBox2() const { return form->findChild<PaintBox *>("previewView"); }
ScrollBox *WindowTest::scrollBox1() const { return form->findChild<ScrollBox *>("stripArea"); }
QStatusBar *WindowTest::statusBar1() const { return form->findChild<QStatusBar *>("statusBar"); }
