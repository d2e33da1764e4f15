/*
 * Commands on the character action open in the frame editor: copy and paste of one action through
 * the action clipboard, reset, rename, and giving all actions the open one's sizes or whole
 * content. Text helpers give captions, play time and start zoom. Every change goes through
 * editOpenCharacter, which refuses unless the editor shows a character with an element open, and
 * which hands the change the character and the action number from core.state(). Paste and reset
 * stop and reset the preview afterwards, but only when the edit reported a change.
 */
#include "editors/core/frames/characteractions.h"

#include "base/text.h"
#include "editors/core/frames/frameeditorcore.h"
#include "model/data/project.h"
#include "model/texts/uitext.h"

#include <algorithm>
#include <utility>

namespace bramblet {

namespace {

const CharacterDefinition *openCharacter(const FrameEditorCore &core)
{
    // Only a character editor with an open element has a character to act on; any other editor
    // gets nullptr.
    if (core.adapter().kind() != FrameEditorKind::Character || !core.hasElement())
        return nullptr;
    return &core.project().characters.at(core.element());
}

// One edit of the open character through the core's edit path: `change`
// gets the character and the action shown.
template<typename Change>
bool editOpenCharacter(FrameEditorCore &core, Change &&change)
{
    if (!openCharacter(core))
        return false;
    return core.edit([&](Project &p) {
        // The character is fetched from `p`, the project handed to the edit, by the open element's
        // slot.
        return changeMade(change, p.characters.at(core.element()), core.state());
    });
}

} // namespace

QString actionCaption(const CharacterDefinition &character, int action)
{
    // Actions 1..16 take their captions from the UI texts after EqualizeAllActionsLikeTheSelected,
    // counted by the action number.
    if (action >= 1 && action <= 16)
        return uiText(uiTextAfter(UiText::EqualizeAllActionsLikeTheSelected, action));
    if (action >= 17 && action <= kCharActions) {
        // Extra actions keep a user name at extranames[action - 16], so action 17 uses index 1.
        const QString own = character.extranames[action - 16];
        if (!own.isEmpty())
            return own;
        // Unnamed extras 17..32 read "Extra 1" to "Extra 16"; from 33 on, the caption is a UI text
        // offset by action - 33 from Extra17StandLeft.
        return action <= 32 ? QStringLiteral("Extra %1").arg(action - 16)
                            : uiText(uiTextAfter(UiText::Extra17StandLeft, action - 33));
    }
    // Numbers outside 1..kCharActions have no caption.
    return {};
}

bool actionRenamable(int action)
{
    return action >= 17 && action <= kCharActions;
}

void copyAction(FrameEditorCore &core)
{
    const CharacterDefinition *c = openCharacter(core);
    if (!c)
        return;
    const int a = core.state();
    CopiedAction &clip = core.document().actionClipboard();
    clip.full = true;
    clip.frames = c->frame[a].plain();
    clip.width = c->width[a];
    clip.height = c->height[a];
    clip.middle = c->middle[a];
    clip.animspeed = c->animspeed[a];
}

bool canPasteAction(const Project &project)
{
    return project.actionClipboard.full;
}

void pasteAction(FrameEditorCore &core)
{
    if (!canPasteAction(core.project()))
        return;
    const CopiedAction &clip = core.project().actionClipboard;
    const bool pasted = editOpenCharacter(core, [&](CharacterDefinition &c, int a) {
        // The speed is kept in 1..100 before it is narrowed to a byte, so a copied 250 pastes as
        // 100.
        c.animspeed[a] = quint8(std::clamp(clip.animspeed, 1, 100));
        c.frame[a] = clip.frames;
        c.width[a] = quint16(clip.width);
        c.height[a] = quint16(clip.height);
        c.middle[a] = clip.middle;
    });
    if (!pasted)
        return;
    core.stopPreview();
    core.resetPreview();
}

void resetAction(FrameEditorCore &core)
{
    const Project &p = core.project();
    const bool reset = editOpenCharacter(core, [&](CharacterDefinition &c, int a) {
        // A reset action plays at speed 20.
        c.animspeed[a] = 20;
        // Frames are cleared only where the action has storage: their pictures and script lines
        // are emptied, and the frame records stay.
        if (c.frame.allocated(a)) {
            c.frame[a].forEachWritten([](int, AnimationFrame &f) {
                f.image1.clear();
                f.image2.clear();
                f.scriptLine.clear();
            });
        }
        // The size follows the game resolution, rounding halves to even. 320x200 gives width 60
        // and height round(83.32) = 83, with the middle at (30, 82), the bottom centre.
        const int w = roundHalfEven(p.resWidth * 0.1875);
        const int h = roundHalfEven(p.resHeight * 0.4166);
        c.width[a] = quint16(w);
        c.height[a] = quint16(h);
        c.middle[a] = { w / 2, h - 1 };
    });
    if (!reset)
        return;
    core.stopPreview();
    core.resetPreview();
}

void renameAction(FrameEditorCore &core, const QString &name)
{
    // Only extra actions have a name of their own; renaming any other action does nothing.
    if (!actionRenamable(core.state()))
        return;
    editOpenCharacter(core, [&](CharacterDefinition &c, int a) {
        // The same name is no change, so nothing is told.
        if (c.extranames[a - 16] == name)
            return false;
        c.extranames[a - 16] = name;
        return true;
    });
}

void equaliseSizes(FrameEditorCore &core)
{
    editOpenCharacter(core, [](CharacterDefinition &c, int a) {
        // The loop includes the open action itself; frames and speed are left as they are.
        for (int i = 1; i <= kCharActions; ++i) {
            c.width[i] = c.width[a];
            c.height[i] = c.height[a];
            c.middle[i] = c.middle[a];
        }
    });
}

void equaliseActions(FrameEditorCore &core)
{
    editOpenCharacter(core, [](CharacterDefinition &c, int a) {
        for (int i = 1; i <= kCharActions; ++i) {
            // The frame list is copied as well, so every action becomes a copy of the open one.
            c.frame[i] = c.frame[a];
            c.width[i] = c.width[a];
            c.height[i] = c.height[a];
            c.middle[i] = c.middle[a];
            c.animspeed[i] = c.animspeed[a];
        }
    });
}

QString actionPlayTime(int lastPictureFrame, int speed)
{
    // 50 divided by the speed gives frames per second; last frame 10 at speed 25 is 10 / 2 = 5,
    // shown as "5 s", since 'g' drops trailing zeros.
    const double seconds = lastPictureFrame / (50.0 / std::clamp(speed, 1, 100));
    return QString::number(seconds, 'g', 15) + QStringLiteral(" s");
}

int startZoomFromText(const QString &text, int stored)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 100;
    for (QChar c : t) {
        // Any character that is not an ASCII digit keeps the stored value, so "12a" changes
        // nothing.
        if (!c.isDigit() || c.unicode() >= 128)
            return stored;
    }
    // More than six digits is taken as the maximum, 300, without parsing.
    if (t.size() > 6)
        return 300;
    const int v = t.toInt();
    // Zero written out, such as "000", means 100, like an empty field.
    if (v == 0)
        return 100;
    // Other values are held in 10..300: "5" gives 10 and "450" gives 300.
    return std::clamp(v, 10, 300);
}

} // namespace bramblet
