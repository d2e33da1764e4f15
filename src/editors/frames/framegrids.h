#pragma once

#include "editors/core/frames/frameeditorcore.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QDropEvent;

namespace bramblet {

// What is being dragged from the media tree, if anything: the main window
// answers for the drag's source object.
using MediaDragProvider = std::function<std::optional<MediaDrag>(const QObject *source)>;

// A one-row grid of 9-pixel frame cells showing the core's marks, the
// current frame framed. It reports clicks, double clicks, keys, drags out of
// itself and drops onto a cell; what happens is the owner's.
class FrameGrid : public QWidget
{
    Q_OBJECT
public:
    FrameGrid(FrameEditorCore &core, bool colouredMarks, QWidget *parent = nullptr);

    MediaDragProvider mediaDrag;
    // The frame a drag from this grid started at.
    int dragSourceFrame() const { return m_dragFrame; }

signals:
    void framePressed(int frame, Qt::MouseButton button, QPoint globalPos);
    void frameReleased(int frame, Qt::MouseButton button, QPoint globalPos);
    void frameDoubleClicked(int frame);
    void deletePressed();
    void frameStepped(int frame);
    void frameDropped(int target, QPoint globalPos);
    void mediaDropped(int target, const bramblet::MediaDrag &drag);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool accepts(QDropEvent *event, int target) const;
    int targetAt(QPointF pos) const;

    FrameEditorCore &m_core;
    bool m_colouredMarks;
    QPoint m_pressPos;
    bool m_pressed = false;
    int m_dragFrame = 0;
};

// A one-row grid of state labels; dragging one state onto another asks to
// copy it.
class StateGrid : public QWidget
{
    Q_OBJECT
public:
    StateGrid(FrameEditorCore &core, QStringList labels, QWidget *parent = nullptr);

signals:
    void stateChosen(int state);
    void stateDropped(int target);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int stateAt(QPointF pos) const;
    int cellWidth() const;

    FrameEditorCore &m_core;
    QStringList m_labels;
    QPoint m_pressPos;
    bool m_pressed = false;
};

} // namespace bramblet
