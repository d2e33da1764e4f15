/*
 * Feeds the render host three panel sources: the room view, a 256 x 256 room thumbnail and the
 * minipanel. Each source reads its input from the RoomViewPanels that owns it just before drawing.
 * The room editor writes into m_room and m_mini, then changed() or roomChanged() marks the panels
 * for drawing; the document's change signal does the same, or drops a room that is gone. The
 * minipanel draws over the thumbnail's front texture and records the view rectangle it drew, which
 * hit tests read back through viewRect(). Widget resizes and the side width decide where both
 * child panels sit.
 */
#include "roomviewpanels.h"

#include "editors/renderpanel.h"

#include "editors/core/room/roomviewcache.h"

#include <QResizeEvent>

namespace bramblet {

class RoomViewPanels::RoomSource : public PanelSource
{
public:
    explicit RoomSource(RoomViewPanels &panels)
        : m_panels(panels)
    {
    }
    bool isShown() const override
    {
        return m_panels.isVisible() && m_panels.m_roomPanel->isVisible();
    }
    QSize panelSize() const override { return m_panels.m_roomPanel->size(); }
    // The selected element's brackets pulse.
    bool isAnimated() const override
    {
        return m_panels.m_room.showCorners && m_panels.m_room.mode == RoomMode::None
            && !m_panels.m_room.selected.isNone();
    }
    // The session's camera, busy flag and the pulse are copied into the input on each draw, so the
    // editor never has to push them.
    void draw(render::Canvas &canvas) override
    {
        m_panels.m_room.viewSize = panelSize();
        m_panels.m_room.selectionPulse = m_panels.m_host.ticker().pulse.value;
        m_panels.m_room.projectBusy = m_panels.m_document.session().projectBusy;
        m_panels.m_room.cameraPos =
            QPoint(m_panels.m_document.session().camPos.x, m_panels.m_document.session().camPos.y);
        // While only the pulse moves, the targets keep the room and only the
        // brackets are drawn again.
        if (isAnimated()) {
            m_kept.draw(canvas, m_panels.project(), m_panels.m_room, m_panels.resources());
        } else {
            // Full path: the kept targets are dropped first, so a later animated frame cannot
            // reuse a room drawn from an older state. The canvas is then cleared to transparent,
            // which is why clearsItself() reports true.
            m_kept.invalidate();
            canvas.clear(0x00000000);
            renderRoom(canvas, m_panels.project(), m_panels.m_room, m_panels.resources());
        }
    }
    void invalidated() override { m_kept.invalidate(); }
    bool clearsItself() const override { return true; }
    std::optional<QRegion> lastChange() const override { return m_kept.lastChange(); }

private:
    RoomViewPanels &m_panels;
    RoomViewCache m_kept;
};

class RoomViewPanels::MinimapSource : public PanelSource
{
public:
    explicit MinimapSource(RoomViewPanels &panels)
        : m_panels(panels)
    {
    }
    bool isShown() const override { return m_panels.isVisible(); }
    QSize panelSize() const override { return { 256, 256 }; }
    void draw(render::Canvas &canvas) override
    {
        // Recording the slot drawn lets changed() skip the thumbnail while the editor stays on the
        // same room.
        m_panels.m_minimapRoom = m_panels.m_room.roomSlot;
        renderMinimap(canvas, m_panels.project(), m_panels.m_room.roomSlot, m_panels.resources());
    }

private:
    RoomViewPanels &m_panels;
};

class RoomViewPanels::MinipanelSource : public PanelSource
{
public:
    explicit MinipanelSource(RoomViewPanels &panels)
        : m_panels(panels)
    {
    }
    bool isShown() const override
    {
        return m_panels.isVisible() && m_panels.m_minipanel->isVisible();
    }
    QSize panelSize() const override { return m_panels.m_minipanel->size(); }
    void draw(render::Canvas &canvas) override
    {
        MinipanelInput &in = m_panels.m_mini;
        in.roomSlot = m_panels.m_room.roomSlot;
        in.scroll = m_panels.m_room.scroll;
        in.roomViewSize = m_panels.m_roomPanel->size();
        in.lowRenderMode = m_panels.m_host.lowRenderMode();
        in.showCorners = m_panels.m_room.showCorners;
        // The returned rectangle is kept for RoomWindow's minipanel hit tests, so it is only as
        // fresh as the last minipanel frame.
        m_panels.m_viewRect =
            drawMinipanel(canvas, m_panels.project(), in,
                          m_panels.m_host.frontTexture(RenderPanel::Minimap), m_panels.resources());
    }

private:
    RoomViewPanels &m_panels;
};

RoomViewPanels::RoomViewPanels(RenderHost &host, ProjectDocument &document, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_document(document)
    , m_roomPanel(new RenderPanelWidget(host, RenderPanel::Room, this))
    , m_minipanel(new RenderPanelWidget(host, RenderPanel::Minipanel, this))
    , m_roomSource(std::make_unique<RoomSource>(*this))
    , m_minimapSource(std::make_unique<MinimapSource>(*this))
    , m_minipanelSource(std::make_unique<MinipanelSource>(*this))
{
    // The 115 pixel height matches the strip RoomWindow leaves above its side pages.
    m_minipanel->setFixedSize(172, 115);
    m_host.setSource(RenderPanel::Room, m_roomSource.get());
    m_host.setSource(RenderPanel::Minimap, m_minimapSource.get());
    m_host.setSource(RenderPanel::Minipanel, m_minipanelSource.get());
    setMinimumSize(400, 200);
    connect(&m_document, &ProjectDocument::changed, this, &RoomViewPanels::documentChanged);
}

void RoomViewPanels::documentChanged(const ProjectChange &change)
{
    // Whatever changed may be in the picture; a room that is gone is not
    // shown any more. What another window remembers of itself is not.
    if (change.kind == ProjectChange::ViewStateChanged)
        return;
    // Checked before the kind: a deleted room falls back to no room, whatever the change was.
    if (m_room.roomSlot >= 0 && !project().rooms.get(m_room.roomSlot))
        showRoom(-1);
    else if (change.kind == ProjectChange::ProjectReset)
        showRoom(-1);
    else
        roomChanged();
}

RoomViewPanels::~RoomViewPanels()
{
    // The host holds plain pointers to the sources, which die with this object, so they are
    // unhooked before the members go.
    m_host.setSource(RenderPanel::Room, nullptr);
    m_host.setSource(RenderPanel::Minimap, nullptr);
    m_host.setSource(RenderPanel::Minipanel, nullptr);
}

DrawResources RoomViewPanels::resources() const
{
    // The second system font is optional; without it the draw resources carry a null pointer.
    return { &m_host.imageCache(), &m_host.systemFont(),
             m_host.hasSystemFont2() ? &m_host.systemFont2() : nullptr };
}

void RoomViewPanels::showRoom(int slot)
{
    // A slot the project has no room for, -1 included, becomes -1, so the input never names a
    // missing room.
    m_room.roomSlot = project().rooms.get(slot) ? slot : -1;
    m_room.scroll = QPoint();
    m_room.selected = {};
    m_room.hover = {};
    m_room.hover2 = {};
    roomChanged();
}

void RoomViewPanels::showRoomNamed(const QString &name)
{
    // Slot 0 is never shown this way: an empty name gives 0 and a non-positive lookup stays
    // non-positive, and both become -1. A lookup returning 3 shows room 3.
    const int slot = name.isEmpty() ? 0 : project().rooms.findFirst(name);
    showRoom(slot > 0 ? slot : -1);
}

void RoomViewPanels::changed()
{
    m_host.invalidate(RenderPanel::Room);
    m_host.invalidate(RenderPanel::Minipanel);
    // The editor's state names another room (or none): a new thumbnail.
    if (m_room.roomSlot != m_minimapRoom)
        m_host.invalidate(RenderPanel::Minimap);
}

void RoomViewPanels::roomChanged()
{
    m_host.invalidate(RenderPanel::Minimap);
    changed();
}

void RoomViewPanels::releaseRoomPictures()
{
    // Every picture cached under this key loads again; roomChanged() then redraws all three
    // panels, thumbnail included.
    m_host.imageCache().releaseImages(QStringLiteral("roo"));
    roomChanged();
}

void RoomViewPanels::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePanels();
}

void RoomViewPanels::placePanels()
{
    // The room view takes the window but a strip on the right for the
    // minipanel and the editor's pages; the minipanel sits in its middle.
    const int side = m_sideWidth;
    m_roomPanel->setGeometry(0, 0, std::max(1, width() - side), height());
    // The minipanel is centred in the side strip. With a 1000 pixel wide window, a 200 wide strip
    // and the 172 wide minipanel, it lands at x = 800 + 14 = 814. max() keeps it from going left
    // of 0 when the window is narrower than the strip.
    m_minipanel->move(std::max(0, width() - side + (side - m_minipanel->width()) / 2), 0);
    changed();
}

void RoomViewPanels::setSideWidth(int width)
{
    // Setting the same width again neither moves nor invalidates the panels.
    if (width == m_sideWidth)
        return;
    m_sideWidth = width;
    placePanels();
}

} // namespace bramblet
