#include "widgets/dockedwindow.h"
#include "base/settingsfile.h"

#include "base/files.h"
#include "base/text.h"
#include "model/texts/uitext.h"
#include "startup/settingskeys.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>

namespace bramblet {

const DockedWindowSpec &dockedWindowSpec(DockedWindow w)
{
    static const DockedWindowSpec specs[kDockedWindows] = {
        { DockedWindow::Preview, UiText::Preview, UiText::ShowPreview, UiText::HidePreview,
          SettingsKey::dockedWindows[0], true, QRect(604, 462, 240, 180), HandoverSlot::Media,
          true },
        { DockedWindow::Item, UiText::ItemNone, UiText::ShowItemwindow, UiText::HideItemwindow,
          SettingsKey::dockedWindows[1], false, QRect(560, 10, 272, 354), HandoverSlot::Item,
          true },
        { DockedWindow::Script, UiText::ScriptNone, UiText::ShowScriptwindow,
          UiText::HideScriptwindow, SettingsKey::dockedWindows[2], true, QRect(120, 80, 454, 626),
          HandoverSlot::Script, false, true, QSize(470, 500) },
        { DockedWindow::Object, UiText::ObjectNone, UiText::ShowObjectwindow,
          UiText::HideObjectwindow, SettingsKey::dockedWindows[3], false, QRect(300, 10, 352, 434),
          HandoverSlot::Object, true },
        { DockedWindow::Character, UiText::CharacterNone, UiText::ShowCharacterwindow,
          UiText::HideCharacterwindow, SettingsKey::dockedWindows[4], false,
          QRect(300, 10, 336, 497), HandoverSlot::Character, true },
        { DockedWindow::Mouse, UiText::Mousecursor, UiText::ShowMousewindow,
          UiText::HideMousewindow, SettingsKey::dockedWindows[5], false, QRect(5, 305, 271, 431),
          std::nullopt, true },
        { DockedWindow::Room, UiText::RoomNone, UiText::ShowRoomwindow, UiText::HideRoomwindow,
          SettingsKey::dockedWindows[6], true, QRect(10, 10, 800, 560), HandoverSlot::Room, false },
    };
    return specs[int(w)];
}

DockedEditorWindow::DockedEditorWindow(const DockedWindowSpec &spec, QString workDir,
                                       QWidget *parent)
    : QMdiSubWindow(parent)
    , m_spec(spec)
    , m_workDir(std::move(workDir))
    , m_placeholder(new QLabel)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(uiText(spec.captionText));
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setMinimumSize(120, 60);
    setWidget(m_placeholder);
    if (!spec.minimumSize.isEmpty())
        setMinimumSize(spec.minimumSize);
    setMaximumSize(dockedWindowMaximumSize(spec.id, false));
    resize(spec.defaultGeometry.size());
    m_pollTimer.setInterval(250);
    connect(&m_pollTimer, &QTimer::timeout, this, &DockedEditorWindow::poll);
    if (spec.handover)
        m_pollTimer.start();
    m_moveEndTimer.setInterval(100);
    connect(&m_moveEndTimer, &QTimer::timeout, this, &DockedEditorWindow::finishWindowMove);
}

// Setting the editor's own content lets go of the placeholder without
// deleting it: it stays ours until the window goes.
DockedEditorWindow::~DockedEditorWindow()
{
    if (!m_placeholder->parent())
        delete m_placeholder;
}

QString DockedEditorWindow::key(const char *what) const
{
    return QLatin1String(m_spec.keyName) + u' ' + QLatin1String(what);
}

void DockedEditorWindow::poll()
{
    if (!m_spec.handover)
        return;
    if (m_spec.pollsOnlyWhileVisible && !isVisible())
        return;
    if (pollBlocked && pollBlocked())
        return;
    const HandoverRequest r = takeHandover(handovers().slot(*m_spec.handover));
    if (r.kind == HandoverRequest::None)
        return;
    m_last = r;
    handoverRequested(r);
}

void DockedEditorWindow::handoverRequested(const HandoverRequest &request)
{
    m_placeholder->setText(request.kind == HandoverRequest::Show ? request.value : QString());
    if (onHandover)
        onHandover(request);
}

void DockedEditorWindow::showEvent(QShowEvent *event)
{
    // Closing the frame closed its content too; showing the frame brings the
    // content back.
    if (QWidget *content = widget(); content && content->isHidden())
        content->show();
    QMdiSubWindow::showEvent(event);
}

void DockedEditorWindow::setVisible(bool visible)
{
    // Placed before it is shown, not from its show event: the back panel
    // has handled the show at the old size by then, and a window grown
    // there keeps, where it grew, what was painted before it (the title
    // bar of the window below) until something paints it again.
    if (visible && !m_placed) {
        m_placed = true;
        applyStoredPlace();
    }
    QMdiSubWindow::setVisible(visible);
}

void DockedEditorWindow::applyStoredPlace()
{
    // A window that stores its size opens at its default size until it has
    // one stored. The others keep the size they have: their editor sized
    // them for the element they show, and a reopened window shows it whole.
    QRect g(m_spec.defaultGeometry.topLeft(), size());
    if (m_spec.storesSize) {
        g.setSize(m_spec.defaultGeometry.size());
        // The frame and title bar come on top of the content's size.
        if (m_spec.defaultIsContentSize)
            g.setSize(g.size().grownBy(contentsMargins()));
    }
    DockedWindowBounds bounds;
    bounds.minimum = minimumSize();
    bounds.maximum = maximumSize();
    if (QMdiArea *area = mdiArea(); area && area->isVisible())
        bounds.backPanel = area->viewport()->size();
    setGeometry(storedDockedWindowPlace(m_workDir, m_spec.id, g, m_spec.storesSize, bounds));
}

void DockedEditorWindow::closeEvent(QCloseEvent *event)
{
    const QString file = QLatin1String(kSettingsFile);
    writeIniValue(file, m_workDir, key("Top"), intToStr(y()));
    writeIniValue(file, m_workDir, key("Left"), intToStr(x()));
    if (m_spec.storesSize) {
        writeIniValue(file, m_workDir, key("Width"), intToStr(width()));
        writeIniValue(file, m_workDir, key("Height"), intToStr(height()));
    }
    m_moveEndTimer.stop();
    // The next show is a new one: it places the window from the settings.
    m_placed = false;
    QMdiSubWindow::closeEvent(event);
}

void DockedEditorWindow::moveEvent(QMoveEvent *event)
{
    QMdiSubWindow::moveEvent(event);
    if (m_created && isVisible()) {
        raise();
        m_moveEndTimer.start();
    }
}

void DockedEditorWindow::finishWindowMove()
{
    // The drag goes on while the button is held.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
        return;
    keepInside(true);
    m_moveEndTimer.stop();
}

void DockedEditorWindow::keepInside(bool lowerBounds)
{
    QMdiArea *area = mdiArea();
    if (!area)
        return;
    const QPoint p = keepDockedWindowInside(geometry(), area->viewport()->size(), lowerBounds);
    if (p != pos())
        move(p);
}

} // namespace bramblet
