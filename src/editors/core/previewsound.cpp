/*
 * Rotates frame sounds through three player streams, each new sound freeing the oldest, and pulls
 * a sound name out of a script line.
 */
#include "previewsound.h"

#include "base/text.h"
#include "model/script/statements.h"

namespace bramblet {

void FrameSoundRing::play(PreviewSoundPlayer &player, const QString &path)
{
    PreviewSoundPlayer::Stream &slot = m_slots[size_t(m_next - 1)];
    if (slot)
        player.release(slot);
    slot = player.open(path, false);
    if (slot)
        player.play(slot);
    // m_next cycles 1, 2, 3, 1, so the fourth sound frees the stream of the first.
    m_next = m_next == 3 ? 1 : m_next + 1;
}

void FrameSoundRing::releaseAll(PreviewSoundPlayer &player)
{
    for (auto &slot : m_slots) {
        if (slot)
            player.release(slot);
        slot = 0;
    }
}

QString frameSoundName(const QString &scriptLine)
{
    if (scriptLine.isEmpty() || !asciiLower(scriptLine).contains(QLatin1String("playsound")))
        return {};
    return getField(bracketContent(scriptLine), 1);
}

} // namespace bramblet
