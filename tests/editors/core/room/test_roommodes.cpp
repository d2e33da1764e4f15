/*
 * Checks two small pieces of the room editor: each mode's toggle caption offers "on" unless that
 * very mode is active, and handover slots give out a written request once. It also checks that a
 * handover value is cut to 255 characters, and that freeAll turns every slot into a Free request
 * with no value.
 */
#include "editors/core/room/roommodes.h"
#include "model/document/handover.h"

#include <gtest/gtest.h>

using namespace bramblet;

TEST(RoomModes, EachCommandNamesWhatTheNextClickDoes)
{
    struct Case
    {
        RoomMode mode;
        UiText on, off;
    };
    const Case cases[] = {
        { RoomMode::Walkmap, UiText::TurnWalkmapOn, UiText::TurnWalkmapOff },
        { RoomMode::Depth, UiText::TurnDeepmapOn, UiText::TurnDeepmapOff },
        { RoomMode::ItemField, UiText::TurnInventoryfieldOn, UiText::TurnInventoryfieldOff },
        { RoomMode::Effects, UiText::TurnFxShapesOn, UiText::TurnFxShapesOff },
        { RoomMode::Camera, UiText::TurnCamviewOn, UiText::TurnCamviewOff },
    };
    // Equal sizes let index i address both the table and kRoomModeCommands, so the order of the
    // modes is checked too.
    ASSERT_EQ(std::size(cases), kRoomModeCommands.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(kRoomModeCommands[i], c.mode);
        EXPECT_EQ(RoomModes::captionText(c.mode, RoomMode::None), c.on);
        EXPECT_EQ(RoomModes::captionText(c.mode, c.mode), c.off);
        // Another mode being on leaves this one's command offering "on".
        const RoomMode other = c.mode == RoomMode::Walkmap ? RoomMode::Camera : RoomMode::Walkmap;
        EXPECT_EQ(RoomModes::captionText(c.mode, other), c.on);
    }
}

TEST(Handovers, RequestsAreTakenOnceAndCut)
{
    Handovers h;
    h.write(HandoverSlot::Room, QStringLiteral("Room1"));
    h.write(HandoverSlot::Room, QStringLiteral("Room2")); // the last writer wins
    auto r = takeHandover(h.room);
    EXPECT_EQ(r.kind, HandoverRequest::Show);
    EXPECT_EQ(r.value, QStringLiteral("Room2"));
    EXPECT_TRUE(h.room.isEmpty());
    // The first take emptied the slot, so a second take finds nothing to do.
    EXPECT_EQ(takeHandover(h.room).kind, HandoverRequest::None);

    h.write(HandoverSlot::Script, QString(300, u'x'));
    // 300 characters are stored as 255.
    EXPECT_EQ(h.script.size(), 255);

    h.freeAll();
    // All six slots are listed, so freeAll is shown to reach each one.
    for (HandoverSlot s : { HandoverSlot::Media, HandoverSlot::Item, HandoverSlot::Object,
                            HandoverSlot::Character, HandoverSlot::Script, HandoverSlot::Room }) {
        r = takeHandover(h.slot(s));
        EXPECT_EQ(r.kind, HandoverRequest::Free);
        EXPECT_TRUE(r.value.isEmpty());
    }
    // "Free" in another case is a name, not the release word.
    h.write(HandoverSlot::Item, QStringLiteral("Free"));
    EXPECT_EQ(takeHandover(h.item).kind, HandoverRequest::Show);
}
