#pragma once

#include "model/data/basictypes.h"
#include "model/data/mediapool.h"
#include "model/document/handover.h"
#include "model/document/projectchange.h"

#include <QObject>
#include <QString>
#include <memory>

namespace bramblet {

struct Project;

// What the editor knows about the open project that is never saved with it.
struct SessionState
{
    // The room editor's camera rectangle (top-left, room pixels); a
    // resolution change sends it home.
    TPoint camPos;
    // The folder the project file lives in; empty until it was saved or
    // opened.
    QString projectFolder;
    // The folder the open dialogs start in.
    QString openPath;
    // A command is running (save, open, the missing files search): the
    // editors leave the project alone.
    bool projectBusy = false;
    // Save also writes the four part files beside the archive.
    bool keepPartFiles = false;
    // The next Open takes the file named on the command line.
    bool openWithoutDialog = false;
    bool skipMissingCheck = false;
    bool gameBuiltBefore = false;
    // The game program the last build wrote: an update writes there again.
    QString builtGameProgram;
    // The translation lists were brought up to date since the language
    // tool was opened.
    bool langListsFresh = false;
    // A pool changed since the media windows last read it.
    bool imagesChanged = true, soundsChanged = true, musicChanged = true, videosChanged = true;

    bool &mediaChanged(MediaKind kind);
};

// The open project: its data, the session state that is not saved, and the
// one channel through which every change is told. Windows and editors
// connect to changed() instead of polling or being called by hand; the
// modified flag is set on that path and nowhere else.
class ProjectDocument : public QObject
{
    Q_OBJECT

public:
    explicit ProjectDocument(QObject *parent = nullptr);
    // Takes over a project built elsewhere (a test fixture, a tool).
    explicit ProjectDocument(std::unique_ptr<Project> project, QObject *parent = nullptr);
    ~ProjectDocument() override;

    Project &project() { return *m_project; }
    const Project &project() const { return *m_project; }
    SessionState &session() { return m_session; }
    const SessionState &session() const { return m_session; }

    // Changed since it was last reset, opened or saved.
    bool isModified() const { return m_modified; }

    // Tells every listener about `change`. A change to the data marks the
    // project modified; a reset, open or save leaves it unmodified.
    void notify(const ProjectChange &change);
    void notify(ProjectChange::Kind kind, const QString &name = {})
    {
        notify(ProjectChange::of(kind, name));
    }

    // The hand-over strings the editor windows poll; written only here.
    void writeHandover(HandoverSlot slot, const QString &value);
    void freeHandovers();
    Handovers &handovers();

signals:
    void changed(const bramblet::ProjectChange &change);

private:
    std::unique_ptr<Project> m_project;
    SessionState m_session;
    bool m_modified = false;
};

} // namespace bramblet
