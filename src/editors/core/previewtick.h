#pragma once

#include "previewanimation.h"
#include "previewsound.h"

#include <QString>

namespace bramblet {

// What the logic tick needs to know about the open frame editors, answered
// by whoever owns them (the frame editors through the render host; fakes in
// tests). Frames and actions are 1-based as in the editors.
class PreviewTickSource
{
public:
    virtual ~PreviewTickSource() = default;

    virtual bool itemChosen() const = 0; // an item is open in the item editor
    virtual bool objectChosen() const = 0; // an object is open in the object editor
    virtual bool characterChosen() const = 0; // a character is open in the character editor
    virtual bool characterWindowVisible() const = 0;

    // The script line of frame `frame` of the object editor's current state,
    // and of the character editor's current action.
    virtual QString objectFrameLine(int frame) const = 0;
    virtual QString characterFrameLine(int frame) const = 0;

    // The open character's walk sound name, whether it has its own
    // left-facing actions, and the action shown.
    virtual QString walkSound() const = 0;
    virtual bool usesLeftActions() const = 0;
    virtual int currentAction() const = 0;

    // The file of the sound pool entry named `name` (compared lower-cased);
    // empty when there is none or its file does not exist.
    virtual QString soundFile(const QString &name) const = 0;
};

// Nothing is open in any frame editor: the previews only tick.
class IdlePreviewSource : public PreviewTickSource
{
public:
    bool itemChosen() const override { return false; }
    bool objectChosen() const override { return false; }
    bool characterChosen() const override { return false; }
    bool characterWindowVisible() const override { return false; }
    QString objectFrameLine(int) const override { return {}; }
    QString characterFrameLine(int) const override { return {}; }
    QString walkSound() const override { return {}; }
    bool usesLeftActions() const override { return false; }
    int currentAction() const override { return 1; }
    QString soundFile(const QString &) const override { return {}; }
};

// The four running previews of the frame editors.
struct PreviewAnimations
{
    PreviewAnimation mouse;
    PreviewAnimation item;
    PreviewAnimation object;
    PreviewAnimation character;
};

// The render host's logic tick without windows: 50 times a second it pulses
// the selection, advances the previews, plays the frame sounds of object and
// character previews and keeps the character's walk loop going.
class PreviewTicker
{
public:
    explicit PreviewTicker(PreviewSoundPlayer &player)
        : m_player(player)
    {
    }
    ~PreviewTicker();

    void tick(const PreviewTickSource &source);

    SelectionPulse pulse;
    PreviewAnimations previews;

    const FrameSoundRing &objectSounds() const { return m_objectSounds; }
    const FrameSoundRing &characterSounds() const { return m_characterSounds; }
    PreviewSoundPlayer::Stream walkSoundStream() const { return m_walkStream; }

    // Whether an action walks (right, left, up/down and their left-facing
    // twins), so the walk loop belongs to it.
    static bool isWalkAction(int action, bool usesLeftActions);

private:
    void playFrameSound(FrameSoundRing &ring, const PreviewTickSource &source, const QString &line);

    PreviewSoundPlayer &m_player;
    FrameSoundRing m_objectSounds;
    FrameSoundRing m_characterSounds;
    PreviewSoundPlayer::Stream m_walkStream = 0;
};

} // namespace bramblet
