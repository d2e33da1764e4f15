/*
 * Drives the preview ticker. Each tick advances the selection pulse and the playing previews, and
 * plays a frame sound whenever the object or character preview's step() returns true. It also
 * starts or stops the character's looping walk sound. All sound goes through the one shared
 * player: object and character frame sounds use separate three-slot rings, and the walk loop is a
 * single stream kept in m_walkStream, 0 when there is none.
 */
#include "previewtick.h"

#include "base/text.h"

namespace bramblet {

PreviewTicker::~PreviewTicker()
{
    // Frees every stream still held so none outlives the ticker; the walk loop is stopped before
    // it is released.
    m_objectSounds.releaseAll(m_player);
    m_characterSounds.releaseAll(m_player);
    if (m_walkStream) {
        m_player.stop(m_walkStream);
        m_player.release(m_walkStream);
    }
}

bool PreviewTicker::isWalkAction(int action, bool usesLeftActions)
{
    switch (action) {
    case 4:
    case 5:
    case 6:
    case 10:
    case 11:
    case 12:
        return true;
    case 34:
    case 36:
        return usesLeftActions;
    default:
        return false;
    }
}

void PreviewTicker::playFrameSound(FrameSoundRing &ring, const PreviewTickSource &source,
                                   const QString &line)
{
    const QString name = frameSoundName(line);
    if (name.isEmpty())
        return; // a playsound line without a name plays nothing
    // Sound pool names are looked up lower-cased.
    const QString path = source.soundFile(asciiLower(name));
    if (path.isEmpty())
        return;
    ring.play(m_player, path);
}

void PreviewTicker::tick(const PreviewTickSource &source)
{
    pulse.step();

    if (previews.mouse.playing)
        previews.mouse.step();
    if (previews.item.playing && source.itemChosen())
        previews.item.step();
    const bool objectEntered =
        previews.object.playing && source.objectChosen() && previews.object.step();
    if (objectEntered)
        playFrameSound(m_objectSounds, source, source.objectFrameLine(previews.object.frame));

    PreviewAnimation &character = previews.character;
    // A stopped character preview silences its walk loop at once, before the chosen and visible
    // checks below.
    if (!character.playing && m_walkStream && m_player.isPlaying(m_walkStream)) {
        m_player.stop(m_walkStream);
        m_player.release(m_walkStream);
        m_walkStream = 0;
    }
    if (!character.playing || !source.characterChosen())
        return;
    if (character.step() && source.characterWindowVisible())
        playFrameSound(m_characterSounds, source, source.characterFrameLine(character.frame));

    const QString walk = source.walkSound();
    if (walk.isEmpty() || !isWalkAction(source.currentAction(), source.usesLeftActions()))
        return;
    // A loop that is still playing is left alone, so it is not restarted every tick.
    if (m_walkStream && m_player.isPlaying(m_walkStream))
        return;
    const QString path = source.soundFile(asciiLower(walk));
    if (path.isEmpty())
        return;
    if (m_walkStream)
        m_player.release(m_walkStream); // a loop that ended on its own
    m_walkStream = m_player.open(path, true);
    if (m_walkStream)
        m_player.play(m_walkStream);
}

} // namespace bramblet
