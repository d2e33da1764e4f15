#pragma once

#include "editors/core/frames/frameeditorcore.h"
#include "editors/core/renderhost.h"
#include "editors/frames/framegrids.h"
#include "model/edit/textentry.h"
#include "model/texts/uitextid.h"

#include <QWidget>
#include <memory>

class QLabel;
class QMenu;
class QSlider;
class QVBoxLayout;

namespace bramblet {

class DockedEditorWindow;
class Messages;
class ProjectDocument;
class RenderPanelWidget;
struct ProjectChange;

// What every frame editor page is built from.
struct FrameEditorEnv
{
    ProjectDocument *document = nullptr;
    RenderHost *host = nullptr;
    Messages *messages = nullptr;
    QString workDir;
    // The largest element the object and character panels show before they
    // scroll; start-up derives it from the screen and the render mode.
    QSize maxEditorSize { 1500, 700 };
    MediaDragProvider mediaDrag;
    // The main window, disabled while the script line dialog is open.
    QWidget *mainWindow = nullptr;
    // Puts a hint into the main window's status bar.
    std::function<void(const QString &)> showHint;
    // Opens the text entry dialog to rename a character's extra action,
    // with `blocked` disabled while it is open.
    std::function<void(const TextEntryRequest &, const QString &caption,
                       const QList<QWidget *> &blocked)>
        askActionName;
};

// The shared window chrome of the four frame editors: the state grid, the
// frame grid with its menu, the speed slider and caption, the render panel
// and its mouse and drops, the colour and reload buttons, the hand-over and
// the document's changes. Each editor derives and adds what is its own.
class FrameEditorPage : public QWidget, public PanelSource
{
    Q_OBJECT
public:
    FrameEditorPage(const FrameEditorEnv &env, FrameEditorKind kind, RenderPanel panel,
                    PreviewAnimation &preview, QWidget *parent = nullptr);
    ~FrameEditorPage() override;

    FrameEditorCore &core() { return *m_core; }
    // The docked window it lives in (for its title).
    void setWindow(DockedEditorWindow *window);

    // Carries out a hand-over request.
    virtual void handover(const HandoverRequest &request);
    // Rewrites the grids, slider, title and controls from the core.
    virtual void refresh();

    // PanelSource
    bool isShown() const override;
    bool isAnimated() const override;

    RenderPanelWidget *panelWidget() const { return m_panel; }

    // The settings key prefix ("Objekt", ...) and the colour key.
    virtual QString colourKey() const = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Per editor.
    virtual QString title() const = 0;
    virtual void setEditingEnabled(bool on);
    virtual void panelMousePress(QMouseEvent *event) = 0;
    virtual void panelMouseMove(QMouseEvent *event) = 0;
    virtual void panelMouseRelease(QMouseEvent *event) = 0;
    virtual bool panelAcceptsDrop(QPoint pos, const MediaDrag &drag) = 0;
    virtual void panelDrop(QPoint pos, const MediaDrag &drag) = 0;
    virtual void panelDragLeft() { }
    virtual void panelKey(QKeyEvent *) { }
    virtual void stateChanged() { }
    // The user chose another state in the state grid.
    virtual void stateSelected() { }
    // The frames shown were changed or replaced (another element or state).
    virtual void frameDataChanged() { }
    // The game font table changed (fonts added, removed or moved).
    virtual void fontsChanged() { }
    virtual void mediaDroppedOnFrame(int target, const MediaDrag &drag);
    virtual QString stateCopyQuestion(int target) const;

    // The status bar hint while the pointer is over the window.
    UiText hintText() const;

    // Shared actions.
    void chooseState(int state);
    void chooseColour();
    void reloadImages();
    void openScriptLine();
    void changed();
    // Stops the preview where edits do (object, character).

    const FrameEditorEnv m_env;
    ProjectDocument &m_document;
    RenderHost &m_host;
    RenderPanel m_panelId;
    std::unique_ptr<FrameAdapter> m_adapter;
    std::unique_ptr<FrameEditorCore> m_core;
    DockedEditorWindow *m_window = nullptr;

    QVBoxLayout *m_layout = nullptr;
    QLabel *m_stateLabel = nullptr;
    StateGrid *m_stateGrid = nullptr;
    QLabel *m_frameLabel = nullptr;
    FrameGrid *m_frameGrid = nullptr;
    QLabel *m_speedLabel = nullptr;
    QSlider *m_speed = nullptr;
    RenderPanelWidget *m_panel = nullptr;
    QMenu *m_frameMenu = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_moveAction = nullptr;
    QAction *m_removeAction = nullptr;
    QAction *m_scriptAction = nullptr;
    quint32 m_backColour = 0;
    int m_dropTarget = 0;
    QString m_awaitedName;

private:
    void onDocumentChanged(const ProjectChange &change);
    void showFrameMenu(bool dropMenu, QPoint globalPos);
    void setSliderFromState();
};

} // namespace bramblet
