/*
 * Checks the room conversion form: its first start warns once and shows the room's offset, a
 * convert answered No changes nothing, and a convert resizes the room and moves its objects.
 * Neither notice comes again on a later start.
 */
#include "editors/room/convertform.h"

#include "editors/core/room/roomeditor.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include "support/writableproject.h"
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

TEST(ConvertForm, WarnsOnceConvertsOnYesAndRemindsOnce)
{
    setUiLanguage(QStringLiteral("EN"));
    QTemporaryDir work;
    ProjectDocument doc;
    Project &p = writableProject(doc);
    Room *hall = p.rooms.fill(1, "Hall");
    hall->width = 640;
    hall->height = 480;
    hall->placedObjects.fill(1, "lamp")->position = { 10, 10 };
    RecordingMessages msgs;
    RoomEditor editor(doc, msgs);
    doc.writeHandover(HandoverSlot::Room, "Hall");
    editor.poll();

    ConvertForm form(editor, msgs, work.path());
    form.start({});
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_TRUE(msgs.shown[0].text.startsWith("Note : Please read"));
    EXPECT_EQ(form.findChild<QLabel *>("Label3")->text(),
              "Offset for this room is 100px (5 on Walkmap)");

    msgs.answers << Messages::Answer::No;
    form.convert();
    EXPECT_EQ(hall->width, 640);
    form.convert();
    // With the 100px offset the room grows by 100 on each side, 640 to 840, and the lamp moves
    // from x 10 to 110.
    EXPECT_EQ(hall->width, 840);
    EXPECT_EQ(hall->placedObjects.at(1).position.x, 110);
    EXPECT_TRUE(msgs.lastText().startsWith("Remember that you need"));
    EXPECT_FALSE(form.isVisible());

    // Neither notice comes again.
    const int shown = int(msgs.shown.size());
    hall->width = 640;
    form.start({});
    form.convert();
    EXPECT_EQ(hall->width, 840);
    // Two questions were asked in between, no message.
    int messages = 0;
    // Only what was shown after the first run counts, and questions are left out.
    for (int i = shown; i < msgs.shown.size(); ++i)
        messages += msgs.shown[i].icon != Messages::Icon::Question;
    EXPECT_EQ(messages, 0);
    form.close();
}

} // namespace
