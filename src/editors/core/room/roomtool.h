#pragma once

// The room editor's tools: one object per mode that owns what its gesture
// needs from press to release. The editor holds one of each and hands the
// pointer to the tool of the mode that is on; switching modes or rooms, a
// second button, a question or the focus going cuts off every gesture under
// way, so no tool acts on what another grabbed.
// Only the room editor's own source files include this.

#include "editors/core/room/roomeditorinternal.h"

#include "model/texts/uitext.h"

#include <QPoint>
#include <memory>
#include <utility>

namespace bramblet {

// Where the pointer is: on the room panel as the window reports it, and in
// room pixels at the view's scale (a small game shows each pixel twice),
// before the scroll is added.
struct RoomPointer
{
    QPoint panel;
    QPoint view;
};

// What every tool may reach of the editor: the open room, the edit helpers
// that tell the document, the pointer's look and the gesture's undo entry.
// A new tool asks for more here rather than reaching into the editor.
class RoomToolBase
{
public:
    explicit RoomToolBase(RoomEditor &editor)
        : m_editor(editor)
    {
    }
    virtual ~RoomToolBase() = default;
    RoomToolBase(const RoomToolBase &) = delete;
    RoomToolBase &operator=(const RoomToolBase &) = delete;

protected:
    using PendingUndo = RoomEditor::PendingUndo;

    // Only called while a room is open.
    const Room &room() const { return *m_editor.room(); }
    const Project &project() const { return m_editor.project(); }
    ProjectDocument &document() { return m_editor.m_document; }
    QPoint scroll() const { return m_editor.m_scroll; }
    int magnification() const { return m_editor.magnification(); }
    void setCursor(Qt::CursorShape shape) { m_editor.m_cursor = shape; }
    void setHover(const RoomElement &hover, const RoomElement &below = {})
    {
        m_editor.m_hover = hover;
        m_editor.m_hover2 = below;
    }
    void statusHint(UiText text) { emit m_editor.statusHint(uiText(text)); }
    // The gesture's snapshot, pushed as one undo step when it is let go and
    // changed something.
    void beginUndo(PendingUndo undo)
    {
        m_editor.m_pending = std::make_unique<PendingUndo>(std::move(undo));
    }
    bool undoBegun() const { return m_editor.m_pending != nullptr; }

    // The selection core the placement tool works through.
    void hoverSearch(QPoint view) { m_editor.hoverSearch(view.x(), view.y()); }
    bool holds(const RoomElement &e) const { return m_editor.holds(e); }
    void selectElement(const RoomElement &e) { m_editor.selectElement(e); }
    void setSelected(const RoomElement &e) { m_editor.m_selected = e; }
    QSize objectSize(const PlacedObject &o) const { return m_editor.objectSize(o); }
    void writeScriptHandover(const QString &key) { m_editor.writeScriptHandover(key); }

    // The view the minipanel moves and the corners it switches.
    void scrollBy(QPoint delta)
    {
        m_editor.m_scroll += delta;
        m_editor.clampScroll(magnification());
    }
    void toggleCorners() { m_editor.m_showCorners = !m_editor.m_showCorners; }

    template<typename Change>
    bool editRoom(Change &&change)
    {
        return m_editor.editRoom(std::forward<Change>(change));
    }
    template<typename Change>
    bool editPlacements(Change &&change)
    {
        return m_editor.editPlacements(std::forward<Change>(change));
    }

    RoomEditor &m_editor;
};

// A mode's gesture on the room panel. `press`, `move` and `release` are only
// called while a room is open.
class RoomTool : public RoomToolBase
{
public:
    using RoomToolBase::RoomToolBase;
    // A button went down; answers the menu the window opens.
    virtual RoomMenu press(const RoomPointer &at, Qt::MouseButton button) = 0;
    // The pointer moved, with the left button held or not.
    virtual void move(const RoomPointer &at, bool leftDown) = 0;
    // The button came up: the gesture ends. Answers the menu the window opens.
    virtual RoomMenu release(Qt::MouseButton button)
    {
        Q_UNUSED(button);
        cancel();
        return RoomMenu::None;
    }
    // The gesture was cut off: whatever was grabbed is let go where it is.
    virtual void cancel() = 0;
};

// Selecting placed objects and characters, dragging them and their depth
// handles (no mode on).
class RoomPlacementTool final : public RoomTool
{
public:
    using RoomTool::RoomTool;
    RoomMenu press(const RoomPointer &at, Qt::MouseButton button) override;
    void move(const RoomPointer &at, bool leftDown) override;
    RoomMenu release(Qt::MouseButton button) override;
    void cancel() override { m_held = false; }

private:
    void drag(QPoint view);

    bool m_held = false;
    QPoint m_anchor; // the pointer's last place in view pixels
    int m_startMiddleplus = 0; // a depth handle's value when it was grabbed
};

// Painting the walk map with the pen and pasting or erasing cell scripts.
class RoomWalkmapTool final : public RoomTool
{
public:
    using RoomTool::RoomTool;
    RoomMenu press(const RoomPointer &at, Qt::MouseButton button) override;
    void move(const RoomPointer &at, bool leftDown) override;
    void cancel() override { m_stroking = false; }

private:
    // What the pen does at the cell under the pointer.
    void apply();

    bool m_stroking = false;
};

// Dragging the two depth lines.
class RoomDepthTool final : public RoomTool
{
public:
    using RoomTool::RoomTool;
    RoomMenu press(const RoomPointer &at, Qt::MouseButton button) override;
    void move(const RoomPointer &at, bool leftDown) override;
    void cancel() override { m_grabbedFirst = m_grabbedSecond = false; }

private:
    // The depth row under a panel row.
    int rowAt(int panelY);

    bool m_grabbedFirst = false, m_grabbedSecond = false;
};

// Dragging the effects shapes' centres, corners and mirror lines, and the
// mirror preview on the effects page.
class RoomEffectsTool final : public RoomTool
{
public:
    using RoomTool::RoomTool;
    RoomMenu press(const RoomPointer &at, Qt::MouseButton button) override;
    void move(const RoomPointer &at, bool leftDown) override;
    void cancel() override;

    void mirrorPress(QPoint p) { m_mirrorAnchor = p; }
    // Moves the mirror's view of `shape` by a drag to `p`.
    void mirrorDrag(EffectShape &shape, QPoint p);

private:
    // The handle under the pointer: which part of which shape (1..3) and,
    // for a corner, which corner (1..4).
    struct Handle
    {
        enum Kind { None, Centre, Corner, MirrorLine };
        Kind kind = None;
        int shape = 0, corner = 0;
    };
    Handle handleAt(QPoint roomPos);
    void drag(QPoint view);

    Handle m_handle;
    bool m_held = false;
    QPoint m_anchor; // the pointer's last place in view pixels
    int m_startMiddle = 0; // the mirror line's row when it was grabbed
    QPoint m_mirrorAnchor;
};

// Drawing the inventory field with a band, moving it and resizing it by
// its handle.
class RoomItemFieldTool final : public RoomTool
{
public:
    using RoomTool::RoomTool;
    RoomMenu press(const RoomPointer &at, Qt::MouseButton button) override;
    void move(const RoomPointer &at, bool leftDown) override;
    RoomMenu release(Qt::MouseButton button) override;
    void cancel() override;

    // The band being drawn, in view pixels; valid while it would make a field.
    const TRect &band() const { return m_band; }
    bool bandValid() const { return m_bandValid; }

private:
    enum class Grab { None, Band, Field, ResizeHandle };
    // What a press at the room position takes hold of.
    Grab grabAt(QPoint roomPos);
    bool onResizeHandle(QPoint roomPos);

    Grab m_grab = Grab::None;
    QPoint m_anchor; // where the band starts, or the pointer's last place
    TRect m_band;
    bool m_bandValid = false;
};

// Dragging the camera in whole walk-map cells.
class RoomCameraTool final : public RoomTool
{
public:
    using RoomTool::RoomTool;
    RoomMenu press(const RoomPointer &at, Qt::MouseButton button) override;
    void move(const RoomPointer &at, bool leftDown) override;
    void cancel() override { m_held = false; }

private:
    bool m_held = false;
    QPoint m_anchor; // panel pixels, moved on by the cells the camera moved
};

// The minipanel beside the room view: its icons and dragging the view's
// rectangle. It is not a mode; the editor hands it the minipanel's pointer.
class RoomMinimapTool final : public RoomToolBase
{
public:
    using RoomToolBase::RoomToolBase;
    void move(QPoint p, const TRect &viewRect);
    MinimapAction press(QPoint p, Qt::MouseButton button);
    void release();
    // With the small render targets there is no full-screen icon.
    bool setLowRenderMode(bool on);

    MiniZone hot() const { return m_hot; }
    void fillInput(MinipanelInput &input) const;

private:
    bool m_lowRenderMode = false;
    MiniZone m_hot = MiniZone::None;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_dragPoint;
    QPoint m_mouse;
};

} // namespace bramblet
