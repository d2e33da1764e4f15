#pragma once

#include "editors/core/renderhost.h"
#include "editors/core/room/minimap.h"
#include "editors/core/room/roomview.h"
#include "model/document/projectdocument.h"

#include <QWidget>

namespace bramblet {

class RenderPanelWidget;

// The room window's two live panels: the room view and, beside it, the
// minipanel with the room's thumbnail. The room editor drives them through
// roomInput() and minipanelInput() and calls changed() after every change;
// the panels then draw again on the next frame.
class RoomViewPanels : public QWidget
{
    Q_OBJECT
public:
    RoomViewPanels(RenderHost &host, ProjectDocument &document, QWidget *parent = nullptr);
    ~RoomViewPanels() override;

    // Shows room `slot` (-1 for none) from its top-left corner.
    void showRoom(int slot);
    // Shows the room named `name`, or nothing when there is none.
    void showRoomNamed(const QString &name);

    RoomViewInput &roomInput() { return m_room; }
    MinipanelInput &minipanelInput() { return m_mini; }
    // The room editor's state changed (scroll, pointer, selection, mode):
    // the room view and the minipanel draw again.
    void changed();
    // The room itself changed: the thumbnail is drawn again too.
    void roomChanged();
    // Drops the cached room pictures (reload, another room, closing in low
    // render mode); both panels and the thumbnail read them anew.
    void releaseRoomPictures();

    // The strip on the right that the room view leaves for the minipanel and
    // the room editor's pages.
    void setSideWidth(int width);
    int sideWidth() const { return m_sideWidth; }

    RenderPanelWidget *roomPanel() const { return m_roomPanel; }
    RenderPanelWidget *minipanel() const { return m_minipanel; }
    // The view rectangle drawn last on the minipanel (for hit tests).
    TRect viewRect() const { return m_viewRect; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class RoomSource;
    class MinimapSource;
    class MinipanelSource;
    DrawResources resources() const;
    void placePanels();

    void documentChanged(const ProjectChange &change);

    RenderHost &m_host;
    ProjectDocument &m_document;
    const Project &project() const { return m_document.project(); }
    RoomViewInput m_room;
    MinipanelInput m_mini;
    TRect m_viewRect;
    int m_minimapRoom = -1; // the room the thumbnail was drawn of
    int m_sideWidth = 200;
    RenderPanelWidget *m_roomPanel;
    RenderPanelWidget *m_minipanel;
    std::unique_ptr<RoomSource> m_roomSource;
    std::unique_ptr<MinimapSource> m_minimapSource;
    std::unique_ptr<MinipanelSource> m_minipanelSource;
};

} // namespace bramblet
