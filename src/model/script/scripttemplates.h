#pragma once

#include "model/texts/uitextid.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <span>

namespace bramblet {

struct Project;

// One statement template of the insert menu: its caption, the text inserted
// and how many characters before the template's end the caret lands.
struct CommandTemplate
{
    const char *caption;
    const char *text;
    int caretOffset;
};

// A submenu of the insert menu; its caption is a UI text when
// `captionText` is set, else the fixed caption.
struct TemplateMenu
{
    const char *objectName;
    std::optional<UiText> captionText;
    const char *caption;
    std::span<const CommandTemplate> items;
};

// The thirteen submenus in menu order.
std::span<const TemplateMenu> templateMenus();

// The script lines with the caret placed after an insertion. Lines and
// columns as the editor counts them: line from 0, column from 1.
struct ScriptInsertion
{
    QStringList lines;
    int caretLine = 0;
    int caretColumn = 1;
};

// A statement template at the caret: on a line holding text it goes into a
// new line above, indented to the caret column; on a blank line it takes
// the line's place.
ScriptInsertion insertTemplate(const QStringList &lines, int caretLine, int caretColumn,
                               const QString &templateText, int caretOffset);

// Lines inserted above the caret line; the caret ends at the end of the
// last inserted line.
ScriptInsertion insertLinesAbove(const QStringList &lines, int caretLine,
                                 const QStringList &inserted);

// An empty block "{", blank, "}" above the caret line, indented one blank
// more than the caret; the caret goes into the block.
ScriptInsertion insertBlock(const QStringList &lines, int caretLine, int caretColumn);

// The event skeletons. `character` and `item` are the names the skeleton
// fills in; empty when the script is not that element's.
QStringList characterSkeleton(const QString &character);
QStringList itemSkeleton(const QString &item);
QStringList objectSkeleton();
QStringList roomSkeleton();
// A text-scene level with `rows` rows (1..9).
QStringList textSceneSkeleton(int rows);

// The names the character and item skeletons fill in for the script
// `scriptKey` addresses: the placed character's instance name for a placed
// character's script, the item's name for an existing item's; else "".
QString skeletonCharacterName(const Project &project, const QString &scriptKey);
QString skeletonItemName(const Project &project, const QString &scriptKey);

} // namespace bramblet
