#pragma once

#include "model/edit/lifecycle.h"
#include "model/script/scriptkeys.h"

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace bramblet {

class ProjectDocument;

struct Project;

// What the script editor window shows, kept as model state: the key of the
// script in the editor, its lines, title and top line, and the recent
// scripts. The window mirrors it and tells it every edit; every edit is
// stored into the project at once, so the project always holds what the
// editor shows.
//
// The session follows the element life cycle: before any change it stores
// what it shows; on a rename it re-keys itself, its recent list and a
// request still waiting in the hand-over string; when its element is
// deleted it lets it go without storing.
class ScriptSession : public LifecycleListener
{
public:
    enum class PollResult { Nothing, Loaded, Released };

    // `handover` is the script editor's hand-over string.
    ScriptSession(ProjectDocument &document, QString &handover);
    ~ScriptSession() override;
    ScriptSession(const ScriptSession &) = delete;
    ScriptSession &operator=(const ScriptSession &) = delete;

    // Called whenever the session changed on its own (released or re-keyed
    // by a life-cycle change), so the window can show the new state.
    void setChangedCallback(std::function<void()> callback) { m_changed = std::move(callback); }

    const Project &project() const;
    const QString &currentKey() const { return m_key; }
    bool hasScript() const { return !m_key.isEmpty(); }
    const QStringList &lines() const { return m_lines; }
    QString text() const { return m_lines.join(u'\n'); }
    const QString &title() const { return m_title; }
    // The first visible line the editor opens the loaded script at.
    int topLine() const { return m_topLine; }
    // The undo button: off after a load or release, on after the first edit.
    bool undoEnabled() const { return m_undoEnabled; }
    const QString &loadedObjectInstance() const { return m_objectInstance; }
    const QString &loadedCharacterInstance() const { return m_characterInstance; }

    // The poll of the hand-over string: loads the requested script (after
    // storing the one shown) or releases the editor on "free". A request
    // whose script does not exist is handled as "free".
    PollResult poll();

    // The editor's text changed by an edit: marks the project modified and
    // stores the lines.
    void editorChanged(const QStringList &lines);
    void editorChanged(const QString &text);
    // The editor was scrolled.
    void setTopLine(int line) { m_topLine = line; }
    // Where the window reads its first visible line when a script is
    // stored: scrolling is not reliably signalled, and loading another text
    // scrolls the editor back to the top before the new line is set.
    void setTopLineSource(std::function<int()> source) { m_topLineSource = std::move(source); }
    // Stores and lets the script go (project reset).
    void release();
    // Closing the window: stores, lets the script go and drops a request
    // still waiting.
    void close();
    // The recent scripts, most recent first.
    const RecentScript &recent(int i) const;
    // Puts a key at the top of the recent list; a key already in it keeps
    // its caption and top line.
    void addRecentScript(const QString &key, const QString &caption);
    // Drops the entries whose script no longer exists; the recent menu
    // shows what is left.
    void dropStaleRecent();
    // Asks for recent entry i (1..5).
    void chooseRecent(int i);

    // Life-cycle changes.
    void beforeElementChange() override;
    void elementRenamed(ElementKind kind, const QString &oldName, const QString &newName) override;
    void elementsDeleted(ElementKind kind, const QStringList &names) override;
    void placedObjectsChanged(const QString &room, const std::map<int, int> &renumbered) override;
    void placedCharactersChanged(const std::map<int, int> &renumbered) override;

private:
    // What writing the editor lines into a script did: `target` is false for
    // a walk-map cell without a script list, whose top line is not kept.
    struct Written
    {
        bool changed = false;
        bool target = true;
    };
    Written writeLines(Project &p, const ScriptKey &key, bool keepCellList) const;
    // Writes the editor lines into the script `key` addresses, as an edit
    // when that changes the project, and answers whether there was a
    // script to write into. `keepCellList`: an emptied cell script keeps
    // its (empty) list, as while typing.
    bool storeLines(const QString &key, bool keepCellList);
    // The editor's first visible line, into the first recent entry.
    void storeTopLine(Project &p);
    // The lines, then the top line.
    void storeEditedScript(const QString &key, bool keepCellList);
    static bool addRecent(Project &p, const QString &key, const QString &caption);
    static void removeRecent(Project &p, int i);
    // Stores the script shown, then shows the one `key` addresses; false
    // when that is not there.
    bool load(const QString &key, const ScriptKey &parsed);
    // Another editor replaced or removed the walk-map cell script shown.
    void cellScriptReplaced();
    void clearEditor();
    // Carries renumbered placements into the recent list, the hand-over and
    // the key shown. `follow` answers a key's new form, an empty string when
    // its placement went, or nothing when the key is not concerned.
    void followPlacements(const std::function<std::optional<QString>(const ScriptKey &)> &follow);
    void changed();

    ProjectDocument &m_document;
    QString &m_handover;
    std::function<void()> m_changed;
    std::function<int()> m_topLineSource;
    QString m_key;
    QStringList m_lines;
    QString m_title;
    int m_topLine = 0;
    bool m_undoEnabled = false;
    // The session's own changes are not news to it.
    bool m_notifying = false;
    QMetaObject::Connection m_documentConnection;
    QString m_objectInstance;
    QString m_characterInstance;
};

// The keywords the editor highlights: every command word in vocabulary
// order, each "if_" word followed by its "ifnot_" form.
QStringList scriptEditorKeywords();

} // namespace bramblet
