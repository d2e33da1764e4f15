#pragma once

#include "editors/core/room/roomeditor.h"

#include <QSize>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSlider;
class QStackedWidget;
class QToolButton;

namespace bramblet {

class RenderHost;
class RoomViewPanels;

// The room editor's window content: the room view and minipanel (drawn by
// RoomViewPanels), the size sliders, the eight pages and the two undo
// buttons. It forwards every input to its RoomEditor and shows what the
// editor says.
class RoomWindow : public QWidget
{
    Q_OBJECT
public:
    RoomWindow(RenderHost &host, ProjectDocument &document, Messages &messages, QString workDir,
               QWidget *parent = nullptr);
    ~RoomWindow() override;

    RoomEditor &editor() { return m_editor; }
    RoomViewPanels *panels() const { return m_panels; }

    // What a drag onto the room view carries, found from its source widget:
    // an element of the project tree, or an image of the media tree (its
    // name). The main window fills them in.
    std::function<std::optional<TreeDragElement>(QObject *source)> elementDrag;
    std::function<std::optional<QString>(QObject *source)> imageDrag;

    // The editor's data folder, with the pictures of its buttons.
    void setPictureFolder(const QString &datfilesDir);
    // The main window's mode changed.
    void setMode(RoomMode mode);
    // Reads the swatches from the settings file, as the window is shown.
    void loadWalkmapColours();

    // For tests: the controls by name are reachable with findChild; the
    // menus the view opened last.
    QMenu *lastMenu() const { return m_lastMenu; }

signals:
    void showEditorWindow(bramblet::EditorWindow window);
    void statusHint(const QString &text);
    void captionChanged(const QString &caption);
    void fullscreenRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *makeSide();
    QWidget *makeObjectPage();
    QWidget *makeCharacterPage();
    QWidget *makeWalkmapPage();
    QWidget *makeDepthPage();
    QWidget *makeContentsPage();
    QWidget *makeEffectsPage();
    QWidget *makeItemFieldPage();
    QWidget *makeCameraPage();
    void refresh();
    void refreshPages();
    void openMenu(RoomMenu menu, QPoint globalPos);
    bool viewEvent(QEvent *event);
    bool minipanelEvent(QEvent *event);
    void chooseSwatch(int i, bool dialog);
    void syncPanels();

    RenderHost &m_host;
    ProjectDocument &m_document;
    Messages &m_messages;
    QString m_workDir;
    RoomEditor m_editor;
    RoomViewPanels *m_panels = nullptr;
    QWidget *m_side = nullptr;
    bool m_updating = false;
    QString m_mediaImage; // the image being dropped

    QSlider *m_width = nullptr, *m_height = nullptr;
    QLabel *m_widthLabel = nullptr, *m_heightLabel = nullptr;
    QStackedWidget *m_pages = nullptr;
    QToolButton *m_undo = nullptr, *m_undoWalkmap = nullptr;
    // Object page.
    QLabel *m_objName = nullptr;
    QCheckBox *m_objLocked = nullptr;
    QComboBox *m_objState = nullptr;
    QButtonGroup *m_viewStyle = nullptr;
    // Character page.
    QLabel *m_charName = nullptr;
    QCheckBox *m_charLocked = nullptr, *m_charStand = nullptr;
    QButtonGroup *m_direction = nullptr;
    // Walkmap page.
    QButtonGroup *m_pens = nullptr, *m_sizes = nullptr;
    std::array<QToolButton *, 3> m_swatches {};
    std::array<quint32, 3> m_swatchColours {}; // 0x00BBGGRR
    QCheckBox *m_doubleWalkmap = nullptr;
    // Depth page.
    QComboBox *m_zoom = nullptr;
    // Contents page.
    QListWidget *m_contents = nullptr;
    // Effects page.
    QButtonGroup *m_fxShapes = nullptr;
    QCheckBox *m_fxActive = nullptr, *m_fxRoomPos = nullptr;
    QComboBox *m_fxType = nullptr;
    QSlider *m_fxStrength = nullptr;
    QLabel *m_fxTypeLabel = nullptr, *m_fxStrengthLabel = nullptr;
    QWidget *m_mirror = nullptr;
    QLabel *m_mirrorFront = nullptr;
    // Inventory page.
    QSlider *m_invWidth = nullptr, *m_invHeight = nullptr, *m_invSpace = nullptr;

    QMenu *m_lastMenu = nullptr;
};

} // namespace bramblet
