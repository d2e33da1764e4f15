/*
 * Declares two frame editor pages that use the small panel size: an item page built around an
 * ItemPanel with a script button, and a cursor page built around a CursorPanel with command,
 * right-click and wheel controls. Both derive from FrameEditorPage and override its drawing,
 * colour key, title and panel mouse and drop hooks, so the base page delivers panel input and each
 * page handles it through its own view.
 */
#pragma once

#include "editors/core/frames/smallpanels.h"
#include "editors/frames/frameeditorpage.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace bramblet {

// The item editor: one picture and a script line per frame, and a preview
// box whose size the author sets.
class ItemEditorPage : public FrameEditorPage
{
    Q_OBJECT
public:
    ItemEditorPage(const FrameEditorEnv &env, PreviewAnimation &preview, QWidget *parent = nullptr);

    // The size is the same fixed constant pair for every item, whatever the open element holds.
    QSize panelSize() const override { return {kSmallPanelWidth, kSmallPanelHeight}; }
    void draw(render::Canvas &canvas) override;
    QString colourKey() const override;
    void handover(const HandoverRequest &request) override;

    // Returned by reference, so callers change the page's own panel state and not a copy.
    ItemPanel &view() { return m_view; }
    // Asks the script editor for the item's script.
    std::function<void(const QString &scriptKey)> editScript;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    QString title() const override;
    void setEditingEnabled(bool on) override;
    void panelMousePress(QMouseEvent *event) override;
    void panelMouseMove(QMouseEvent *event) override;
    void panelMouseRelease(QMouseEvent *event) override;
    bool panelAcceptsDrop(QPoint pos, const MediaDrag &drag) override;
    void panelDrop(QPoint pos, const MediaDrag &drag) override;

private:
    // The page's panel model, which is drawn by draw() and receives the panel input handlers.
    ItemPanel m_view;
    QPushButton *m_script = nullptr;
};

// The mouse cursor editor: always the project's one cursor set.
class CursorEditorPage : public FrameEditorPage
{
    Q_OBJECT
public:
    CursorEditorPage(const FrameEditorEnv &env, PreviewAnimation &preview, QWidget *parent = nullptr);

    // Fixed like the item page's, so both pages share one panel size.
    QSize panelSize() const override { return {kSmallPanelWidth, kSmallPanelHeight}; }
    void draw(render::Canvas &canvas) override;
    QString colourKey() const override;
    void refresh() override;

    CursorPanel &view() { return m_view; }

protected:
    QString title() const override;
    QString stateCopyQuestion(int target) const override;
    void panelMousePress(QMouseEvent *event) override;
    void panelMouseMove(QMouseEvent *event) override;
    void panelMouseRelease(QMouseEvent *event) override;
    bool panelAcceptsDrop(QPoint pos, const MediaDrag &drag) override;
    void panelDrop(QPoint pos, const MediaDrag &drag) override;
    void stateChanged() override;
    void stateSelected() override;

private:
    // Refills the command list in m_command.
    void fillCommands();

    CursorPanel m_view;
    // These widget pointers stay null until the constructor creates them.
    QComboBox *m_command = nullptr;
    QLabel *m_commandLabel = nullptr;
    QComboBox *m_rightClick = nullptr;
    QCheckBox *m_wheel = nullptr;
};

} // namespace bramblet
