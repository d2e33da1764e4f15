#include "model/edit/mediatree.h"
#include "widgets/qtmessages.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>

using namespace bramblet;

TEST(QtFileFilter, EachEntryShowsItsPatternsOnce)
{
    const struct
    {
        const char *filter, *shown;
    } cases[] = {
        { "Symbol|*.ico", "Symbol (*.ico)" },
        { "Bitmaps (*.bmp)|*.bmp|Gif (*.gif)|*.gif", "Bitmaps (*.bmp);;Gif (*.gif)" },
        // The name's own list gives way to the patterns really used.
        { "Mpeg Audio (*.mp3,2,1)|*.mp3;*.mp2;*.mp1", "Mpeg Audio (*.mp3 *.mp2 *.mp1)" },
        { "Bramblet Adventure (*.adv)|*.adv", "Bramblet Adventure (*.adv)" },
        // Parentheses that name no pattern are part of the name.
        { "Sheet (old style)|*.x", "Sheet (old style) (*.x)" },
        { "Symbol (*.ico)", "" }, // a name without patterns is no entry
    };
    for (const auto &c : cases)
        EXPECT_EQ(qtFileFilter(QString::fromUtf8(c.filter)).toStdString(), c.shown) << c.filter;

    // The media dialogs' filters never double a pattern list.
    for (MediaKind kind :
         { MediaKind::Images, MediaKind::Music, MediaKind::Sounds, MediaKind::Videos }) {
        const QString shown = qtFileFilter(mediaDialogFilter(kind));
        EXPECT_FALSE(shown.contains(QLatin1String(") ("))) << shown.toStdString();
        // n entries are 2n - 1 separators in and n - 1 out.
        EXPECT_EQ(shown.count(QLatin1String(";;")),
                  (mediaDialogFilter(kind).count(u'|') + 1) / 2 - 1);
    }
}

TEST(QtFileFilter, DialogsStartOnTheTypeThatShowsEveryFile)
{
    const struct
    {
        const char *filter, *initial;
    } cases[] = {
        { "Bitmaps (*.bmp)|*.bmp|Gif (*.gif)|*.gif|All Formats|*.bmp;*.gif",
          "All Formats (*.bmp *.gif)" },
        // Without such an entry the first one it is.
        { "Bitmaps (*.bmp)|*.bmp|Gif (*.gif)|*.gif", "Bitmaps (*.bmp)" },
        { "Symbol|*.ico", "Symbol (*.ico)" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(qtInitialFilter(QString::fromUtf8(c.filter)).toStdString(), c.initial)
            << c.filter;
    for (MediaKind kind :
         { MediaKind::Images, MediaKind::Music, MediaKind::Sounds, MediaKind::Videos }) {
        EXPECT_TRUE(qtInitialFilter(mediaDialogFilter(kind)).startsWith("All Formats ("))
            << int(kind);
    }
}

TEST(DialogStartFolder, AskedThenLastUsedThenDocumentsNeverTheCurrentFolder)
{
    QTemporaryDir asked, last;
    const QString documents = QStringLiteral("/home/someone/Documents");
    const QString gone = asked.filePath(QStringLiteral("gone"));
    const struct
    {
        QString asked, lastUsed, expected;
    } cases[] = {
        { asked.path(), last.path(), asked.path() },
        { QString(), last.path(), last.path() },
        { gone, last.path(), last.path() },
        { QString(), QString(), documents },
        // A relative folder would be read against the program's folder.
        { QStringLiteral("projects"), QString(), documents },
        { gone, gone, documents },
    };
    for (const auto &c : cases)
        EXPECT_EQ(dialogStartFolder(c.asked, c.lastUsed, documents), c.expected)
            << c.asked.toStdString() << " / " << c.lastUsed.toStdString();
}

namespace {

// Waits until `w` is the active window, as a click on it would make it.
bool activate(QWidget *w)
{
    w->activateWindow();
    for (int i = 0; i < 100 && QApplication::activeWindow() != w; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return QApplication::activeWindow() == w;
}

} // namespace

TEST(QtMessagesDialogs, BelongToTheWindowTheUserWorksInAndGiveItTheKeysBack)
{
    // The main window is disabled while a tool window is open over it.
    QWidget main;
    main.resize(400, 300);
    main.show();
    QWidget tool;
    tool.resize(200, 150);
    tool.show();
    main.setEnabled(false);
    QtMessages messages(&main);
    QTemporaryDir folder;

    using Ask = std::function<void()>;
    const std::pair<const char *, Ask> asks[] = {
        { "open",
          [&] {
              messages.openFileName("Test file", folder.path(), "Wave|*.wav");
          } },
        { "open several",
          [&] {
              messages.openFileNames("Files", folder.path(), "Wave|*.wav");
          } },
        { "save",
          [&] {
              messages.saveFileName("Save", folder.path(), "Wave|*.wav", "a.wav");
          } },
        { "folder",
          [&] {
              messages.folderName("Folder", folder.path());
          } },
        { "message",
          [&] {
              messages.message("Done.", "Information", Messages::Icon::Information);
          } },
        { "question with all",
          [&] {
              messages.questionWithAll("Replace here?", "Replace");
          } },
    };
    for (const auto &[what, ask] : asks) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(activate(&tool));
        QWidget *owner = nullptr;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            owner = dialog->parentWidget();
            dialog->close();
        });
        ask();
        EXPECT_EQ(owner, &tool);
        for (int i = 0; i < 100 && QApplication::activeWindow() != &tool; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(QApplication::activeWindow(), &tool);
    }
}

TEST(QtMessagesDialogs, AShortMessageIsNeverNarrowerThanItsTitle)
{
    QtMessages messages;
    const std::pair<const char *, const char *> boxes[] = {
        { "3 merged.", "Information" },
        { "OK", "Export abgeschlossen - Hinweis" },
        { "Yes?", "Confirmation" },
    };
    for (const auto &[text, title] : boxes) {
        SCOPED_TRACE(title);
        int width = 0, titleWidth = 0;
        QTimer::singleShot(0, [&] {
            QWidget *box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QFont bold = box->font();
            bold.setBold(true);
            titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
            width = box->width();
            box->close();
        });
        if (QLatin1String(text) == QLatin1String("Yes?"))
            messages.question(QString::fromUtf8(text), QString::fromUtf8(title), false);
        else
            messages.message(QString::fromUtf8(text), QString::fromUtf8(title),
                             Messages::Icon::Information);
        // The title in the title bar's bold and the frame's icon and
        // buttons beside it, 140 pixels; no slack, so a title measured in
        // the regular font falls short.
        EXPECT_GE(width, titleWidth + 140);
    }
}
