#pragma once

#include "model/data/elementkind.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <optional>

namespace bramblet {

// What changed in the open project, as the document tells its listeners.
struct ProjectChange
{
    Q_GADGET

public:
    enum Kind {
        // Changes to the project's data; each marks the project modified.
        ElementCreated, // element, name
        ElementRenamed, // element, name (the new one), oldName
        ElementsDeleted, // element, name (the first of them)
        ElementMoved, // project tree nodes moved, sorted or foldered
        PlacementsChanged, // placed objects or characters; name: the room when known
        SettingsChanged, // game setup, command settings, options
        MediaChanged, // media pools or the media tree
        ScriptChanged, // a script's lines; name: its script key
        TextsChanged, // translation lists and languages
        ElementEdited, // an element's own data (frames, sizes, options); element, name
        ProjectRenamed, // Save As gave the project a new name: name (the new one)
        FontsChanged, // the game fonts; deleting or moving one renumbers characters' fonts
        SoundPresetsChanged, // the sound effect presets; slot: the preset's when known
        // The project as a whole; each leaves it unmodified.
        ProjectReset,
        ProjectOpened,
        ProjectSaved,
        // An editor option kept with the project (silent delete, fit
        // images, backups, ...): it is no edit of the game, so the modified
        // flag stays as it was.
        EditorOptionsChanged,
        // What the editors remember of what they showed, kept in the project
        // but no edit of the game: the script window's recent scripts, their
        // top lines and the variable names it collected, and the "new" mark
        // a translation entry loses once the language tool showed it. The
        // modified flag stays as it was; listeners that redraw on any change
        // pass it by. It is still project data: the next save writes it,
        // whatever made that save happen.
        ViewStateChanged,
    };
    Q_ENUM(Kind)

    Kind kind = SettingsChanged;
    std::optional<ElementKind> element;
    QString name;
    QString oldName;
    int slot = 0;

    // True for every kind that changes saved data.
    bool changesData() const { return kind < ProjectReset; }
    // True for the kinds after which the project counts as saved.
    bool leavesUnmodified() const
    {
        return kind == ProjectReset || kind == ProjectOpened || kind == ProjectSaved;
    }

    // The kind's name as written here ("PlacementsChanged"), for reports.
    static const char *kindName(Kind kind);

    static ProjectChange of(Kind kind, const QString &name = {})
    {
        ProjectChange c;
        c.kind = kind;
        c.name = name;
        return c;
    }
    static ProjectChange ofElement(Kind kind, ElementKind element, const QString &name = {},
                                   const QString &oldName = {})
    {
        ProjectChange c;
        c.kind = kind;
        c.element = element;
        c.name = name;
        c.oldName = oldName;
        return c;
    }
};

} // namespace bramblet

Q_DECLARE_METATYPE(bramblet::ProjectChange)
