#pragma once

#include "editors/core/renderhost.h"

#include <QWidget>

namespace bramblet {

// A panel that shows the render host's front picture of one render pair. It
// paints from a plain paintEvent; the host calls present() when a new picture
// is ready, which only schedules a repaint.
class RenderPanelWidget : public QWidget, public PanelPresenter
{
    Q_OBJECT
public:
    RenderPanelWidget(RenderHost &host, RenderPanel panel, QWidget *parent = nullptr);
    ~RenderPanelWidget() override;

    void present(const QImage &image, const render::RectF &source, const render::RectF &dest,
                 render::Filter filter) override;
    void presentPart(const QImage &image, const render::RectF &source, const render::RectF &dest,
                     render::Filter filter, const QRegion &changed) override;

    RenderPanel panel() const { return m_panel; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    RenderHost &m_host;
    RenderPanel m_panel;
};

} // namespace bramblet
