#include "editors/core/room/roommodes.h"

#include <algorithm>

namespace bramblet {

namespace {
struct ModeTexts
{
    int on, off, page;
};
constexpr ModeTexts kTexts[kRoomModes] = {
    { 55, 56, 2 }, // walkmap
    { 57, 58, 3 }, // depth lines
    { 59, 60, 6 }, // inventory field
    { 473, 474, 5 }, // FX shapes
    { 590, 591, 7 }, // camera view
};
} // namespace

bool RoomModes::anyOn() const
{
    return std::any_of(m_on.begin(), m_on.end(), [](bool b) { return b; });
}

RoomModes::Effect RoomModes::toggle(RoomMode m, bool roomLoaded, bool walkPenDraws)
{
    Effect e;
    const size_t i = size_t(m);
    m_on[i] = !m_on[i];
    if (!m_on[i]) {
        e.undoButtonVisible = true;
        e.undoWalkmapVisible = false;
        e.page = kContentPage;
        return e;
    }
    e.undoButtonVisible = false;
    e.undoWalkmapVisible = m == RoomMode::Walkmap && walkPenDraws;
    if (roomLoaded)
        e.page = page(m);
    for (size_t j = 0; j < m_on.size(); ++j) {
        if (j != i)
            m_on[j] = false;
    }
    return e;
}

int RoomModes::captionText(RoomMode m) const
{
    return isOn(m) ? offText(m) : onText(m);
}

int RoomModes::onText(RoomMode m)
{
    return kTexts[int(m)].on;
}

int RoomModes::offText(RoomMode m)
{
    return kTexts[int(m)].off;
}

int RoomModes::page(RoomMode m)
{
    return kTexts[int(m)].page;
}

} // namespace bramblet
