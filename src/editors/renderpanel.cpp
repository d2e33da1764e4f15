#include "renderpanel.h"

#include <QPaintEvent>
#include <QPainter>

namespace bramblet {

RenderPanelWidget::RenderPanelWidget(RenderHost &host, RenderPanel panel, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_panel(panel)
{
    // Every pixel is painted from the picture; Qt need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    m_host.setPresenter(m_panel, this);
}

RenderPanelWidget::~RenderPanelWidget()
{
    m_host.setPresenter(m_panel, nullptr);
}

void RenderPanelWidget::present(const QImage &, const render::RectF &, const render::RectF &,
                                render::Filter)
{
    // The picture is read in paintEvent from the host's front texture: no
    // copy is kept here, which would make the next frame copy the target.
    update();
}

void RenderPanelWidget::presentPart(const QImage &, const render::RectF &source,
                                    const render::RectF &dest, render::Filter,
                                    const QRegion &changed)
{
    // Only what changed is painted again, mapped onto the panel; smooth
    // scaling reaches a pixel further.
    const double sx = source.width() > 0 ? dest.width() / source.width() : 1.0;
    const double sy = source.height() > 0 ? dest.height() / source.height() : 1.0;
    QRegion shown;
    for (const QRect &r : changed) {
        const QRectF mapped(dest.left + (r.x() - source.left) * sx,
                            dest.top + (r.y() - source.top) * sy, r.width() * sx, r.height() * sy);
        shown += mapped.toAlignedRect().adjusted(-2, -2, 2, 2);
    }
    if (!shown.isEmpty())
        update(shown);
}

void RenderPanelWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage *image = m_host.pool().image(m_host.frontTexture(m_panel));
    if (!image) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    const render::RectF s = m_host.presentSource(m_panel);
    const render::RectF d = m_host.presentDest(m_panel);
    const QRectF source(s.left, s.top, s.width(), s.height());
    const QRectF dest(d.left, d.top, d.width(), d.height());
    painter.fillRect(rect(), Qt::black);
    // The targets start transparent each frame: shown over black, as the
    // panels always were.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          m_host.presentFilter(m_panel) == render::Filter::Linear
                              && source.size() != dest.size());
    painter.drawImage(dest, *image, source);
}

void RenderPanelWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_host.invalidate(m_panel);
}

} // namespace bramblet
