#pragma once

#include "model/data/basictypes.h"
#include "model/data/mediapool.h"
#include "model/document/editrefusals.h"
#include "model/document/handover.h"
#include "model/document/projectchange.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace bramblet {

struct Project;
struct CopiedAction;
class ProjectDocument;
class ProjectFile;
struct ResetHooks;
struct ProjectAccessForTests;

// Runs `change` on `args` and says whether it changed anything: a change that
// returns nothing always does, one that returns bool may decline.
template<typename Change, typename... Args>
bool changeMade(Change &change, Args &&...args)
{
    if constexpr (std::is_void_v<std::invoke_result_t<Change &, Args...>>) {
        change(std::forward<Args>(args)...);
        return true;
    } else {
        return bool(change(std::forward<Args>(args)...));
    }
}

// The key to the whole project, writable, outside an edit. Only the layers
// that read, build or replace a project as a whole without a window can make
// one: the file reader and open (it reads into a project of its own and
// moves that in whole) and reset. Those two moves are the only writes made
// through it; Save's trim of media folder names and the name Save As takes
// are edits like any other. Everything else, the element life cycle, the
// package imports, merge, the game build, the script session and the
// language tool's grid included, changes the project through
// ProjectDocument::edit.
class WholeProjectKey
{
    WholeProjectKey() = default;
    friend class ProjectFile;
    friend void resetProject(ProjectDocument &document, const ResetHooks &hooks);
    friend struct ProjectAccessForTests;
};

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

    // What windows and editors read. They change it only through edit().
    const Project &project() const { return *m_project; }
    // The writable project for the holders of the key (see WholeProjectKey).
    Project &wholeProject(WholeProjectKey) { return *m_project; }
    // The frame editors' copied action. It lives with the project (a reset
    // keeps it) but is never saved, so copying an action is no edit.
    CopiedAction &actionClipboard();
    SessionState &session() { return m_session; }
    const SessionState &session() const { return m_session; }

    // Changed since it was last reset, opened or saved.
    bool isModified() const { return m_modified; }

    // An edit's change of this document is running.
    bool isChanging() const { return m_runningChange.has_value(); }
    // An edit's change of any document is running. A message box or dialog
    // shown now would run its event loop inside that change, where every
    // edit a timer makes is refused.
    static bool anyChanging() { return s_runningChanges > 0; }

    // One edit of the project: runs `change` on the writable project and,
    // when it changed anything, tells every listener `notice` — after the
    // change, so a listener already sees the new value and the new modified
    // flag. A change that returns nothing always changed something; one that
    // returns bool may decline, and then nobody is told. There is no other
    // way for a window to write the project, so an edit cannot forget to
    // tell, nor tell before it stored.
    //
    // An edit never runs inside another edit's change: its notice would
    // reach the listeners before the notice of the change around it, while
    // the project is half changed and not yet marked modified. Such an edit
    // is refused (its change does not run, the answer is false) and
    // reported under kRefusedEditsCategory; the change around it goes on.
    template<typename Change>
    bool edit(const ProjectChange &notice, Change &&change)
    {
        if (refusedInsideChange("an edit", notice))
            return false;
        bool made = false;
        {
            const RunningChange running(m_runningChange, notice.kind);
            made = changeMade(change, *m_project);
        }
        if (!made)
            return false;
        notify(notice);
        return true;
    }
    bool edit(ProjectChange::Kind kind, auto &&change)
    {
        return edit(ProjectChange::of(kind), std::forward<decltype(change)>(change));
    }

    // Tells every listener about `change`. A change to the data marks the
    // project modified; a reset, open or save leaves it unmodified. Data
    // changes are told by edit(); this is for the notices that change no
    // data of their own (open, save, reset). Inside an edit's change it is
    // refused and reported, as a nested edit is.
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
    // Marks an edit's change as running for as long as it lives, also when
    // the change leaves by an exception.
    class RunningChange
    {
    public:
        RunningChange(std::optional<ProjectChange::Kind> &running, ProjectChange::Kind kind)
            : m_running(running)
        {
            m_running = kind;
            ++s_runningChanges;
        }
        ~RunningChange()
        {
            m_running.reset();
            --s_runningChanges;
        }
        RunningChange(const RunningChange &) = delete;
        RunningChange &operator=(const RunningChange &) = delete;

    private:
        std::optional<ProjectChange::Kind> &m_running;
    };

    // True, after reporting it, when an edit's change is running: `what`
    // ("an edit" or "a notice") told as `notice` must not run inside it.
    bool refusedInsideChange(const char *what, const ProjectChange &notice) const;

    std::unique_ptr<Project> m_project;
    SessionState m_session;
    bool m_modified = false;
    // The kind of the edit whose change is running, if one is.
    std::optional<ProjectChange::Kind> m_runningChange;
    // The changes running in all documents (edits run on the GUI thread).
    static inline int s_runningChanges = 0;
};

} // namespace bramblet
