#pragma once

#include "model/document/handover.h"
#include "model/texts/uitextid.h"
#include "startup/startup.h"

#include <QMdiSubWindow>
#include <QRect>
#include <QTimer>

#include <functional>
#include <optional>

class QLabel;

namespace bramblet {

// What sets the seven docked editor windows apart.
struct DockedWindowSpec
{
    DockedWindow id;
    UiText captionText; // window title while it shows no element
    UiText showText; // caption of its show command while the window is hidden
    UiText hideText; // and while it is shown
    const char *keyName; // its settings keys: "<name> Top", "<name> Left", ...
    bool storesSize; // also "<name> Width" and "<name> Height"
    QRect defaultGeometry;
    std::optional<HandoverSlot> handover;
    bool pollsOnlyWhileVisible;
    // When set, the default size is that of the content, not of the frame.
    bool defaultIsContentSize = false;
    QSize minimumSize {}; // empty: no minimum of its own
};
const DockedWindowSpec &dockedWindowSpec(DockedWindow w);

// An editor window that lives in the main window's back panel. It keeps
// itself reachable after a move, remembers its place in the settings and
// polls its hand-over string.
// The editors derive from it and fill its content.
class DockedEditorWindow : public QMdiSubWindow
{
    Q_OBJECT
public:
    DockedEditorWindow(const DockedWindowSpec &spec, QString workDir, QWidget *parent = nullptr);
    ~DockedEditorWindow() override;

    const DockedWindowSpec &spec() const { return m_spec; }

    // A window shown anew is first put at its stored place.
    void setVisible(bool visible) override;

    // Set once the window is ready; only then it is kept inside the panel.
    bool created() const { return m_created; }
    void setCreated(bool on) { m_created = on; }

    // While this answers true the window does not poll (the room editor
    // waits while the project is busy).
    std::function<bool()> pollBlocked;
    // Told of every request carried out, after the window's own handling.
    std::function<void(const HandoverRequest &)> onHandover;

    // Runs one poll at once (the timer does the same every 250 ms).
    void poll();
    // The request carried out last; what the editors will show.
    const HandoverRequest &lastRequest() const { return m_last; }

    // Moves the window back so that its corner is not outside the back
    // panel and at least half of it lies inside.
    void keepInside(bool lowerBounds);

protected:
    // The editors load or release their element here.
    virtual void handoverRequested(const HandoverRequest &request);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void finishWindowMove();
    void applyStoredPlace();
    QString key(const char *what) const;

    DockedWindowSpec m_spec;
    QString m_workDir;
    QLabel *m_placeholder;
    bool m_created = false;
    // The stored place was applied since the window was last closed: a
    // window shown again without a close keeps where it stands.
    bool m_placed = false;
    QTimer m_pollTimer, m_moveEndTimer;
    HandoverRequest m_last;
};

} // namespace bramblet
