#pragma once

#include "editors/core/room/minimap.h"
#include "editors/core/room/roomview.h"
#include "model/document/handover.h"
#include "model/edit/elementkinds.h"
#include "model/edit/projecttree.h"
#include "model/texts/uitextid.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace bramblet {

class ElementLifecycle;
class Messages;
class ProjectDocument;
struct ProjectChange;
struct Room;
class RoomCameraTool;
class RoomDepthTool;
class RoomEffectsTool;
class RoomItemFieldTool;
class RoomMinimapTool;
class RoomPlacementTool;
struct RoomPointer;
class RoomTool;
class RoomToolBase;
class RoomWalkmapTool;

// The pages of the room window, by index.
enum RoomPage {
    PageObject = 0,
    PageCharacter = 1,
    PageWalkmap = 2,
    PageDepth = 3,
    PageContents = 4,
    PageEffects = 5,
    PageItemField = 6,
    PageCamera = 7,
};

// A menu the window opens at the pointer.
enum class RoomMenu {
    None,
    PlacedObject,
    PlacedCharacter,
    Background,
    AddBackground,
    WalkmapPen,
    ItemField
};

// What a click on the minipanel asks the room window to do.
enum class MinimapAction { None, ChooseLight, ToggleFullscreen };

// How the effects page looks for the shape it shows.
struct EffectsPage
{
    bool typeEnabled = false;
    bool strengthEnabled = false;
    bool roomPosEnabled = false;
    bool mirrorShown = false;
    QPoint mirrorFront; // left/top of the mirrored picture
};

// The widget-free room editor: the open room, selection and hover, the
// drags, drops, keys and modes, and the two undo stacks. The room window
// forwards its input here and shows what this says; every change to the
// project goes through the document.
class RoomEditor : public QObject
{
    Q_OBJECT
public:
    RoomEditor(ProjectDocument &document, Messages &messages, QObject *parent = nullptr);
    ~RoomEditor() override;

    // --- The open room -----------------------------------------------------
    // Takes the room hand-over (not while the project is busy). Answers true
    // when it loaded or released a room.
    bool poll();
    // Carries out a request taken from the hand-over string; a name that
    // matches no room lets the room go.
    void handle(const HandoverRequest &request);
    void loadRoom(const QString &name);
    void releaseRoom();

    ProjectDocument &document() { return m_document; }
    // Changes the open room's placements from outside the editor (a
    // conversion) and tells the document, as every edit here does.
    void editOpenRoomPlacements(const std::function<void(Project &, Room &)> &change);
    // Removing and reordering placements goes through the life cycle, so
    // its listeners (the script editor's recent list) follow the slots.
    // Without one the editor uses a life cycle of its own that nobody
    // listens to.
    void setLifecycle(ElementLifecycle *lifecycle) { m_lifecycle = lifecycle; }
    int roomSlot() const { return m_roomSlot; }
    const Room *room() const;
    bool uiReady() const { return m_uiReady; }
    // The window's caption.
    QString caption() const;

    // --- View state ----------------------------------------------------------
    void setMode(RoomMode mode);
    RoomMode mode() const { return m_mode; }
    RoomPage page() const { return m_page; }
    void setPage(RoomPage page);
    void setPanelSize(QSize size);
    QSize panelSize() const { return m_panelSize; }
    QPoint scroll() const { return m_scroll; }
    void setScroll(QPoint scroll);
    const RoomElement &selected() const { return m_selected; }
    // The selection when its slot still holds what it named, else nothing.
    RoomElement validSelection() const;
    const RoomElement &hover() const { return m_hover; }
    const RoomElement &hover2() const { return m_hover2; }
    QPoint cursorRoomPos() const { return m_cursorRoomPos; }
    QPoint cursorCell() const { return m_cursorCell; }
    Qt::CursorShape cursor() const { return m_cursor; }
    bool showCorners() const { return m_showCorners; }
    // Blocked cells' colour, 0x00RRGGBB.
    quint32 walkmapColor() const { return m_walkmapColor; }
    void setWalkmapColor(quint32 rgb);
    void fillViewInput(RoomViewInput &input) const;
    void fillMinipanelInput(MinipanelInput &input) const;

    // --- Pointer and keys ----------------------------------------------------
    void mouseMove(QPoint panel, Qt::MouseButtons buttons);
    RoomMenu mouseDown(QPoint panel, Qt::MouseButton button);
    RoomMenu mouseUp(QPoint panel, Qt::MouseButton button);
    void mouseLeave();
    // The gesture under way is cut off before its button came up: another
    // button went down, a question was asked, or the window lost the focus.
    // It ends as a release ends it: what it changed is one undo step, and
    // the pointer moving on with the button held changes nothing more.
    void cutGesture();
    void doubleClick();
    // Answers true when the key was used.
    bool keyDown(int key);

    // --- Drops ---------------------------------------------------------------
    bool acceptsElementDrop(const std::optional<TreeDragElement> &element) const;
    bool acceptsMediaDrop(int mediaCategory) const;
    // Places an object or character at the panel point; answers the slot, 0
    // when nothing was placed.
    int dropElement(const TreeDragElement &element, QPoint panel);
    // An image was dropped: the window then asks where it goes.
    RoomMenu dropImage();
    void setMainImage(const QString &name);
    void setParallaxImage(const QString &name);

    // --- Menus ---------------------------------------------------------------
    void removeSelectedObject();
    void removeSelectedCharacter();
    void setSelectedToBack();
    void setSelectedToFront();
    void showSelectedInEditor();
    void removeBackground();
    void removeParallaxBackground();

    // --- Content list --------------------------------------------------------
    QStringList contentList() const;
    void selectContent(const QString &entry);

    // --- Pages ---------------------------------------------------------------
    void setObjectLocked(bool on);
    void setObjectState(int state);
    void setObjectViewStyle(ViewStyle style);
    void editSelectedScript();
    void setCharacterLocked(bool on);
    void setCharacterUnmoveable(bool on);
    void setCharacterDirection(int direction);
    void snapCharacter();
    void setDoubleWalkmap(bool on);
    void setZoomFactor(int factor);
    void setItemIconWidth(int position);
    void setItemIconHeight(int position);
    void setItemSpacing(int spacing);
    void setStartPosition();
    // The size sliders, in walk-map cells.
    void setRoomWidthCells(int cells);
    void setRoomHeightCells(int cells);
    int roomWidthCells() const;
    int roomHeightCells() const;

    // The effects page.
    int effectsShape() const { return m_fxShape; }
    void chooseEffectsShape(int shape);
    void setEffectsActive(bool on);
    void setEffectsStyle(EffectStyle style);
    void setEffectsStrength(int strength);
    void setEffectsUseRoomPos(bool on);
    void mirrorPress(QPoint p);
    void mirrorDrag(QPoint p);
    EffectsPage effectsPage() const;

    // --- Walk-map pens -------------------------------------------------------
    WalkPen penMode() const { return m_penMode; }
    int penSize() const { return m_penSize; }
    void setPen(WalkPen pen);
    void setPenSize(int size);
    QPoint copiedScriptCell() const { return m_copiedCell; }
    bool canCopyScript() const;
    bool canPasteScript() const { return m_copiedCell.x() >= 0; }
    void copyScript();
    void pasteScript();
    void eraseScript();
    void editCellScript();

    // --- Inventory field ---------------------------------------------------
    void removeItemField();

    // --- Minimap -----------------------------------------------------------
    // With the small render targets there is no full-screen view: its icon
    // is neither drawn nor hot, and a click there does nothing.
    void setLowRenderMode(bool on);
    void minimapMove(QPoint p, const TRect &viewRect);
    // Answers what the window must do.
    MinimapAction minimapDown(QPoint p, Qt::MouseButton button);
    void minimapUp();
    MiniZone minimapHot() const;
    // The colour dialog's answer for the room light (red, green, blue).
    void setLight(int red, int green, int blue);

    // --- Undo ----------------------------------------------------------------
    QUndoStack &positionUndo() { return m_positionUndo; }
    QUndoStack &walkmapUndo() { return m_walkmapUndo; }
    void undoPosition();
    void undoWalkmap();

    // The walk map's blocked flags, columns 1..192 outer, rows 1..96 inner.
    std::vector<quint8> walkmapFlags() const;
    void setWalkmapFlags(const std::vector<quint8> &flags);

signals:
    // The view, the pages or the selection changed: draw and show again.
    void stateChanged();
    void pageChanged(bramblet::RoomPage page);
    void showWindow(bramblet::EditorWindow window);
    void statusHint(const QString &text);
    // Cached pictures of rooms are dropped, so they are read again.
    void releaseRoomImages();

private:
    // The tools reach the editor through their base, which names what they
    // may use.
    friend class RoomToolBase;
    struct PendingUndo;
    class PositionCommand;
    class WalkmapCommand;

    const Project &project() const;
    int magnification() const;
    double cellSize() const;
    bool objectHit(int slot, int x, int y) const;
    QSize objectSize(const PlacedObject &o) const;
    QSize characterSize(const PlacedCharacter &c) const;
    bool holds(const RoomElement &e) const;
    RoomElement objectElement(int slot, RoomElement::Kind kind = RoomElement::Object) const;
    RoomElement characterElement(int slot) const;
    void mapPointer(QPoint panel);
    void hoverSearch(int x, int y);
    void selectElement(const RoomElement &e);
    // After every change of the project: a selection whose placement is
    // gone (or that was let go for its removal) ends as a click on empty
    // floor ends one, on the content list.
    void dropLostSelection();
    // A gesture's end, at its release or cut off: when it changed what its
    // snapshot holds, the snapshot becomes one undo step.
    void pushPending();
    // The tool of the mode that is on.
    RoomTool &activeTool();
    RoomPointer pointerAt(QPoint panel) const;
    // Lets every tool go of what it holds.
    void cancelGestures();
    // Every gesture that does not end at its button's release ends here:
    // what it changed becomes one undo step, and every tool lets go.
    void endGesture();
    // Every change of the project's data goes through one of these: they run
    // `change`, which returns whether it changed anything (one that returns
    // nothing always does), and then tell the document, so no edit can leave
    // the project unmodified. Nothing runs without an open room, or without a
    // selection of the kind a selected one needs.
    // A change that also touches the placed characters takes the project
    // beside the room: change(Project &, Room &).
    template<typename Change>
    bool editRoom(Change &&change); // change(Room &)
    template<typename Change>
    bool editPlacements(Change &&change); // change(Room &)
    template<typename Change>
    bool editSelectedObject(Change &&change); // (PlacedObject &)
    template<typename Change>
    bool editSelectedCharacter(Change &&change); // (PlacedCharacter &)
    // The script of the walk-map cell `cell`: change(WalkMap &).
    template<typename Change>
    bool editCellScript(QPoint cell, Change &&change);
    // What they share: runs `change` on `target` and, when it changed
    // anything, tells the document `notice` and the views.
    template<typename Change, typename Select>
    bool editAndTell(const ProjectChange &notice, Change &change, Select select);
    // editRoom and editPlacements, told `notice`.
    template<typename Change>
    bool editOpenRoom(const ProjectChange &notice, Change &change);
    void emitChanged() { emit stateChanged(); }
    void writeScriptHandover(const QString &key);
    void clampScroll(int divisor);
    void step(bool up);
    void moveSelectionBy(int dx, int dy);
    ElementLifecycle &lifecycle();
    void removeSelectedPlacement(RoomElement::Kind kind);
    // Moves the valid selection `sel` to `slot` of the drawing order.
    void moveSelectedTo(const RoomElement &sel, int slot);
    bool ask(UiText text, const QString &middle = {}, std::optional<UiText> tail = {});
    void resetPen();
    // Keeps the room's contents inside its size; runs inside the size edits.
    static void clampRoomContents(Project &project, Room &room);

    ProjectDocument &m_document;
    Messages &m_messages;
    ElementLifecycle *m_lifecycle = nullptr;
    std::unique_ptr<ElementLifecycle> m_ownLifecycle;
    int m_roomSlot = -1;
    bool m_uiReady = false;
    RoomMode m_mode = RoomMode::None;
    RoomPage m_page = PageContents;
    QSize m_panelSize { 640, 480 };
    QPoint m_scroll;
    RoomElement m_selected, m_hover, m_hover2;
    QPoint m_cursorRoomPos, m_cursorCell { 1, 1 };
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
    std::unique_ptr<PendingUndo> m_pending;
    // The button whose gesture is under way.
    Qt::MouseButton m_gestureButton = Qt::NoButton;
    QUndoStack m_positionUndo, m_walkmapUndo;
    WalkPen m_penMode = WalkPen::Free;
    int m_penSize = 1;
    QPoint m_copiedCell { -1, -1 };
    int m_fxShape = 1;
    bool m_showCorners = true;
    quint32 m_walkmapColor = swapRedBlue(kWalkmapSwatchDefaults[0]);
    // One tool per mode, each with its own gesture, and the minipanel's.
    std::unique_ptr<RoomPlacementTool> m_placementTool;
    std::unique_ptr<RoomWalkmapTool> m_walkmapTool;
    std::unique_ptr<RoomDepthTool> m_depthTool;
    std::unique_ptr<RoomEffectsTool> m_effectsTool;
    std::unique_ptr<RoomItemFieldTool> m_itemFieldTool;
    std::unique_ptr<RoomCameraTool> m_cameraTool;
    std::unique_ptr<RoomMinimapTool> m_minimapTool;
};

} // namespace bramblet
