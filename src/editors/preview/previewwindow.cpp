/*
 * Shows in a docked window what a MediaPreview decides for each request handed over from the media
 * tree. handoverRequested passes the request to the preview, then showView copies the preview's
 * view (no-object flag, picture, info text, button visibility) into child widgets that
 * placeControls positions by hand over a black content widget. If the Context gives no video
 * backend, the window creates a QtVideoBackend inside the content widget. An event filter turns
 * resizes of the content into a new layout, and clicks on the picture or the video into raising
 * the window or stopping the video.
 */
#include "previewwindow.h"

#include "model/texts/uitext.h"
#include "qtvideobackend.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <QVideoWidget>

namespace bramblet {

namespace {

// Our own play and stop pictures: a triangle and a square.
QIcon buttonIcon(bool play)
{
    // A 16x16 transparent picture with a dark grey antialiased fill: a triangle through (3,2),
    // (14,8) and (3,14) for play, or a 10x10 square at (3,3) for stop.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    if (play) {
        const QPointF tri[] = { { 3, 2 }, { 14, 8 }, { 3, 14 } };
        p.drawPolygon(tri, 3);
    } else {
        p.drawRect(QRectF(3, 3, 10, 10));
    }
    return QIcon(pm);
}

} // namespace

PreviewWindow::PreviewWindow(const DockedWindowSpec &spec, QString workDir,
                             const Context &context, QWidget *parent)
    : DockedEditorWindow(spec, std::move(workDir), parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("previewwin"));
    // Black background with white text; the minimum size keeps room for the labels and the two
    // buttons.
    m_content = new QWidget;
    m_content->setAutoFillBackground(true);
    QPalette pal = m_content->palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    m_content->setPalette(pal);
    m_content->setMinimumSize(120, 80);
    // Resizes of the content are caught so placeControls can lay out again.
    m_content->installEventFilter(this);

    m_picture = new QLabel(m_content);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setAlignment(Qt::AlignCenter);
    // Clicks on the picture are caught so they raise the window.
    m_picture->installEventFilter(this);
    m_noObject = new QLabel(uiText(UiText::NoObject), m_content);
    m_noObject->setObjectName(QStringLiteral("Label1"));
    m_noObject->setAlignment(Qt::AlignCenter);
    m_info = new QLabel(m_content);
    m_info->setObjectName(QStringLiteral("Label2"));
    m_info->setAlignment(Qt::AlignCenter);
    // A long line goes on in a second line rather than being cut off.
    m_info->setWordWrap(true);
    m_play = new QToolButton(m_content);
    m_play->setObjectName(QStringLiteral("bitbtn1"));
    m_play->setIcon(buttonIcon(true));
    m_stop = new QToolButton(m_content);
    m_stop->setObjectName(QStringLiteral("bitbtn2"));
    m_stop->setIcon(buttonIcon(false));
    // Both buttons stay hidden until a view asks for them.
    m_play->hide();
    m_stop->hide();
    connect(m_play, &QToolButton::clicked, this, &PreviewWindow::playClick);
    connect(m_stop, &QToolButton::clicked, this, &PreviewWindow::stopClick);

    VideoBackend *video = context.video;
    if (!video) {
        m_qtVideo = std::make_unique<QtVideoBackend>(m_content);
        // Clicks on the video widget are caught so that eventFilter can call videoClicked.
        m_qtVideo->widget()->installEventFilter(this);
        video = m_qtVideo.get();
    }
    // Dereferences the Context's project and messages, so both must be set; audio may stay null.
    m_preview =
        std::make_unique<MediaPreview>(*context.project, *context.messages, context.audio, video);
    setWidget(m_content);
    placeControls();
}

PreviewWindow::~PreviewWindow()
{
    // The preview stops its video before the player goes.
    m_preview.reset();
}

void PreviewWindow::handoverRequested(const HandoverRequest &request)
{
    // The media request is taken from the handovers and passed on together with the request.
    m_preview->carryOut(request, handovers().takeMediaRequest());
    showView();
}

void PreviewWindow::showView()
{
    const PreviewView &v = m_preview->view();
    m_noObject->setVisible(v.noObject);
    // The unscaled image is kept so that every resize scales it again from the full picture.
    m_image = v.picture;
    m_picture->setPixmap(m_image.isNull() ? QPixmap() : QPixmap::fromImage(m_image));
    m_info->setText(v.info);
    m_play->setVisible(v.buttons);
    m_stop->setVisible(v.buttons);
    placeControls();
    // A native video child that was just hidden leaves its last picture on
    // screen until the whole content is drawn again.
    m_content->update();
}

void PreviewWindow::placeControls()
{
    // For a 300x200 content area the video gets 300x166, which leaves 34 pixels for the buttons at
    // (4,170) and (34,170), each 26 pixels square.
    const int w = m_content->width(), h = m_content->height();
    m_noObject->setGeometry(0, 0, w, h);
    // The picture fills the window.
    m_picture->setGeometry(0, 0, w, h);
    // Keeps the aspect ratio, so a 400x200 image in a 300x200 window is shown at 300x150.
    if (!m_image.isNull())
        m_picture->setPixmap(QPixmap::fromImage(
            m_image.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    if (m_qtVideo)
        m_qtVideo->widget()->setGeometry(0, 0, w, std::max(0, h - 34));
    // At least 18 pixels high, and taller when the word-wrapped text needs it.
    m_info->setGeometry(0, 4, w, std::max(18, m_info->heightForWidth(w)));
    m_play->setGeometry(4, h - 30, 26, 26);
    m_stop->setGeometry(34, h - 30, 26, 26);
    // Raised last, so the info text and buttons stay above the picture and the video.
    m_info->raise();
    m_play->raise();
    m_stop->raise();
}

void PreviewWindow::playClick()
{
    raise();
    m_preview->play();
    // Showing the video raises its widget, so the info label is lifted back above it.
    if (m_qtVideo && m_preview->hasVideo())
        m_info->raise();
}

void PreviewWindow::stopClick()
{
    raise();
    m_preview->stop();
}

void PreviewWindow::closeEvent(QCloseEvent *event)
{
    // The preview is told first, then the base class handles the close.
    m_preview->windowClosed();
    DockedEditorWindow::closeEvent(event);
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        placeControls();
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_picture) {
            raise();
        } else if (m_qtVideo && watched == m_qtVideo->widget()) {
            // A click on the video stops it and hides it.
            raise();
            m_preview->videoClicked();
        }
    }
    // Events are always passed on to the base class, never consumed here.
    return DockedEditorWindow::eventFilter(watched, event);
}

} // namespace bramblet
