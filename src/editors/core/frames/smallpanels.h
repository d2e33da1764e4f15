#pragma once

#include "editors/core/frames/framecanvas.h"
#include "editors/core/frames/frameeditorcore.h"

#include <QStringList>

namespace bramblet {

class ImageCache;
struct CommandSettings;

// --- Item panel ------------------------------------------------------------------

// The item preview box: 15..75 in steps of 5. A stored value outside that or
// off the steps is brought back to the nearest allowed size.
int clampItemPreviewSize(int value);

class ItemPanel : public PanelPointer
{
public:
    explicit ItemPanel(FrameEditorCore &core)
        : m_core(core)
    {
    }

    ItemPanelView view() const;
    FrameZone hotZoneAt(QPoint p) const;
    enum class PressResult { Nothing, ChooseColour, Reload, Resized };
    PressResult press(QPoint p);
    void release() { buttonDown = false; }

    bool acceptsDrop(QPoint p, const MediaDrag &drag) const;
    // Replaces the current frame's picture.
    bool drop(QPoint p, const MediaDrag &drag);

    int previewWidth = 50;
    int previewHeight = 50;

private:
    FrameEditorCore &m_core;
};

// --- Cursor panel ----------------------------------------------------------------

// The commands offered for a cursor state: walk, loading, then the verbs of
// rows 1..19 that have a name, in row order. Command n is entry n - 1.
QStringList cursorCommandEntries(const CommandSettings &settings);
// "Click Point : x / y".
QString clickPointText(TPoint p);
// The state grid label of a cursor state: "S", "1".."8", "L".
QString cursorStateLabel(int state);
// The question of a cursor state copy.
QString cursorStateCopyQuestion(int from, int to);

class CursorPanel : public PanelPointer
{
public:
    explicit CursorPanel(FrameEditorCore &core)
        : m_core(core)
    {
    }

    CursorPanelView view() const;
    FrameZone hotZoneAt(QPoint p) const;
    enum class PressResult { Nothing, ChooseColour, Reload };
    PressResult press(QPoint p);
    void drag(QPoint p);
    // True when the picture menu (remove) should pop up.
    bool release(QPoint p, bool rightButton);

    bool acceptsDrop(QPoint p, const MediaDrag &drag) const;
    bool drop(QPoint p, const MediaDrag &drag);

    // The command list: picks entry `entry` (0-based) for the current state.
    // The loading entry cannot be chosen; answers the entry now selected.
    int chooseCommand(int entry);
    // The entry shown for the current state; -1 (none) when its command
    // points past the list.
    int commandEntry(int entryCount) const;
    // Choosing a state puts a command that points past the list (its verb
    // was deleted) back to walking. Answers whether it did.
    bool repairCommand(int entryCount);
    bool commandEditable() const;

    bool itemShown = false;

private:
    FrameEditorCore &m_core;
    bool m_clickDrag = false;
    bool m_itemDrag = false;
    QPoint m_itemDragLast;
};

// --- Script line dialog ------------------------------------------------------------

// Where the script line dialog writes: captured when it opens, so the line
// lands on the frame it was opened for.
struct ScriptLineTarget
{
    FrameEditorCore *core = nullptr;
    int element = -1;
    int state = 1;
    int frame = 1;
};

// "Scriptline for Frame 3/7  (door)".
QString scriptLineTitle(int state, int frame, const QString &elementName);
ScriptLineTarget captureScriptLineTarget(FrameEditorCore &core);
QString scriptLineOf(const ScriptLineTarget &target);
// Stores the text exactly as typed; false when the element went away.
bool storeScriptLine(const ScriptLineTarget &target, const QString &text);

} // namespace bramblet
