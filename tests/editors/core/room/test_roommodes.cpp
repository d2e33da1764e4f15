#include "editors/core/room/roommodes.h"
#include "model/document/handover.h"

#include <gtest/gtest.h>

using namespace bramblet;

TEST(RoomModes, SwitchingOneOnSwitchesTheOthersOff)
{
    RoomModes m;
    auto e = m.toggle(RoomMode::Walkmap, true, false);
    EXPECT_TRUE(m.isOn(RoomMode::Walkmap));
    EXPECT_EQ(e.page, 2);
    EXPECT_EQ(m.captionText(RoomMode::Walkmap), 56); // "Turn Walkmap off"

    e = m.toggle(RoomMode::Deep, true, false);
    EXPECT_FALSE(m.isOn(RoomMode::Walkmap));
    EXPECT_TRUE(m.isOn(RoomMode::Deep));
    EXPECT_EQ(e.page, 3);
    EXPECT_EQ(m.captionText(RoomMode::Walkmap), 55);
    EXPECT_EQ(m.captionText(RoomMode::Deep), 58);
    EXPECT_FALSE(e.undoButtonVisible);
    EXPECT_FALSE(e.undoWalkmapVisible);
}

TEST(RoomModes, EachModeHasItsPageAndTexts)
{
    struct Case
    {
        RoomMode mode;
        int page, on, off;
    };
    const Case cases[] = {
        { RoomMode::Walkmap, 2, 55, 56 }, { RoomMode::Deep, 3, 57, 58 },
        { RoomMode::Itemmap, 6, 59, 60 }, { RoomMode::Fx, 5, 473, 474 },
        { RoomMode::Cam, 7, 590, 591 },
    };
    for (const Case &c : cases) {
        RoomModes m;
        EXPECT_EQ(m.captionText(c.mode), c.on);
        EXPECT_EQ(m.toggle(c.mode, true, false).page, c.page);
        EXPECT_EQ(m.captionText(c.mode), c.off);
        const auto off = m.toggle(c.mode, true, false);
        EXPECT_EQ(off.page, RoomModes::kContentPage);
        EXPECT_TRUE(off.undoButtonVisible);
        EXPECT_FALSE(m.anyOn());
        EXPECT_EQ(m.captionText(c.mode), c.on);
    }
}

TEST(RoomModes, WithoutARoomThePageStaysAndTheWalkPenShowsItsUndo)
{
    RoomModes m;
    auto e = m.toggle(RoomMode::Cam, false, true);
    EXPECT_TRUE(m.isOn(RoomMode::Cam));
    EXPECT_EQ(e.page, -1);
    EXPECT_FALSE(e.undoWalkmapVisible); // only the walkmap mode has a pen
    e = m.toggle(RoomMode::Walkmap, false, true);
    EXPECT_TRUE(e.undoWalkmapVisible);
    EXPECT_FALSE(m.isOn(RoomMode::Cam));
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
    EXPECT_EQ(takeHandover(h.room).kind, HandoverRequest::None);

    h.write(HandoverSlot::Script, QString(300, u'x'));
    EXPECT_EQ(h.script.size(), 255);

    h.freeAll();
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
