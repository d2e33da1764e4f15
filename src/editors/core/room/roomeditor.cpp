/*
 * Controls the room editor. It holds the open room's slot, the mode and page, the selection and
 * hover, the scroll and the walk-map pen, and turns pointer, key, drop and menu actions into edits
 * of the project document. Each pointer event is mapped to room and cell coordinates and then
 * handed to the tool of the current mode. A gesture's pending undo record becomes a command in
 * pushPending once the gesture ends. Positions and walk-map strokes have separate undo stacks, and
 * both are cleared whenever the room shown changes. Selection and hover name a placement by slot
 * and instance, and holds checks them against the project before each use.
 */
#include "editors/core/room/roomeditor.h"
#include "editors/core/room/roomeditorinternal.h"
#include "editors/core/room/roomtool.h"

#include "model/edit/lifecycle.h"

#include "base/text.h"
#include "model/data/project.h"
#include "model/document/edit.h"
#include "model/document/projectdocument.h"
#include "model/script/scriptkeys.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include <QUndoCommand>

#include <algorithm>
#include <cmath>

namespace bramblet {

using namespace roomedit;

namespace {

// The cell size of the size sliders for a game resolution, 0 for one the
// editor does not know.
int sliderCell(int resWidth)
{
    // Each known resolution maps to resWidth / 32, the same cell that the room conversion uses.
    switch (resWidth) {
    case 320:
        return 10;
    case 640:
        return 20;
    case 800:
        return 25;
    case 1024:
        return 32;
    case 1440:
        return 45;
    default:
        return 0;
    }
}

// The page that belongs to a mode; a mode without a page of its own shows
// the contents.
RoomPage pageForMode(RoomMode mode)
{
    switch (mode) {
    case RoomMode::Effects:
        return PageEffects;
    case RoomMode::Depth:
        return PageDepth;
    case RoomMode::ItemField:
        return PageItemField;
    case RoomMode::Walkmap:
        return PageWalkmap;
    case RoomMode::Camera:
        return PageCamera;
    case RoomMode::None:
        break;
    }
    return PageContents;
}

} // namespace

// One position, depth or character move. It names its placement by
// instance, so reordering or removing placements in between never restores
// values into another placement; a placement that is gone is skipped.
class RoomEditor::PositionCommand : public QUndoCommand
{
public:
    // a and b hold x and y for object and character moves, and viewpoint and middleplus for depth
    // moves.
    PositionCommand(RoomEditor &editor, PendingUndo::Kind kind, QString instance, int oldA,
                    int oldB, int newA, int newB)
        : m_editor(editor)
        , m_kind(kind)
        , m_instance(std::move(instance))
        , m_old { oldA, oldB }
        , m_new { newA, newB }
    {
    }
    void redo() override
    {
        // Pushed after the move was made.
        if (m_first) {
            m_first = false;
            return;
        }
        apply(m_new);
    }
    void undo() override { apply(m_old); }

private:
    void apply(const QPoint &v)
    {
        // Characters are looked up by instance in the project-wide list, objects in the room
        // passed in. The lambda reports false when the placement can no longer be found.
        m_editor.editPlacements([&](Project &p, Room &r) {
            if (m_kind == PendingUndo::Character) {
                PlacedCharacter *c = p.roomChars.get(p.roomChars.findFirst(m_instance));
                if (c)
                    c->position = { v.x(), v.y() };
                return c != nullptr;
            }
            PlacedObject *o = r.placedObjects.get(r.placedObjects.findFirst(m_instance));
            if (!o)
                return false;
            if (m_kind == PendingUndo::Depth) {
                o->viewpoint = v.x();
                o->middleplus = v.y();
            } else {
                o->position = { v.x(), v.y() };
            }
            return true;
        });
    }

    RoomEditor &m_editor;
    PendingUndo::Kind m_kind;
    QString m_instance;
    QPoint m_old, m_new;
    bool m_first = true;
};

// One walk-map stroke: the blocked flags before and after it.
class RoomEditor::WalkmapCommand : public QUndoCommand
{
public:
    WalkmapCommand(RoomEditor &editor, std::vector<quint8> before, std::vector<quint8> after)
        : m_editor(editor)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }
    void redo() override
    {
        if (m_first) {
            m_first = false;
            return;
        }
        // Walk-map flags are restored as a whole snapshot, not cell by cell.
        m_editor.setWalkmapFlags(m_after);
    }
    void undo() override { m_editor.setWalkmapFlags(m_before); }

private:
    RoomEditor &m_editor;
    std::vector<quint8> m_before, m_after;
    bool m_first = true;
};

RoomEditor::RoomEditor(ProjectDocument &document, Messages &messages, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_messages(messages)
    , m_placementTool(std::make_unique<RoomPlacementTool>(*this))
    , m_walkmapTool(std::make_unique<RoomWalkmapTool>(*this))
    , m_depthTool(std::make_unique<RoomDepthTool>(*this))
    , m_effectsTool(std::make_unique<RoomEffectsTool>(*this))
    , m_itemFieldTool(std::make_unique<RoomItemFieldTool>(*this))
    , m_cameraTool(std::make_unique<RoomCameraTool>(*this))
    , m_minimapTool(std::make_unique<RoomMinimapTool>(*this))
{
    // In Qt a limit of 0 means the stacks keep every step.
    m_positionUndo.setUndoLimit(0);
    m_walkmapUndo.setUndoLimit(0);
    // A placement goes by the editor's own commands and also without it (the
    // life cycle deleting its definition or its room), so the selection
    // follows the project rather than each way of removing.
    connect(&m_document, &ProjectDocument::changed, this, &RoomEditor::dropLostSelection);
}

RoomEditor::~RoomEditor() = default;

const Project &RoomEditor::project() const
{
    return m_document.project();
}

const Room *RoomEditor::room() const
{
    return project().rooms.get(m_roomSlot);
}

// A 320 wide game is shown at double size; panel pixels are divided by this factor to get room
// pixels.
int RoomEditor::magnification() const
{
    return project().resWidth == 320 ? 2 : 1;
}

double RoomEditor::cellSize() const
{
    const Room *r = room();
    // A double walk map has its own cell size, which need not be a whole number.
    return r && r->doubleWalkmap ? project().walkCellDouble : double(project().walkCell);
}

QString RoomEditor::caption() const
{
    const Room *r = room();
    return r ? uiText(UiText::RoomParen) + r->name + QLatin1Char(')') : uiText(UiText::RoomNone);
}

void RoomEditor::editOpenRoomPlacements(const std::function<void(Project &, Room &)> &change)
{
    editPlacements(change);
}

void RoomEditor::writeScriptHandover(const QString &key)
{
    m_document.writeHandover(HandoverSlot::Script, key);
}

// --- The open room -----------------------------------------------------------

bool RoomEditor::poll()
{
    // While the project is busy the request is not taken, so a later poll still finds it.
    if (m_document.session().projectBusy)
        return false;
    const HandoverRequest request = takeHandover(m_document.handovers().room);
    if (request.kind == HandoverRequest::None)
        return false;
    handle(request);
    return true;
}

void RoomEditor::handle(const HandoverRequest &request)
{
    if (request.kind == HandoverRequest::Show)
        loadRoom(request.value);
    else if (request.kind == HandoverRequest::Free)
        releaseRoom();
}

void RoomEditor::resetPen()
{
    m_copiedCell = { -1, -1 };
    if (!penDrawsCells(m_penMode))
        m_penMode = WalkPen::Free;
}

void RoomEditor::loadRoom(const QString &name)
{
    // An empty name gives slot 0. Like a name that findFirst does not find, that releases whatever
    // the editor shows.
    const int slot = name.isEmpty() ? 0 : project().rooms.findFirst(name);
    if (slot <= 0) {
        // Nothing to show: the editor lets what it shows go.
        releaseRoom();
        return;
    }
    // While this is false, setRoomWidthCells and setRoomHeightCells ignore calls and setMode
    // leaves the page alone. It is set back before the page is chosen.
    m_uiReady = false;
    // Ends any gesture on the old room first. The undo step this may push is discarded by the
    // clears that follow.
    endGesture();
    // The undo stacks belong to the room shown.
    m_positionUndo.clear();
    m_walkmapUndo.clear();
    resetPen();
    m_roomSlot = slot;
    emit releaseRoomImages();
    m_fxShape = 1;
    m_selected = {};
    m_hover = m_hover2 = {};
    m_uiReady = true;
    setPage(pageForMode(m_mode));
    const Room &r = *room();
    TPoint &cam = m_document.session().camPos;
    // Only the right and bottom are pulled in; e.g. camera x 700 in a 960 wide room of a 640 wide
    // game becomes 320.
    cam.x = std::min(cam.x, r.width - project().resWidth);
    cam.y = std::min(cam.y, r.height - project().resHeight);
    clampScroll(magnification());
    emitChanged();
}

void RoomEditor::releaseRoom()
{
    // Unlike loadRoom, the page returns to the contents first, and m_uiReady stays false until a
    // room is loaded again.
    setPage(PageContents);
    endGesture();
    m_positionUndo.clear();
    m_walkmapUndo.clear();
    resetPen();
    m_uiReady = false;
    m_roomSlot = -1;
    emit releaseRoomImages();
    m_selected = {};
    m_hover = m_hover2 = {};
    emitChanged();
}

// --- View state --------------------------------------------------------------

void RoomEditor::setPage(RoomPage page)
{
    // pageChanged is emitted only on a real change.
    if (m_page == page)
        return;
    m_page = page;
    emit pageChanged(page);
}

void RoomEditor::setMode(RoomMode mode)
{
    m_mode = mode;
    // What the pointer pointed at in the old mode means nothing in the new.
    m_hover = m_hover2 = {};
    endGesture();
    // Until a room has finished loading the page stays as it is; loadRoom then picks the page from
    // the mode.
    if (m_uiReady) {
        setPage(pageForMode(mode));
    }
    emitChanged();
}

void RoomEditor::setPanelSize(QSize size)
{
    m_panelSize = size;
    // With divisor 1, the panel size counts as room pixels.
    clampScroll(1);
    emitChanged();
}

void RoomEditor::setScroll(QPoint scroll)
{
    m_scroll = scroll;
    emitChanged();
}

// The right and bottom limits are applied first and zero last, so a room smaller than the panel
// scrolls to 0. Example: room 960 wide, panel 640, scroll 500: 960 - 500 = 460 is less than 640,
// so the scroll becomes 320.
void RoomEditor::clampScroll(int divisor)
{
    const Room *r = room();
    if (!r)
        return;
    const int pw = m_panelSize.width() / divisor, ph = m_panelSize.height() / divisor;
    if (r->width - m_scroll.x() < pw)
        m_scroll.setX(r->width - pw);
    if (r->height - m_scroll.y() < ph)
        m_scroll.setY(r->height - ph);
    m_scroll.setX(std::max(0, m_scroll.x()));
    m_scroll.setY(std::max(0, m_scroll.y()));
}

void RoomEditor::setWalkmapColor(quint32 rgb)
{
    // Only the low 24 bits, the RGB part, are kept.
    m_walkmapColor = rgb & 0xFFFFFF;
    emitChanged();
}

bool RoomEditor::holds(const RoomElement &e) const
{
    const Room *r = room();
    if (!r)
        return false;
    // An element counts only if its slot still holds a placement with the same instance name; a
    // character must also be in this room. The camera always counts, and None never does.
    switch (e.kind) {
    case RoomElement::Object:
    case RoomElement::DepthHandle: {
        const PlacedObject *o = r->placedObjects.get(e.slot);
        return o && o->instance == e.instance;
    }
    case RoomElement::Character: {
        const PlacedCharacter *c = project().roomChars.get(e.slot);
        return c && c->instance == e.instance && c->iswhere == r->name;
    }
    case RoomElement::Camera:
        return true;
    case RoomElement::None:
        break;
    }
    return false;
}

RoomElement RoomEditor::validSelection() const
{
    return holds(m_selected) ? m_selected : RoomElement {};
}

RoomElement RoomEditor::objectElement(int slot, RoomElement::Kind kind) const
{
    const Room *r = room();
    const PlacedObject *o = r ? r->placedObjects.get(slot) : nullptr;
    return o ? RoomElement { kind, slot, o->instance } : RoomElement {};
}

RoomElement RoomEditor::characterElement(int slot) const
{
    const PlacedCharacter *c = project().roomChars.get(slot);
    return c ? RoomElement { RoomElement::Character, slot, c->instance } : RoomElement {};
}

void RoomEditor::fillViewInput(RoomViewInput &in) const
{
    in.roomSlot = room() ? m_roomSlot : -1;
    in.scroll = m_scroll;
    in.mode = m_mode;
    const RoomElement sel = validSelection();
    in.selected = sel;
    // Hover is filtered the same way, so the drawing never names a placement that has gone.
    in.hover = holds(m_hover) ? m_hover : RoomElement {};
    in.hover2 = holds(m_hover2) ? m_hover2 : RoomElement {};
    in.showCorners = m_showCorners;
    in.cursorRoomPos = m_cursorRoomPos;
    in.cursorCell = m_cursorCell;
    in.copiedScriptCell = m_copiedCell;
    in.penMode = m_penMode;
    in.penSize = m_penSize;
    in.walkmapColor = m_walkmapColor;
    in.bandRect = m_itemFieldTool->band();
    in.bandValid = m_itemFieldTool->bandValid();
}

void RoomEditor::fillMinipanelInput(MinipanelInput &in) const
{
    in.roomSlot = room() ? m_roomSlot : -1;
    in.scroll = m_scroll;
    in.roomViewSize = m_panelSize;
    in.showCorners = m_showCorners;
    // The remaining minipanel fields come from the minimap tool.
    m_minimapTool->fillInput(in);
}

// --- Pointer -----------------------------------------------------------------

void RoomEditor::mapPointer(QPoint panel)
{
    const Room *r = room();
    if (!r)
        return;
    const int q = magnification();
    // Room position is panel position divided by the magnification, plus the scroll.
    const int x = panel.x() / q + m_scroll.x(), y = panel.y() / q + m_scroll.y();
    m_cursorRoomPos = { x, y };
    const double c = cellSize();
    if (c <= 0)
        return;
    // Worked out wide: a rounding that saturates must not wrap at the + 1.
    int cx = int(std::clamp(qint64(roundEven((x - c / 2) / c)) + 1, qint64(1),
                            qint64(r->doubleWalkmap ? 192 : 96)));
    int cy = int(std::clamp(qint64(roundEven((y - c / 2) / c)) + 1, qint64(1),
                            qint64(r->doubleWalkmap ? 96 : 48)));
    // The cell is then capped at the room's size in cells, e.g. 32 columns for a 640 wide room
    // with cell 20.
    if (cx > r->width / c)
        cx = roundEven(r->width / c);
    if (cy > r->height / c)
        cy = roundEven(r->height / c);
    m_cursorCell = { cx, cy };
}

QSize RoomEditor::objectSize(const PlacedObject &o) const
{
    // A placement whose definition cannot be found is measured as a placeholder square.
    const int d = findObject(project(), o.source);
    if (d < 0)
        return { kPlaceholderSize, kPlaceholderSize };
    const ObjectDefinition &def = project().objects.at(d);
    return { def.width, def.height };
}

QSize RoomEditor::characterSize(const PlacedCharacter &c) const
{
    const int d = findCharacter(project(), c.source);
    if (d < 0)
        return { kPlaceholderSize, kPlaceholderSize };
    const CharacterDefinition &def = project().characters.at(d);
    // A character's size is that of the pose for its start direction.
    const int a = characterPose(def, c.startdirection).action;
    return { def.width[a], def.height[a] };
}

bool RoomEditor::objectHit(int slot, int x, int y) const
{
    const PlacedObject *o = room()->placedObjects.get(slot);
    if (!o)
        return false;
    const QSize s = objectSize(*o);
    // x and y are room pixels relative to the scroll. The comparisons are strict, so a point on
    // the edge does not hit.
    const int px = o->position.x - m_scroll.x(), py = o->position.y - m_scroll.y();
    return px < x && x < px + s.width() && py < y && y < py + s.height();
}

void RoomEditor::hoverSearch(int x, int y)
{
    // Placements are visited in drawing order: behind objects, then each depth row with its middle
    // objects before its characters, then in-front objects. Each hit is pushed, so m_hover ends on
    // the topmost hit and m_hover2 on the one below it.
    m_hover = m_hover2 = {};
    const Room &r = *room();
    auto push = [this](const RoomElement &e) {
        m_hover2 = m_hover;
        m_hover = e;
    };
    const auto &objects = r.placedObjects;
    for (int n : objects.usedSlots()) {
        if (objects.at(n).viewstyle == ViewStyle::Behind && objectHit(n, x, y))
            push(objectElement(n));
    }
    // Characters by the row they are drawn in, each row in slot order.
    std::vector<std::vector<int>> charRows(kDepthRows + 1);
    project().roomChars.forEachUsed([&](int slot, const PlacedCharacter &c) {
        if (c.iswhere != r.name)
            return;
        const int row = characterDepthRow(project(), c);
        if (row >= 1 && row <= kDepthRows)
            charRows[size_t(row)].push_back(slot);
    });
    std::vector<std::vector<int>> objectRows(kDepthRows + 1);
    for (int n : objects.usedSlots()) {
        const PlacedObject &o = objects.at(n);
        if (o.viewstyle == ViewStyle::Middle && objectDepthRow(o) > 0)
            objectRows[size_t(objectDepthRow(o))].push_back(n);
    }
    // u is the height of one depth row in room pixels. A depth handle is a band 12 pixels high
    // centred half a row above row * u, from 2 pixels left to 10 right of the object's x; e.g. for
    // 640 wide and row 5 it spans 39 < ry < 51.
    const double u = project().resWidth / 64.0;
    const int rx = x + m_scroll.x(), ry = y + m_scroll.y();
    for (int row = 1; row <= kDepthRows; ++row) {
        for (int n : objectRows[size_t(row)]) {
            const PlacedObject &o = objects.at(n);
            if (objectHit(n, x, y))
                push(objectElement(n));
            if (row * u - u / 2 - 6 < ry && ry < row * u - u / 2 + 6 && o.position.x - 2 < rx
                && rx < o.position.x + 10)
                push(objectElement(n, RoomElement::DepthHandle));
        }
        for (int n : charRows[size_t(row)]) {
            const PlacedCharacter &c = project().roomChars.at(n);
            const QSize s = characterSize(c);
            if (c.position.x < rx && rx < c.position.x + s.width() && c.position.y < ry
                && ry < c.position.y + s.height())
                push(characterElement(n));
        }
    }
    for (int n : objects.usedSlots()) {
        if (objects.at(n).viewstyle == ViewStyle::InFront && objectHit(n, x, y))
            push(objectElement(n));
    }
}

RoomTool &RoomEditor::activeTool()
{
    switch (m_mode) {
    case RoomMode::Walkmap:
        return *m_walkmapTool;
    case RoomMode::Depth:
        return *m_depthTool;
    case RoomMode::Effects:
        return *m_effectsTool;
    case RoomMode::ItemField:
        return *m_itemFieldTool;
    case RoomMode::Camera:
        return *m_cameraTool;
    case RoomMode::None:
        break;
    }
    // Mode None, and any mode not listed, uses the placement tool.
    return *m_placementTool;
}

void RoomEditor::cancelGestures()
{
    // The minimap tool is not among these and keeps its own state.
    for (RoomTool *tool : std::initializer_list<RoomTool *> {
             m_placementTool.get(), m_walkmapTool.get(), m_depthTool.get(), m_effectsTool.get(),
             m_itemFieldTool.get(), m_cameraTool.get() })
        tool->cancel();
}

void RoomEditor::endGesture()
{
    // The pending record is pushed while the placement still holds its moved values, and only then
    // are the tools cancelled.
    pushPending();
    cancelGestures();
    m_gestureButton = Qt::NoButton;
}

void RoomEditor::cutGesture()
{
    // With neither a button gesture nor a pending record there is nothing to end, and no change is
    // signalled.
    if (m_gestureButton == Qt::NoButton && !m_pending)
        return;
    endGesture();
    emitChanged();
}

RoomPointer RoomEditor::pointerAt(QPoint panel) const
{
    // Cut, not rounded, like every position the small game halves.
    const int q = magnification();
    // Example: panel (5, 7) in a 320 wide game gives (2, 3).
    return { panel, QPoint(panel.x() / q, panel.y() / q) };
}

void RoomEditor::mouseMove(QPoint panel, Qt::MouseButtons buttons)
{
    // The walk-map and depth modes do not get this hint here; the depth tool sets its own.
    if (m_mode != RoomMode::Walkmap && m_mode != RoomMode::Depth)
        emit statusHint(uiText(UiText::RoomDragDropObjectsAndCharacters));
    mapPointer(panel);
    // Only the left button's own gesture drags: not one cut off, nor a left
    // button held down under another button's gesture.
    const bool dragging = (buttons & Qt::LeftButton) && m_gestureButton == Qt::LeftButton;
    // Without a room only the pointer mapping is skipped, and the change is still signalled.
    if (room())
        activeTool().move(pointerAt(panel), dragging);
    emitChanged();
}

void RoomEditor::selectElement(const RoomElement &e)
{
    m_selected = e;
    const Room *r = room();
    if (e.kind == RoomElement::Object) {
        setPage(PageObject);
        writeScriptHandover(ScriptKey::placedObject(r->name, e.slot).toString());
    } else if (e.kind == RoomElement::Character) {
        setPage(PageCharacter);
        writeScriptHandover(ScriptKey::placedCharacter(e.slot).toString());
    }
}

void RoomEditor::dropLostSelection()
{
    // Runs on every document change. It catches placements removed or moved by any path, including
    // the life cycle.
    if (!m_selected.isNone() && !holds(m_selected))
        m_selected = {};
    // A placement's page without its placement would show what is gone, and
    // what is typed there would be stored nowhere.
    if (m_selected.isNone() && (m_page == PageObject || m_page == PageCharacter))
        setPage(PageContents);
}

RoomMenu RoomEditor::mouseDown(QPoint panel, Qt::MouseButton button)
{
    // Another button while one is held cuts off the gesture under way.
    cutGesture();
    if (!room())
        return RoomMenu::None;
    mapPointer(panel);
    m_gestureButton = button;
    const RoomMenu menu = activeTool().press(pointerAt(panel), button);
    // A menu opened at the press takes the release: the gesture ends here.
    if (menu != RoomMenu::None)
        m_gestureButton = Qt::NoButton;
    emitChanged();
    return menu;
}

void RoomEditor::pushPending()
{
    if (!m_pending)
        return;
    // The record is cleared before any early return, so a gesture whose room or placement has gone
    // leaves no undo step.
    const PendingUndo p = *m_pending;
    m_pending.reset();
    const Room *r = room();
    if (!r)
        return;
    switch (p.kind) {
    case PendingUndo::Object:
    case PendingUndo::Depth: {
        const PlacedObject *o = r->placedObjects.get(r->placedObjects.findFirst(p.instance));
        if (!o)
            return;
        const QPoint now = p.kind == PendingUndo::Object ? QPoint(o->position.x, o->position.y)
                                                         : QPoint(o->viewpoint, o->middleplus);
        // An unchanged value pushes nothing, so a click without a drag adds no undo step.
        if (now != QPoint(p.a, p.b))
            m_positionUndo.push(
                new PositionCommand(*this, p.kind, p.instance, p.a, p.b, now.x(), now.y()));
        break;
    }
    case PendingUndo::Character: {
        const PlacedCharacter *c =
            project().roomChars.get(project().roomChars.findFirst(p.instance));
        if (c && (c->position.x != p.a || c->position.y != p.b))
            m_positionUndo.push(new PositionCommand(*this, p.kind, p.instance, p.a, p.b,
                                                    c->position.x, c->position.y));
        break;
    }
    case PendingUndo::Walkmap: {
        std::vector<quint8> now = walkmapFlags();
        if (now != p.flags)
            m_walkmapUndo.push(new WalkmapCommand(*this, p.flags, std::move(now)));
        break;
    }
    }
}

RoomMenu RoomEditor::mouseUp(QPoint panel, Qt::MouseButton button)
{
    Q_UNUSED(panel);
    // The undo step is pushed before the tool's release. Without a room the tool is only
    // cancelled.
    pushPending();
    m_gestureButton = Qt::NoButton;
    RoomTool &tool = activeTool();
    RoomMenu menu = RoomMenu::None;
    if (room())
        menu = tool.release(button);
    else
        tool.cancel();
    emitChanged();
    return menu;
}

void RoomEditor::mouseLeave()
{
    m_hover = m_hover2 = {};
    emitChanged();
}

void RoomEditor::doubleClick()
{
    // Only pens that draw cells open a cell's script.
    if (penDrawsCells(m_penMode))
        editCellScript();
}

// --- Keys --------------------------------------------------------------------

bool RoomEditor::keyDown(int key)
{
    const Room *r = room();
    if (!r)
        return false;
    // In item-field mode Delete removes the field and every other key is refused. Other modes that
    // are not None take no keys here.
    if (m_mode == RoomMode::ItemField) {
        if (key == Qt::Key_Delete) {
            removeItemField();
            return true;
        }
        return false;
    }
    if (m_mode != RoomMode::None)
        return false;
    const RoomElement sel = validSelection();
    if (sel.kind == RoomElement::Object || sel.kind == RoomElement::Character) {
        switch (key) {
        case Qt::Key_Delete:
            if (sel.kind == RoomElement::Object)
                removeSelectedObject();
            else
                removeSelectedCharacter();
            return true;
        case Qt::Key_Left:
            moveSelectionBy(-1, 0);
            return true;
        case Qt::Key_Right:
            moveSelectionBy(1, 0);
            return true;
        case Qt::Key_Up:
            moveSelectionBy(0, -1);
            return true;
        case Qt::Key_Down:
            moveSelectionBy(0, 1);
            return true;
        case Qt::Key_PageUp:
            step(true);
            return true;
        case Qt::Key_PageDown:
            step(false);
            return true;
        default:
            return false;
        }
    }
    // With no placement selected, Delete removes the main background, after asking.
    if (key == Qt::Key_Delete && !r->mainimage.isEmpty()) {
        removeBackground();
        return true;
    }
    return false;
}

void RoomEditor::moveSelectionBy(int dx, int dy)
{
    const RoomElement sel = validSelection();
    if (sel.kind != RoomElement::Object && sel.kind != RoomElement::Character)
        return;
    const bool object = sel.kind == RoomElement::Object;
    // A locked placement ignores the arrow keys.
    const bool locked = object ? room()->placedObjects.at(sel.slot).locked
                               : project().roomChars.at(sel.slot).locked;
    if (locked)
        return;
    editPlacements([&](Project &p, Room &r) {
        TPoint &pos =
            object ? r.placedObjects.at(sel.slot).position : p.roomChars.at(sel.slot).position;
        // Moves only while the position stays within 0 to 10 pixels short of the room's right or
        // bottom edge. The lambda returns false when nothing moved; e.g. x at width - 10 with dx 1
        // stays where it is.
        if ((dx < 0 && pos.x > 0) || (dx > 0 && pos.x < r.width - 10))
            pos.x += dx;
        else if ((dy < 0 && pos.y > 0) || (dy > 0 && pos.y < r.height - 10))
            pos.y += dy;
        else
            return false;
        return true;
    });
}

void RoomEditor::step(bool up)
{
    const RoomElement sel = validSelection();
    const Room &r = *room();
    const auto &objects = r.placedObjects;
    const auto &chars = project().roomChars;
    auto isChar = [&](int k) {
        const PlacedCharacter *c = chars.get(k);
        return c && c->iswhere == r.name;
    };
    auto isObj = [&](int k) {
        return objects.isUsed(k);
    };
    // Each run has its own direction: at either end of the slots a run is
    // empty ("256 up to 255"), and taking its direction from its ends would
    // walk it backwards onto the selection itself.
    struct Run
    {
        bool objects;
        int from, to; // inclusive
    };
    // Down from object 5, for example, searches objects 6 to kRoomObjects, then characters 1 to
    // kRoomChars, then objects 1 to 5. The last run ends at the selection itself, so with nothing
    // else in the room it selects itself again.
    const int n = sel.slot;
    const int dir = up ? -1 : 1;
    std::vector<Run> runs;
    if (sel.kind == RoomElement::Character) {
        if (up)
            runs = { { false, n - 1, 1 }, { true, kRoomObjects, 1 }, { false, kRoomChars, n } };
        else
            runs = { { false, n + 1, kRoomChars }, { true, 1, kRoomObjects }, { false, 1, n } };
    } else {
        if (up)
            runs = { { true, n - 1, 1 }, { false, kRoomChars, 1 }, { true, kRoomObjects, n } };
        else
            runs = { { true, n + 1, kRoomObjects }, { false, 1, kRoomChars }, { true, 1, n } };
    }
    for (const Run &run : runs) {
        // The direction comes from up, not from the run's ends, so an empty run such as 256 up to
        // 255 is skipped.
        for (int k = run.from; dir > 0 ? k <= run.to : k >= run.to; k += dir) {
            if (run.objects ? isObj(k) : isChar(k)) {
                const RoomElement e = run.objects ? objectElement(k) : characterElement(k);
                selectElement(e);
                m_hover = e;
                emitChanged();
                return;
            }
        }
    }
}

// --- Drops -------------------------------------------------------------------

bool RoomEditor::acceptsElementDrop(const std::optional<TreeDragElement> &element) const
{
    // Drops are accepted only in mode None, and only for a definition whose index is above 0.
    if (!room() || m_mode != RoomMode::None || !element)
        return false;
    if (element->kind == ElementKind::Object)
        return findObject(project(), element->name) > 0;
    if (element->kind == ElementKind::Character)
        return findCharacter(project(), element->name) > 0;
    return false;
}

bool RoomEditor::acceptsMediaDrop(int mediaCategory) const
{
    return room() && mediaCategory == 0;
}

int RoomEditor::dropElement(const TreeDragElement &element, QPoint panel)
{
    if (!acceptsElementDrop(element))
        return 0;
    const Room &r = *room();
    const Project &p = project();
    const int q = magnification();
    // The drop point is mapped like the pointer: panel divided by the magnification; the scroll is
    // added when the position is stored.
    const int x = panel.x() / q, y = panel.y() / q;
    const QString &text = element.name;
    if (element.kind == ElementKind::Object) {
        const int slot = r.placedObjects.firstFree();
        // firstFree gives 0 when every slot is used, and the drop is then refused.
        if (!slot)
            return 0;
        QString name = text;
        int b = 1;
        // With firstObjNumber even the first instance gets a number, starting at 1; e.g. "door"
        // becomes "door1", or "door2" when "door1" exists.
        if (p.gameSettings.firstObjNumber) {
            name = text + QLatin1Char('1');
            b = 2;
        }
        // Instance names are unique over every room.
        bool clash = true;
        // After each rename the whole pass starts again, since the new name may clash in a room
        // already checked. The comparison ignores case.
        while (clash) {
            clash = false;
            p.rooms.forEachUsed([&](int, const Room &other) {
                if (other.placedObjects.containsCI(name)) {
                    name = text + QString::number(b++);
                    clash = true;
                }
            });
        }
        editPlacements([&](Project &edited, Room &editedRoom) {
            PlacedObject *o = editedRoom.placedObjects.fill(slot, name);
            edited.keywordLists.addName(KwPlacedObjects, name);
            o->source = text;
            o->state = 1;
            o->viewstyle = ViewStyle::InFront;
            o->script = QStringList();
            o->position = { x + m_scroll.x(), y + m_scroll.y() };
            o->locked = false;
            const int walkCell = std::max(1, p.walkCell);
            const int yr = y + m_scroll.y();
            // The depth row is the row of the drop point, counted from 1; e.g. walk cell 20 and y
            // 45 give viewpoint 3 and middleplus 6.
            o->viewpoint = yr / walkCell < 1 ? 1 : yr / walkCell + 1;
            o->middleplus = 2 * o->viewpoint;
            m_selected = { RoomElement::Object, slot, name };
            setPage(PageObject);
            writeScriptHandover(ScriptKey::placedObject(r.name, slot).toString());
        });
        return slot;
    }
    const int slot = p.roomChars.firstFree();
    if (!slot)
        return 0;
    QString name = text;
    int b = 1;
    // A character's name is checked only against the project's placed characters, ignoring case.
    while (p.roomChars.containsCI(name))
        name = text + QString::number(b++);
    editPlacements([&](Project &edited, Room &) {
        PlacedCharacter *c = edited.roomChars.fill(slot, name);
        edited.keywordLists.addName(KwPlacedCharacters, name);
        c->source = text;
        c->startdirection = 1;
        c->script = QStringList();
        c->position = { x + m_scroll.x(), y + m_scroll.y() };
        c->iswhere = r.name;
        c->moveable = true;
        c->locked = false;
        m_selected = { RoomElement::Character, slot, name };
        writeScriptHandover(ScriptKey::placedCharacter(slot).toString());
    });
    return slot;
}

RoomMenu RoomEditor::dropImage()
{
    return room() ? RoomMenu::AddBackground : RoomMenu::None;
}

void RoomEditor::setMainImage(const QString &name)
{
    editRoom([&](Room &r) { r.mainimage = name; });
}

void RoomEditor::setParallaxImage(const QString &name)
{
    editRoom([&](Room &r) { r.paraimage = name; });
}

// --- Menus -------------------------------------------------------------------

bool RoomEditor::ask(UiText text, const QString &middle, std::optional<UiText> tail)
{
    // The question takes the pointer: whatever the button does meanwhile,
    // the gesture under way has ended.
    cutGesture();
    // With silentDelete every question counts as yes, but the gesture has still been cut.
    if (project().silentDelete)
        return true;
    const QString question = uiText(text) + middle + (tail ? uiText(*tail) : QString());
    return m_messages.question(question, uiText(UiText::Confirmation), false)
        == Messages::Answer::Yes;
}

ElementLifecycle &RoomEditor::lifecycle()
{
    // A life cycle set from outside wins. Otherwise one is made on first use and kept.
    if (m_lifecycle)
        return *m_lifecycle;
    if (!m_ownLifecycle)
        m_ownLifecycle = std::make_unique<ElementLifecycle>(m_document, m_messages);
    return *m_ownLifecycle;
}

void RoomEditor::removeSelectedObject()
{
    removeSelectedPlacement(RoomElement::Object);
}

void RoomEditor::removeSelectedCharacter()
{
    removeSelectedPlacement(RoomElement::Character);
}

void RoomEditor::removeSelectedPlacement(RoomElement::Kind kind)
{
    const RoomElement sel = validSelection();
    if (sel.kind != kind)
        return;
    const bool object = kind == RoomElement::Object;
    if (!ask(object ? UiText::DeleteTheObject : UiText::DeleteTheCharacter, sel.instance,
             UiText::FromYourRoom))
        return;
    // The script handover is freed and the selection dropped before the removal. dropLostSelection
    // then sees no selection when the document changes.
    writeScriptHandover(Handovers::kFree);
    m_selected = {};
    // The life cycle's command is the edit: it tells the document once the
    // placements are stored, and its listeners after that.
    const bool removed = object ? lifecycle().removePlacedObject(room()->name, sel.slot)
                                : lifecycle().removePlacedCharacter(sel.slot);
    if (removed)
        emitChanged();
}

void RoomEditor::setSelectedToBack()
{
    const RoomElement sel = validSelection();
    if (sel.kind != RoomElement::Object && sel.kind != RoomElement::Character)
        return;
    moveSelectedTo(sel, 1);
}

void RoomEditor::setSelectedToFront()
{
    const RoomElement sel = validSelection();
    int last = 0;
    if (sel.kind == RoomElement::Object)
        last = room()->placedObjects.highestUsed();
    else if (sel.kind == RoomElement::Character)
        last = project().roomChars.highestUsed();
    // Nothing happens when the kind has no used slot, or when the selection is neither an object
    // nor a character (last stays 0).
    if (!last || sel.slot > last)
        return;
    moveSelectedTo(sel, last);
}

void RoomEditor::moveSelectedTo(const RoomElement &sel, int slot)
{
    // The selection follows the element it named, already when the
    // listeners hear of the move.
    m_selected.slot = slot;
    const bool moved = sel.kind == RoomElement::Object
        ? lifecycle().movePlacedObject(room()->name, sel.slot, slot)
        : lifecycle().movePlacedCharacter(sel.slot, slot);
    if (moved)
        emitChanged();
}

void RoomEditor::showSelectedInEditor()
{
    const RoomElement sel = validSelection();
    if (sel.kind == RoomElement::Object) {
        m_document.writeHandover(HandoverSlot::Object, room()->placedObjects.at(sel.slot).source);
        emit showWindow(EditorWindow::Object);
    } else if (sel.kind == RoomElement::Character) {
        m_document.writeHandover(HandoverSlot::Character, project().roomChars.at(sel.slot).source);
        emit showWindow(EditorWindow::Character);
    }
}

void RoomEditor::removeBackground()
{
    const Room *r = room();
    if (!r || !ask(UiText::RemoveBackground))
        return;
    editRoom([](Room &room) { room.mainimage.clear(); });
}

void RoomEditor::removeParallaxBackground()
{
    const Room *r = room();
    if (!r || !ask(UiText::RemoveParallaxbackground))
        return;
    editRoom([](Room &room) { room.paraimage.clear(); });
}

// --- Content list ------------------------------------------------------------

QStringList RoomEditor::contentList() const
{
    QStringList list;
    const Room *r = room();
    if (!r)
        return list;
    r->placedObjects.forEachUsed(
        [&](int, const PlacedObject &o) { list << o.instance + QStringLiteral(" (obj)"); });
    project().roomChars.forEachUsed([&](int, const PlacedCharacter &c) {
        if (c.iswhere == r->name)
            list << c.instance + QStringLiteral(" (chr)");
    });
    return list;
}

void RoomEditor::selectContent(const QString &entry)
{
    const Room *r = room();
    if (!r || entry.size() < 6)
        return;
    // Entries come from contentList. Example: "door1 (obj)" is 11 long: mid(7, 3) gives "obj" and
    // left(5) gives "door1".
    const QString kind = entry.mid(entry.size() - 4, 3);
    const QString name = entry.left(entry.size() - 6);
    if (kind == QLatin1String("obj")) {
        const int n = r->placedObjects.findFirst(name);
        if (n > 0)
            selectElement(objectElement(n));
    } else if (kind == QLatin1String("chr")) {
        const int n = project().roomChars.findFirst(name);
        if (n > 0)
            selectElement(characterElement(n));
    }
    emitChanged();
}

// --- Pages -------------------------------------------------------------------

void RoomEditor::setObjectLocked(bool on)
{
    editSelectedObject([&](PlacedObject &o) { o.locked = on; });
}

void RoomEditor::setObjectState(int state)
{
    // States run from 0 to kObjStates inclusive.
    if (state < 0 || state > kObjStates)
        return;
    editSelectedObject([&](PlacedObject &o) { o.state = quint8(state); });
}

void RoomEditor::setObjectViewStyle(ViewStyle style)
{
    if (style > ViewStyle::InFront)
        return;
    editSelectedObject([&](PlacedObject &o) { o.viewstyle = style; });
}

void RoomEditor::editSelectedScript()
{
    const RoomElement sel = validSelection();
    if (sel.kind == RoomElement::Object) {
        emit showWindow(EditorWindow::Script);
        writeScriptHandover(ScriptKey::placedObject(room()->name, sel.slot).toString());
    } else if (sel.kind == RoomElement::Character) {
        emit showWindow(EditorWindow::Script);
        writeScriptHandover(ScriptKey::placedCharacter(sel.slot).toString());
    }
}

void RoomEditor::setCharacterLocked(bool on)
{
    editSelectedCharacter([&](PlacedCharacter &c) { c.locked = on; });
}

void RoomEditor::setCharacterUnmoveable(bool on)
{
    editSelectedCharacter([&](PlacedCharacter &c) { c.moveable = !on; });
}

void RoomEditor::setCharacterDirection(int direction)
{
    if (direction < 1 || direction > 4)
        return;
    editSelectedCharacter([&](PlacedCharacter &c) { c.startdirection = quint8(direction); });
}

void RoomEditor::snapCharacter()
{
    editSelectedCharacter([&](PlacedCharacter &c) {
        const int d = findCharacter(project(), c.source);
        const double e = cellSize();
        if (d < 0 || e <= 0)
            return false;
        const CharacterDefinition &def = project().characters.at(d);
        const TPoint m = def.middle[characterPose(def, c.startdirection).action];
        // Moves the character so its middle point sits at the centre of its cell. Example: cell
        // 20, middle x 15, position 100: (115 / 20) truncated is 5, so 100 + 10 = 110 and the
        // position becomes 95.
        c.position.x = roundEven(e * truncate((m.x + c.position.x) / e) + e / 2) - m.x;
        c.position.y = roundEven(e * truncate((m.y + c.position.y) / e) + e / 2) - m.y;
        return true;
    });
}

void RoomEditor::setDoubleWalkmap(bool on)
{
    editRoom([&](Room &r) { r.doubleWalkmap = on; });
}

void RoomEditor::setZoomFactor(int factor)
{
    if (factor < 1 || factor > 9)
        return;
    editRoom([&](Room &r) { r.zoomfactor = factor; });
}

void RoomEditor::setItemIconWidth(int position)
{
    // The slider position is scaled by 0.02; e.g. 50 gives 1.0.
    editRoom([&](Room &r) { r.itemwidth = position * 0.02; });
}

void RoomEditor::setItemIconHeight(int position)
{
    editRoom([&](Room &r) { r.itemheight = position * 0.02; });
}

void RoomEditor::setItemSpacing(int spacing)
{
    editRoom([&](Room &r) { r.itemspacing = spacing; });
}

void RoomEditor::setStartPosition()
{
    editRoom([&](Room &r) { r.position = m_document.session().camPos; });
}

int RoomEditor::roomWidthCells() const
{
    const Room *r = room();
    return r && project().walkCell > 0 ? r->width / project().walkCell : 0;
}

int RoomEditor::roomHeightCells() const
{
    const Room *r = room();
    // Height cells are rows of the game height divided by screenRows, not walk cells.
    const int rowHeight = project().screenRows > 0 ? project().resHeight / project().screenRows : 0;
    return r && rowHeight > 0 ? r->height / rowHeight : 0;
}

void RoomEditor::setRoomWidthCells(int cells)
{
    // Slider changes are ignored while a room is loading or none is open.
    if (!m_uiReady)
        return;
    editRoom([&](Project &p, Room &r) {
        r.width = sliderCell(p.resWidth) * cells;
        clampScroll(1);
        // The contents are clamped only after the new size and the scroll are set.
        clampRoomContents(p, r);
        r.position.x = std::max(0, std::min(r.position.x, r.width - p.viewWidth));
        r.position.y = std::min(r.position.y, r.height - p.resHeight);
        TPoint &cam = m_document.session().camPos;
        cam.x = std::max(0, std::min(cam.x, r.width - p.viewWidth));
        cam.y = std::min(cam.y, r.height - p.resHeight);
    });
}

void RoomEditor::setRoomHeightCells(int cells)
{
    if (!m_uiReady)
        return;
    editRoom([&](Project &p, Room &r) {
        r.height = sliderCell(p.resWidth) * cells;
        clampScroll(1);
        clampRoomContents(p, r);
        r.position.x = std::min(r.position.x, r.width - p.resWidth);
        r.position.y = std::min(r.position.y, r.height - p.resHeight);
        TPoint &cam = m_document.session().camPos;
        cam.x = std::min(cam.x, r.width - p.resWidth);
        cam.y = std::min(cam.y, r.height - p.resHeight);
    });
}

void RoomEditor::clampRoomContents(Project &p, Room &room)
{
    Room *r = &room;
    // Worked out wide: the positions, rows and lines come from the file and
    // may lie anywhere in int.
    const qint64 walkCell = p.walkCell;
    // Only the upper limit is applied; saturated brings the 64-bit result back into int.
    auto pullBack = [](int &value, qint64 limit) {
        value = render::saturated(std::min<qint64>(value, limit));
    };
    r->placedObjects.forEachUsed([&](int, PlacedObject &o) {
        pullBack(o.position.x, qint64(r->width) - 10);
        pullBack(o.position.y, qint64(r->height) - 10);
        // An object whose depth row lies below the room's bottom is pulled up to the last whole
        // row.
        if (walkCell > 0 && r->height < walkCell * o.viewpoint)
            o.viewpoint = int(r->height / walkCell);
    });
    r->position.x = std::max(
        0, render::saturated(std::min<qint64>(r->position.x, qint64(r->width) - p.resWidth)));
    r->position.y = std::max(
        0, render::saturated(std::min<qint64>(r->position.y, qint64(r->height) - p.resHeight)));
    p.roomChars.forEachUsed([&](int, PlacedCharacter &c) {
        if (c.iswhere != r->name)
            return;
        pullBack(c.position.x, qint64(r->width) - 10);
        pullBack(c.position.y, qint64(r->height) - 10);
    });
    // Example: height 480, walk cell 20, deepline2 24: 480 > 470, so deepline2 becomes 460 / 20 =
    // 23 and deepline1 stays above it.
    if (walkCell > 0 && r->deepline2 * walkCell > qint64(r->height) - 10) {
        r->deepline2 = int((qint64(r->height) - 20) / walkCell);
        if (r->deepline1 >= r->deepline2)
            r->deepline1 = r->deepline2 - 1;
    }
}

// --- Undo --------------------------------------------------------------------

void RoomEditor::undoPosition()
{
    // Each call undoes one step of the position stack only.
    if (!m_positionUndo.canUndo())
        return;
    m_positionUndo.undo();
    emitChanged();
}

void RoomEditor::undoWalkmap()
{
    if (!m_walkmapUndo.canUndo())
        return;
    m_walkmapUndo.undo();
    emitChanged();
}

} // namespace bramblet
