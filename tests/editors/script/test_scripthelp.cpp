/*
 * Google Test cases that drive a ScriptWindow through its helper features: the hint line and
 * numbered suggestion boxes while typing, Ctrl+digit and Tab picks, the insert menu, presets read
 * from the work folder, search and replace, instant update, the colour button, saved settings and
 * the appearance dialog. The fixture builds a project with cutscene 1 "Intro", room character 3
 * "Bob" and three placed character names, inside a temporary docs folder that holds the work
 * folder. Each test calls start() after any preparation of its own; start() hands the window its
 * environment, shows it and polls it onto "0Intro". The tests then check that the editor text and
 * the project's script stay in step.
 */
#include "base/settingsfile.h"
#include "editors/script/scriptappearance.h"
#include "editors/script/scriptlexer.h"
#include "editors/script/scriptwindow.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/projectreset.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "support/widgettest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include "support/writableproject.h"
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// A script window over a small project with a work and a documents folder
// of its own; outside files and colours are answered by the test.
class ScriptHelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected captions compare against uiText and against plain English literals, so the
        // language is fixed before anything is built.
        setUiLanguage(QStringLiteral("EN"));
        resetProjectTree(project);
        // The cutscene's script is set to an empty list, because the tests dereference it and
        // compare it with the editor text.
        project.cutscenes.fill(1, QStringLiteral("Intro"))->script = QStringList();
        // Slot 3 is what the character skeleton test reaches through the handover "7003" and
        // expects to see named Bob.
        project.roomChars.fill(3, QStringLiteral("Bob"));
        // With these names, the prefix "Bo" matches Bob and Bobby, and "A" matches only Ann.
        for (const char *c : { "Ann", "Bob", "Bobby" })
            project.keywordLists.addName(KwPlacedCharacters, QLatin1String(c));
        // The work folder lies inside the docs folder, and both live under the temporary
        // directory.
        work = dir.filePath(QStringLiteral("docs/Bramblet"));
        docs = dir.filePath(QStringLiteral("docs"));
        QDir().mkpath(work);
        // The window gets the handover string; the tests assign it and then call poll() to switch
        // scripts.
        window = std::make_unique<ScriptWindow>(document, handover);
        // Files are recorded instead of opened, and the opener reports success.
        window->setFileOpener([this](const QString &path) {
            opened << path;
            return true;
        });
        // Whatever colour is current, the picker answers pure red, which the colour button test
        // expects as "255;0;0".
        window->setColourPicker([](const QColor &) { return QColor(255, 0, 0); });
    }
    // This is kept apart from SetUp so that tests can write presets.txt or config.ini before the
    // window reads the work folder.
    void start()
    {
        window->setEnvironment(&messages, work, docs);
        window->resize(500, 400);
        window->show();
        window->activateWindow();
        // The loop waits at most 100 rounds of 10 ms for activation and then goes on without
        // failing, so that key events reach a focused editor.
        for (int i = 0; i < 100 && !window->isActiveWindow(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // "0Intro" names cutscene Intro; after poll() the editor shows its script, and edits are
        // reported under this name.
        handover = QStringLiteral("0Intro");
        window->poll();
    }
    ScriptEdit *edit() { return window->editor(); }
    // Reads the entries of suggestion box n as shown, for example "1: Bob".
    QStringList box(int n)
    {
        QStringList r;
        for (int i = 0; i < window->suggestionBox(n)->count(); ++i)
            r << window->suggestionBox(n)->item(i)->text();
        return r;
    }
    // Only a release is sent, because the tests show that picks (Ctrl+digit, Tab) happen when the
    // key comes up.
    void releaseKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(edit(), &release);
    }
    // Depth-first search through submenus, matching either the visible text or the object name; it
    // returns nullptr when nothing matches, so callers assert before use where absence is
    // possible.
    QAction *menuItem(QMenu *menu, const QString &text)
    {
        for (QAction *a : menu->actions()) {
            if (a->text() == text || a->objectName() == text)
                return a;
            if (a->menu()) {
                if (QAction *found = menuItem(a->menu(), text))
                    return found;
            }
        }
        return nullptr;
    }

    QTemporaryDir dir;
    QString work, docs;
    ProjectDocument document;
    // A reference into the document's project, so the tests can set up data and read back what the
    // window writes.
    Project &project = writableProject(document);
    QString handover;
    RecordingMessages messages;
    QStringList opened;
    // Declared last, so it is destroyed before the document and the temporary directory it uses.
    std::unique_ptr<ScriptWindow> window;
};

} // namespace

TEST_F(ScriptHelpTest, TypingShowsTheHintAndCtrlDigitPicks)
{
    start();
    edit()->setFocus();
    // After "(" the first parameter is a character, so the box lists the placed names that start
    // with "Bo", numbered for Ctrl+digit.
    typeText(edit(), QStringLiteral("walkto (Bo"));
    EXPECT_EQ(window->hintLine()->text(), uiText(UiText::Character_31));
    EXPECT_EQ(box(1), (QStringList { "1: Bob", "2: Bobby" }));
    EXPECT_TRUE(window->suggestionBox(1)->isEnabled());

    // Ctrl+2 takes entry 2 and replaces the typed prefix "Bo", giving "Bobby"; the project script
    // follows at once.
    releaseKey(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(edit()->text(), QStringLiteral("walkto (Bobby"));
    EXPECT_EQ(*project.cutscenes.at(1).script, QStringList { "walkto (Bobby" });
    // After a pick the box stays disabled until typing refreshes it.
    EXPECT_FALSE(window->suggestionBox(1)->isEnabled());

    // Typing on refreshes; TAB takes the first entry.
    typeText(edit(), QStringLiteral(" ; 1 ; 2)"));
    pressKey(edit(), Qt::Key_Return);
    typeText(edit(), QStringLiteral("setfo"));
    EXPECT_EQ(window->hintLine()->text(), uiText(UiText::Command));
    // The Tab release completes "setfo" to the first entry, "setfocus".
    releaseKey(Qt::Key_Tab);
    EXPECT_EQ(edit()->text(1), QStringLiteral("setfocus"));

    // Ctrl+digit beyond the entries does nothing.
    typeText(edit(), QStringLiteral(" (A"));
    EXPECT_EQ(box(1), QStringList { "1: Ann" });
    // Only one entry is offered, so Ctrl+5 picks nothing and adds no text.
    releaseKey(Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(edit()->text(1), QStringLiteral("setfocus (A"));
}

// Ctrl+digit as a keyboard under X11 sends it: Ctrl goes down, the digit's
// press carries a text ("1" for Ctrl+1, a control character for Ctrl+2..8),
// then both come up again.
TEST_F(ScriptHelpTest, CtrlDigitPressesNeverReachTheText)
{
    // Rows 3 and 4 ask for entries 3 and 8 while only two are offered, so their press texts must
    // be neither typed nor picked; row 5 has an empty box.
    const struct
    {
        const char *typed;
        Qt::Key digit;
        QString pressText;
        const char *expected;
    } cases[] = {
        { "walkto (Bo", Qt::Key_1, QStringLiteral("1"), "walkto (Bob" },
        { "walkto (Bo", Qt::Key_2, QString(QChar(0x00)), "walkto (Bobby" },
        { "walkto (Bo", Qt::Key_3, QString(QChar(0x1B)), "walkto (Bo" },
        { "walkto (Bo", Qt::Key_8, QString(QChar(0x7F)), "walkto (Bo" },
        // Nothing offered: nothing happens at all.
        { "xyzzy", Qt::Key_1, QStringLiteral("1"), "xyzzy" },
    };
    start();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        edit()->clear();
        edit()->setFocus();
        typeText(edit(), QLatin1String(c.typed));
        // Raw events let each case set the press text exactly as the keyboard delivers it.
        const auto send = [this](QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                                 const QString &text) {
            QKeyEvent e(type, key, mods, text);
            QApplication::sendEvent(edit(), &e);
        };
        send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, QString());
        send(QEvent::KeyPress, c.digit, Qt::ControlModifier, c.pressText);
        send(QEvent::KeyRelease, c.digit, Qt::ControlModifier, c.pressText);
        send(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, QString());
        EXPECT_EQ(edit()->text(), QLatin1String(c.expected));
        // The project copy must match too, which proves that no control character or digit leaked
        // into the script.
        EXPECT_EQ(*project.cutscenes.at(1).script, QStringList { QLatin1String(c.expected) });
    }
}

// Ctrl+digit as the keyboard sends it, whichever key comes up first: a
// press taken as a pick never types and picks on its digit's release, also
// when Ctrl was let go just before (X11 then reports the digit's release
// without Ctrl, as with `xdotool key ctrl+1`). A digit pressed before Ctrl
// types and picks nothing; one held while the editor lost the keyboard
// picks nothing either.
TEST_F(ScriptHelpTest, CtrlDigitPicksWhicheverKeyComesUpFirst)
{
    enum Order { DigitUpFirst, CtrlUpFirst, DigitDownFirst, FocusLostBetween };
    const struct
    {
        const char *name;
        Order order;
        Qt::Key digit;
        const char *expected;
    } cases[] = {
        { "ctrl+1, 1 up first", DigitUpFirst, Qt::Key_1, "walkto (Bob" },
        { "ctrl+2, 2 up first", DigitUpFirst, Qt::Key_2, "walkto (Bobby" },
        { "ctrl+1, ctrl up first", CtrlUpFirst, Qt::Key_1, "walkto (Bob" },
        { "ctrl+2, ctrl up first", CtrlUpFirst, Qt::Key_2, "walkto (Bobby" },
        // The second box is empty: nothing is picked and nothing typed.
        { "ctrl+5, ctrl up first", CtrlUpFirst, Qt::Key_5, "walkto (Bo" },
        { "1 down before ctrl", DigitDownFirst, Qt::Key_1, "walkto (Bo1" },
        { "focus away and back while 2 is down", FocusLostBetween, Qt::Key_2, "walkto (Bo" },
    };
    start();
    // Collects every change the document reports, so each case can check what its keys alone
    // caused.
    std::vector<ProjectChange> changes;
    QObject::connect(&document, &ProjectDocument::changed,
                     [&](const ProjectChange &c) { changes.push_back(c); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        edit()->clear();
        edit()->setFocus();
        typeText(edit(), QStringLiteral("walkto (Bo"));
        ASSERT_EQ(box(1), (QStringList { "1: Bob", "2: Bobby" }));
        // Marking the document saved and clearing the list makes isModified() and changes reflect
        // only the keys sent below.
        document.notify(ProjectChange::ProjectSaved);
        changes.clear();

        switch (c.order) {
        case DigitUpFirst:
            QTest::keyPress(edit(), c.digit, Qt::ControlModifier);
            QTest::keyRelease(edit(), c.digit, Qt::ControlModifier);
            break;
        case CtrlUpFirst:
            QTest::keyPress(edit(), c.digit, Qt::ControlModifier);
            // Ctrl comes up first, so the digit's release arrives without the modifier, as X11
            // reports it.
            QTest::keyRelease(edit(), Qt::Key_Control, Qt::NoModifier);
            QTest::keyRelease(edit(), c.digit, Qt::NoModifier);
            break;
        case DigitDownFirst:
            // Without Ctrl the digit press types "1"; its later release under Ctrl must not pick.
            QTest::keyPress(edit(), c.digit, Qt::NoModifier);
            QTest::keyPress(edit(), Qt::Key_Control, Qt::NoModifier);
            QTest::keyRelease(edit(), c.digit, Qt::ControlModifier);
            break;
        case FocusLostBetween:
            QTest::keyPress(edit(), c.digit, Qt::ControlModifier);
            // Focus moves away while the digit is down, and Ctrl is released where the editor
            // cannot see it; the digit's release back in the editor must pick nothing.
            window->suggestionBox(1)->setFocus();
            QTest::keyRelease(window->suggestionBox(1), Qt::Key_Control, Qt::NoModifier);
            edit()->setFocus();
            QTest::keyRelease(edit(), c.digit, Qt::NoModifier);
            break;
        }

        const QString expected = QLatin1String(c.expected);
        EXPECT_EQ(edit()->text(), expected);
        EXPECT_EQ(*project.cutscenes.at(1).script, QStringList { expected });
        // The unchanged text marks the cases where the document must stay unmodified and report no
        // change.
        const bool edited = expected != QLatin1String("walkto (Bo");
        EXPECT_EQ(document.isModified(), edited);
        EXPECT_EQ(changes.empty(), !edited);
        // The guard keeps back() off an empty list when the count check above has already failed.
        if (edited && !changes.empty()) {
            // Edits are reported as ScriptChanged under the handover name "0Intro".
            EXPECT_EQ(changes.back().kind, ProjectChange::ScriptChanged);
            EXPECT_EQ(changes.back().name, QStringLiteral("0Intro"));
        }
    }
}

TEST_F(ScriptHelpTest, InsertMenuTemplatesSkeletonsAndBlock)
{
    start();
    edit()->setText(QStringLiteral("on (click)\n    "));
    edit()->setCaret(1, 5);
    QAction *ifBool =
        menuItem(window->commandsMenu(), QStringLiteral("if_bool (bool ; true/false)"));
    ASSERT_NE(ifBool, nullptr);
    ifBool->trigger();
    EXPECT_EQ(edit()->text(), QStringLiteral("on (click)\n    if_bool ( ; )"));
    // Column 14 is 4 indentation plus "if_bool ( " (10 characters), which places the caret in the
    // first parameter slot before ";".
    EXPECT_EQ(edit()->caret().column, 14);
    // The hint of the new statement's first parameter shows at once.
    EXPECT_EQ(window->hintLine()->text(), uiText(UiText::BoolName));
    EXPECT_TRUE(document.isModified());

    edit()->setCaret(0, 1);
    window->bracketButton()->click();
    EXPECT_EQ(edit()->lines().mid(0, 4), (QStringList { " {", " ", " }", "on (click)" }));
    EXPECT_EQ(edit()->caret().line, 1);
    EXPECT_EQ(edit()->caret().column, 2);

    // The character skeleton names the placed character whose script it is.
    handover = QStringLiteral("7003");
    // After the poll, the window edits the script read back below from roomChars.at(3).
    window->poll();
    menuItem(window->commandsMenu(), QStringLiteral("Character2"))->trigger();
    EXPECT_EQ(edit()->text(4), QStringLiteral(" follow (self ; Bob)\n"));
    EXPECT_EQ(project.roomChars.at(3).script->size(), 21);
}

TEST_F(ScriptHelpTest, PresetsComeFromTheWorkFolder)
{
    QFile f(QDir(work).filePath(QStringLiteral("presets.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The lines end in CRLF, and the header word is matched in any case, since both "preset" and
    // "PRESET" give menu entries.
    f.write("preset Greeting\r\nspeech (self ; Hello)\r\nPRESET Bye\r\nquit ()\r\n");
    f.close();
    start();
    QAction *bye = menuItem(window->commandsMenu(), QStringLiteral("Bye"));
    ASSERT_NE(bye, nullptr);
    // A changed body counts at once.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is rewritten after the menu is built; the trigger inserts "restart ()", so the body
    // is read when the entry is used.
    f.write("preset Greeting\r\nspeech (self ; Hello)\r\nPRESET Bye\r\nrestart ()\r\n");
    f.close();
    bye->trigger();
    EXPECT_EQ(edit()->text(), QStringLiteral("restart ()\n"));

    const QString cwd = QDir::currentPath();
    // With the file gone, editpreset must create it again before handing its absolute path to the
    // opener, and must leave the working directory as it was.
    QFile::remove(f.fileName());
    menuItem(window->commandsMenu(), QStringLiteral("editpreset"))->trigger();
    EXPECT_EQ(opened, QStringList { QDir(work).absoluteFilePath(QStringLiteral("presets.txt")) });
    EXPECT_TRUE(QFile::exists(f.fileName()));
    EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST_F(ScriptHelpTest, SearchAndReplaceAskThroughMessages)
{
    start();
    edit()->setText(QStringLiteral("wait (1)\nspeech (Bob ; door)\nwait (2)"));
    edit()->setCaret(2, 3);
    window->findChild<QLineEdit *>(QStringLiteral("searchtext"))->setText(QStringLiteral("WAIT"));
    window->searchDown();
    EXPECT_EQ(edit()->selectedText(), QStringLiteral("wait"));
    EXPECT_EQ(edit()->caret().line, 0);
    window->findChild<QLineEdit *>(QStringLiteral("searchtext"))->setText(QStringLiteral("nope"));
    window->searchUp();
    // A failed search reports through the messages: the quoted search text, then the NotFound
    // text.
    EXPECT_EQ(messages.lastText(), QStringLiteral("\"nope\" ") + uiText(UiText::NotFound));

    window->findChild<QLineEdit *>(QStringLiteral("searchtext"))->setText(QStringLiteral("wait"));
    window->findChild<QLineEdit *>(QStringLiteral("replacetext"))->setText(QStringLiteral("pause"));
    messages.answers = { Messages::Answer::No, Messages::Answer::Yes };
    window->replaceAll();
    EXPECT_EQ(edit()->text(), QStringLiteral("wait (1)\nspeech (Bob ; door)\npause (2)"));
    EXPECT_EQ(project.cutscenes.at(1).script->last(), QStringLiteral("pause (2)"));
    // One undo takes the whole replacement back.
    window->undo();
    EXPECT_EQ(edit()->text(), QStringLiteral("wait (1)\nspeech (Bob ; door)\nwait (2)"));
}

TEST_F(ScriptHelpTest, InstantUpdateFollowsTheRunningGame)
{
    start();
    edit()->setText(QStringLiteral("wait (1)"));
    window->poll();
    // Without the marker file in "Bramblet Games" under docs, instant update stays disabled;
    // poll() rechecks it.
    EXPECT_FALSE(window->instantButton()->isEnabled());
    QDir().mkpath(QDir(docs).filePath(QStringLiteral("Bramblet Games")));
    QFile marker(QDir(docs).filePath(QStringLiteral("Bramblet Games/ichlaufe.txt")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    window->poll();
    EXPECT_TRUE(window->instantButton()->isEnabled());

    // Before the click, the game folder is prepared with data/game.dat.
    project.createPath = dir.filePath(QStringLiteral("game"));
    QDir().mkpath(project.createPath + QStringLiteral("/data"));
    QFile dat(project.createPath + QStringLiteral("/data/game.dat"));
    ASSERT_TRUE(dat.open(QIODevice::WriteOnly));
    dat.close();
    window->instantButton()->click();
    QFile update(project.createPath + QStringLiteral("/updatescript.txt"));
    ASSERT_TRUE(update.open(QIODevice::ReadOnly));
    // The update file holds the handover name, then the script lines, each ending in CRLF.
    EXPECT_EQ(update.readAll(), QByteArray("0Intro\r\nwait (1)\r\n"));
}

TEST_F(ScriptHelpTest, ColourButtonInsertsRgb)
{
    start();
    edit()->setFocus();
    typeText(edit(), QStringLiteral("setlight (Hall ; "));
    // With the caret in setlight's colour parameter, the button appears.
    EXPECT_FALSE(window->colourButton()->isHidden());
    window->colourButton()->click();
    // The picker's red (255,0,0) is written as "255;0;0", and the button hides again.
    EXPECT_EQ(edit()->text(), QStringLiteral("setlight (Hall ; 255;0;0"));
    EXPECT_TRUE(window->colourButton()->isHidden());
}

TEST_F(ScriptHelpTest, SettingsAndAppearance)
{
    // Both values are written before start(), so the window reads them when it gets its
    // environment.
    writeIniValue(QStringLiteral("config.ini"), work, QStringLiteral("Hint Panel"),
                  QStringLiteral("maybe"));
    writeIniValue(QStringLiteral("config.ini"), work, QStringLiteral("Skript Size"),
                  QStringLiteral("50"));
    start();
    // A value that is no Boolean keeps the panel.
    EXPECT_TRUE(window->hintPanel()->isVisible());

    ScriptAppearanceDialog *d = window->appearanceDialog();
    d->setColourPicker([](const QColor &) { return QColor(0x10, 0x20, 0x30); });
    d->open();
    // While the dialog is open, the window is disabled.
    EXPECT_FALSE(window->isEnabled());
    // A size outside the list selects none.
    EXPECT_EQ(d->sizeBox()->currentIndex(), -1);
    d->selectClass(ScriptAppearanceDialog::Background);
    EXPECT_EQ(d->swatchCaption()->text(), uiText(UiText::Background));
    d->editColour();
    // The picker's (0x10,0x20,0x30) is stored with red in the low byte: 0x302010. The other
    // colours keep their defaults.
    EXPECT_EQ(window->look().colour(ScriptColour::Background), 0x302010u);
    EXPECT_EQ(window->look().colour(ScriptColour::Command),
              ScriptEditorLook().colour(ScriptColour::Command));
    d->sizeBox()->setCurrentIndex(6);
    // Entry 6 of the size list is 12.
    EXPECT_EQ(window->look().fontSize, 12);
    d->close();
    EXPECT_TRUE(window->isEnabled());

    // The hint button hides the panel; closing the window writes the hint state, the background
    // colour in decimal and the size to config.ini.
    window->findChild<QToolButton *>(QStringLiteral("bn_hint"))->click();
    window->close();
    EXPECT_EQ(readIniValue(QStringLiteral("config.ini"), work, QStringLiteral("Hint Panel")),
              QStringLiteral("0"));
    EXPECT_EQ(
        readIniValue(QStringLiteral("config.ini"), work, QStringLiteral("Skript Farbe_Background")),
        QString::number(0x302010));
    EXPECT_EQ(readIniValue(QStringLiteral("config.ini"), work, QStringLiteral("Skript Size")),
              QStringLiteral("12"));
    window->show();
    // Shown again, the window keeps the saved hidden state of the panel.
    EXPECT_TRUE(window->hintPanel()->isHidden());
}

TEST_F(ScriptHelpTest, EachTokenClassColoursItsOwnEditorAttribute)
{
    start();
    ScriptAppearanceDialog *d = window->appearanceDialog();
    d->open();
    // The static_cast assumes that the editor's lexer is a ScriptLexer.
    auto *lexer = static_cast<ScriptLexer *>(edit()->lexer());
    using D = ScriptAppearanceDialog;
    const struct
    {
        D::TokenClass c;
        const char *sample;
        QString caption;
        ScriptColour attribute;
        int style; // -1: the background of every style
    } cases[] = {
        { D::Command, "lb_command", uiText(UiText::Command), ScriptColour::Command,
          ScriptLexer::Keyword },
        { D::Comment, "lb_comment", uiText(UiText::Comments), ScriptColour::Comment,
          ScriptLexer::Comment },
        { D::Identifier, "lb_ident", QStringLiteral("Identifier"), ScriptColour::Identifier,
          ScriptLexer::Identifier },
        { D::Number, "lb_number", uiText(UiText::Numbers), ScriptColour::Number,
          ScriptLexer::Number },
        { D::Symbol, "lb_symbol", QStringLiteral("Symbol"), ScriptColour::Symbol,
          ScriptLexer::Symbol },
        { D::Text, "lb_var", uiText(UiText::Variables), ScriptColour::String, ScriptLexer::String },
        { D::Background, "pn_background", uiText(UiText::Background), ScriptColour::Background,
          -1 },
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sample);
        // Each case gets a distinct colour, so a write to the wrong attribute shows up; the first
        // case is (10,20,30).
        const QColor chosen(10 + n, 20 + 2 * n, 30 + 3 * n);
        ++n;
        // The colour is captured by reference, which holds because editColour() runs within the
        // same iteration.
        d->setColourPicker([&](const QColor &) { return chosen; });
        const ScriptEditorLook before = window->look();
        // Clicked as the user does: on the sample (or the preview's free area).
        QWidget *sample = d->findChild<QWidget *>(QLatin1String(c.sample));
        ASSERT_NE(sample, nullptr);
        // A left-button release on the sample selects its token class, as a user's click does.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(sample, &release);
        EXPECT_EQ(d->selectedClass(), c.c);
        EXPECT_EQ(d->swatchCaption()->text(), c.caption);
        d->editColour();

        // Same packing as stored: red in the low byte, so (10,20,30) gives 0x1E140A.
        const quint32 windows =
            quint32(chosen.red()) | quint32(chosen.green()) << 8 | quint32(chosen.blue()) << 16;
        // Only the case's own attribute may change; every other one must equal its value from
        // before.
        for (int a = 0; a < kScriptColourCount; ++a) {
            const auto attribute = ScriptColour(a);
            EXPECT_EQ(window->look().colour(attribute),
                      attribute == c.attribute ? windows : before.colour(attribute))
                << a;
        }
        if (c.style >= 0) {
            EXPECT_EQ(lexer->color(c.style), chosen);
        } else {
            // The background colour goes to the lexer's default paper and to each style's paper,
            // checked here on Keyword.
            EXPECT_EQ(lexer->defaultPaper(), chosen);
            EXPECT_EQ(lexer->paper(ScriptLexer::Keyword), chosen);
        }
    }
    d->close();
}
