/*
 * The item panel, the cursor panel and the script line dialog's target, each working on the shared
 * FrameEditorCore. Each panel keeps pointer state in its PanelPointer base. view() copies that
 * state and the core's element, state, frame and preview into a record for drawing. hotZoneAt()
 * maps a panel point to a FrameZone through a table of rectangles. press(), drag() and release()
 * update the pointer state and return what the caller must do next, such as open the colour
 * dialog, reload or resize. Saved data changes only through core.edit() or core.writeFrame(), so
 * the document notices every change.
 */
#include "editors/core/frames/smallpanels.h"

#include "model/data/project.h"
#include "model/texts/uitext.h"

#include <algorithm>

namespace bramblet {

// --- Item panel ------------------------------------------------------------------

int clampItemPreviewSize(int value)
{
    value = std::clamp(value, 15, 75);
    // The clamp comes first so that the rounding stays inside 15..75. Adding 2 before the integer
    // division rounds to the nearest multiple of 5. For example, 17 gives 19 / 5 * 5 = 15, 18
    // gives 20 / 5 * 5 = 20, and 75 gives 77 / 5 * 5 = 75.
    return (value + 2) / 5 * 5;
}

ItemPanelView ItemPanel::view() const
{
    ItemPanelView v;
    // -1 tells the view that no item is open.
    v.item = m_core.hasElement() ? m_core.element() : -1;
    v.state = m_core.state();
    v.frame = m_core.frame();
    v.preview = &m_core.preview();
    // The slicing assignment copies this panel's PanelPointer part, with its hot zone, mouse point
    // and button state, into the view.
    static_cast<PanelPointer &>(v) = *this;
    v.previewWidth = previewWidth;
    v.previewHeight = previewHeight;
    return v;
}

FrameZone ItemPanel::hotZoneAt(QPoint p) const
{
    // The rectangles are fixed, so the table is built once. Each entry gives a zone, then left,
    // top, right and bottom in panel pixels.
    static const std::vector<HotZoneRule> rules {
        { FrameZone::ColourButton, 4, 50, 18, 66 }, { FrameZone::Reload, 4, 70, 18, 86 },
        { FrameZone::Narrower, 165, 15, 174, 32 },  { FrameZone::Wider, 185, 15, 192, 32 },
        { FrameZone::Shorter, 222, 58, 239, 69 },   { FrameZone::Taller, 222, 78, 239, 87 },
    };
    return bramblet::hotZoneAt(rules, p);
}

ItemPanel::PressResult ItemPanel::press(QPoint p)
{
    panelMouse = p;
    hotZone = hotZoneAt(p);
    const FrameZone z = hotZone;
    // The colour button clears the hot zone before the caller opens the colour dialog.
    if (z == FrameZone::ColourButton) {
        hotZone = FrameZone::None;
        return PressResult::ChooseColour;
    }
    if (z == FrameZone::Reload) {
        buttonDown = true;
        return PressResult::Reload;
    }
    // Width and height are packed into one number so that a single comparison shows whether either
    // changed. This works because both stay at or below 75, which is less than 1000. For example,
    // 50 x 55 packs to 50055.
    const int before = previewWidth * 1000 + previewHeight;
    // Each button moves its size by 5 only while the size is inside 15..75. A press at a limit
    // changes nothing and answers Nothing.
    if (z == FrameZone::Narrower && previewWidth > 15)
        previewWidth -= 5;
    else if (z == FrameZone::Wider && previewWidth < 75)
        previewWidth += 5;
    else if (z == FrameZone::Shorter && previewHeight > 15)
        previewHeight -= 5;
    else if (z == FrameZone::Taller && previewHeight < 75)
        previewHeight += 5;
    // The size buttons show as pressed even when they are at a limit.
    if (z == FrameZone::Narrower || z == FrameZone::Wider || z == FrameZone::Shorter
        || z == FrameZone::Taller)
        buttonDown = true;
    return before != previewWidth * 1000 + previewHeight ? PressResult::Resized
                                                         : PressResult::Nothing;
}

bool ItemPanel::acceptsDrop(QPoint p, const MediaDrag &drag) const
{
    // Only image entries are accepted, and only over the left part of the panel (x below 138).
    return m_core.hasElement() && drag.isEntry && !drag.name.isEmpty()
        && drag.category == kImageCategory && p.x() < 138;
}

bool ItemPanel::drop(QPoint p, const MediaDrag &drag)
{
    if (!acceptsDrop(p, drag))
        return false;
    AnimationFrame f = m_core.currentFrame();
    f.image1 = drag.name;
    m_core.writeFrame(m_core.state(), m_core.frame(), f);
    // The preview restarts from frame 1, so the new picture appears at once.
    m_core.resetPreview();
    return true;
}

// --- Cursor panel ----------------------------------------------------------------

QStringList cursorCommandEntries(const CommandSettings &settings)
{
    // Entries 0 and 1 are fixed. Verb rows with no command are skipped, so a verb's entry index
    // can differ from its row. For example, if only rows 1 and 3 are named, they become entries 2
    // and 3.
    QStringList out { uiText(UiText::WalktoStandard), uiText(UiText::LoadingIcon) };
    for (int row = 1; row <= 19; ++row) {
        if (!settings.verbs[row].command.isEmpty())
            out << settings.verbs[row].command;
    }
    return out;
}

QString clickPointText(TPoint p)
{
    return uiText(UiText::ClickPoint) + QStringLiteral(" %1 / %2").arg(p.x).arg(p.y);
}

QString cursorStateLabel(int state)
{
    // The first state is labelled "S", the last is labelled "L", and each one between is shown one
    // lower, so state 2 reads "1".
    if (state == 1)
        return QStringLiteral("S");
    if (state == kMouseStates)
        return QStringLiteral("L");
    return QString::number(state - 1);
}

QString cursorStateCopyQuestion(int from, int to)
{
    return uiText(UiText::CopyTheMousecursor) + cursorStateLabel(from) + uiText(UiText::To)
        + cursorStateLabel(to) + QStringLiteral("\" ") + uiText(UiText::Question_249);
}

CursorPanelView CursorPanel::view() const
{
    CursorPanelView v;
    v.state = m_core.state();
    v.frame = m_core.frame();
    v.preview = &m_core.preview();
    static_cast<PanelPointer &>(v) = *this;
    v.itemShown = itemShown;
    // The text shows the click point of the state now selected.
    v.clickPointText = clickPointText(m_core.project().mousecursor.clickpoint[m_core.state()]);
    return v;
}

FrameZone CursorPanel::hotZoneAt(QPoint p) const
{
    const MouseCursor &m = m_core.project().mousecursor;
    // The click point is drawn on a grid magnified four times that starts at (122, 4). The drop
    // area covers 32 cells of 4 pixels each. The click point zone is a 16-pixel box around 4·c +
    // 120, 4·c + 2.
    const TPoint c = m.clickpoint[m_core.state()];
    const TPoint i = m.itempoint[m_core.state()];
    const std::vector<HotZoneRule> rules {
        { FrameZone::DropArea, 122, 4, 250, 132 },
        { FrameZone::ColourButton, 4, 40, 18, 56 },
        { FrameZone::Reload, 4, 60, 18, 76 },
        { FrameZone::ItemIcon, 4, 80, 18, 96 },
        { FrameZone::ClickPoint, 4 * c.x + 112, 4 * c.y - 6, 4 * c.x + 128, 4 * c.y + 10 },
        // The item point can only be taken while the item picture is shown.
        { FrameZone::PreviewItem, i.x + 47, i.y + 62, i.x + 77, i.y + 92, itemShown },
    };
    return bramblet::hotZoneAt(rules, p);
}

CursorPanel::PressResult CursorPanel::press(QPoint p)
{
    panelMouse = p;
    hotZone = hotZoneAt(p);
    switch (hotZone) {
    case FrameZone::ClickPoint:
        // From here on, drag() sets the click point from the absolute mouse position.
        m_clickDrag = true;
        break;
    case FrameZone::PreviewItem:
        m_itemDrag = true;
        // The item point moves by mouse deltas rather than to an absolute cell, so the last point
        // is kept as the baseline.
        m_itemDragLast = p;
        break;
    case FrameZone::ColourButton:
        hotZone = FrameZone::None;
        return PressResult::ChooseColour;
    case FrameZone::Reload:
        buttonDown = true;
        return PressResult::Reload;
    case FrameZone::ItemIcon:
        // Turning the item picture off also turns off the PreviewItem zone and stops item drags in
        // drag().
        itemShown = !itemShown;
        buttonDown = true;
        break;
    default:
        break;
    }
    return PressResult::Nothing;
}

void CursorPanel::drag(QPoint p)
{
    panelMouse = p;
    // With no drag active, moving the mouse only updates the hover highlight.
    if (!m_clickDrag && !m_itemDrag) {
        hotZone = hotZoneAt(p);
        return;
    }
    const MouseCursor &m = m_core.project().mousecursor;
    const int s = m_core.state();
    if (m_clickDrag) {
        // C++ division truncates toward zero, as the magnified grid wants.
        const TPoint c { std::clamp((p.x() - 122) / 4, 1, 32), std::clamp((p.y() - 4) / 4, 1, 32) };
        // The document is edited only when the cell changes, so holding the mouse still does not
        // mark the project modified.
        if (!(c == m.clickpoint[s]))
            m_core.edit([&](Project &project) { project.mousecursor.clickpoint[s] = c; });
    }
    if (m_itemDrag && itemShown) {
        // The item point moves in unmagnified pixels within 1..32. The baseline moves on even when
        // the clamp holds the point, so movement past an edge is not saved up.
        const TPoint i { std::clamp(m.itempoint[s].x + p.x() - m_itemDragLast.x(), 1, 32),
                         std::clamp(m.itempoint[s].y + p.y() - m_itemDragLast.y(), 1, 32) };
        m_itemDragLast = p;
        if (!(i == m.itempoint[s]))
            m_core.edit([&](Project &project) { project.mousecursor.itempoint[s] = i; });
    }
}

bool CursorPanel::release(QPoint, bool rightButton)
{
    m_clickDrag = m_itemDrag = false;
    buttonDown = false;
    // A right-button release asks for the picture menu only when the current frame has a picture
    // to remove.
    return rightButton && !m_core.currentFrame().image1.isEmpty();
}

bool CursorPanel::acceptsDrop(QPoint p, const MediaDrag &drag) const
{
    // No hasElement test is made here, because the cursor editor always has element 1. A drop goes
    // only to the grid side of the panel (x above 132) and only when the frame has no picture yet.
    return drag.isEntry && !drag.name.isEmpty() && drag.category == kImageCategory && p.x() > 132
        && m_core.currentFrame().image1.isEmpty();
}

bool CursorPanel::drop(QPoint p, const MediaDrag &drag)
{
    if (!acceptsDrop(p, drag))
        return false;
    AnimationFrame f = m_core.currentFrame();
    f.image1 = drag.name;
    m_core.writeFrame(m_core.state(), m_core.frame(), f);
    m_core.resetPreview();
    return true;
}

bool CursorPanel::commandEditable() const
{
    // The first state ("S") and the last state ("L") cannot have their commands chosen.
    return m_core.state() != 1 && m_core.state() != kMouseStates;
}

int CursorPanel::chooseCommand(int entry)
{
    // Nothing is stored in this case. The answer comes from commandEntry() with a count of 0.
    if (!commandEditable() || entry < 0)
        return commandEntry(0);
    // The loading command belongs to state "L" alone.
    if (entry == 1)
        entry = 0;
    const int s = m_core.state();
    // Commands are stored one-based: entry e is saved as e + 1, so walking (entry 0) is command 1.
    // The document is edited only when the value changes.
    if (m_core.project().mousecursor.commands[s] != entry + 1)
        m_core.edit([&](Project &project) { project.mousecursor.commands[s] = quint8(entry + 1); });
    return entry;
}

int CursorPanel::commandEntry(int entryCount) const
{
    const int command = m_core.project().mousecursor.commands[m_core.state()];
    // For example, with 5 entries, command 7 gives -1, command 3 gives entry 2, and command 0
    // gives entry 0.
    return command > entryCount ? -1 : std::max(0, command - 1);
}

bool CursorPanel::repairCommand(int entryCount)
{
    const int s = m_core.state();
    // Only an editable state whose command lies beyond the list is reset. It goes back to command
    // 1, which is walking.
    if (!commandEditable() || m_core.project().mousecursor.commands[s] <= entryCount)
        return false;
    m_core.edit([&](Project &project) { project.mousecursor.commands[s] = 1; });
    return true;
}

// --- Script line dialog ------------------------------------------------------------

QString scriptLineTitle(int state, int frame, const QString &elementName)
{
    return uiText(UiText::ScriptlineForFrame) + QStringLiteral(" %1/%2  (").arg(state).arg(frame)
        + elementName + u')';
}

ScriptLineTarget captureScriptLineTarget(FrameEditorCore &core)
{
    ScriptLineTarget t;
    // An empty target has a null core, and it makes scriptLineOf() and storeScriptLine() do
    // nothing.
    if (!core.hasElement() || !core.adapter().hasScriptLines())
        return t;
    t.core = &core;
    t.element = core.element();
    t.state = core.state();
    t.frame = core.frame();
    return t;
}

QString scriptLineOf(const ScriptLineTarget &t)
{
    // The element may have been deleted since the target was captured, so its existence is checked
    // against the project as it is now.
    if (!t.core || !t.core->adapter().exists(t.core->project(), t.element))
        return {};
    return t.core->adapter().frame(t.core->project(), t.element, t.state, t.frame).scriptLine;
}

bool storeScriptLine(const ScriptLineTarget &t, const QString &text)
{
    if (!t.core || !t.core->adapter().exists(t.core->project(), t.element))
        return false;
    const FrameAdapter &a = t.core->adapter();
    AnimationFrame f = a.frame(t.core->project(), t.element, t.state, t.frame);
    // Text that has not changed counts as stored, and the document is not edited.
    if (f.scriptLine == text)
        return true;
    f.scriptLine = text;
    // The write goes through the adapter to the captured element, state and frame, not to whatever
    // the editor shows now.
    t.core->edit([&](Project &p) { a.setFrame(p, t.element, t.state, t.frame, f); });
    // The preview is restarted only while the editor still shows the same element and state.
    if (t.core->element() == t.element && t.core->state() == t.state)
        t.core->resetPreview();
    return true;
}

} // namespace bramblet
