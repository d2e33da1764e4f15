#pragma once

#include "fonttable.h"

#include <QStringList>

namespace bramblet {

class ProjectDocument;
struct GameFont;
struct Project;

// The font editor's state over the project's font table: which list line
// is selected and what each command does to the table and the selection.
// Property changes go to the selected font and do nothing without one.
// Every change is told to the document as FontsChanged.
class FontEditor
{
public:
    explicit FontEditor(ProjectDocument &document);

    QStringList lines() const { return fonttable::listLines(m_project); }
    // -1 when no line is selected.
    int selectedRow() const { return m_row; }
    // The selected font's record, nullptr when none is selected.
    const GameFont *selectedFont() const;
    // Selects list line `row`; anything outside the list clears the
    // selection.
    void select(int row);

    bool canAdd() const;
    // Adds a font and selects it; false when all slots are used.
    bool add();
    // Deletes the selected font and selects the line after it (the last
    // line when it was the last one).
    bool removeSelected();
    // Moves the selected font one line; false at the ends or without a
    // selection.
    bool moveSelected(fonttable::Direction direction);

    // Stores a face picked from `installed`; an empty name or one that is
    // not installed is not stored. Returns whether it was stored.
    bool setFace(const QString &face, const QStringList &installed);
    // Each stores its value in the selected font and answers whether that
    // changed the font: the value the font holds already, or no selection,
    // stores and tells nothing.
    bool setSizeItem(int item); // size = item + 6
    bool setSpacingItem(int item); // spacing = item - 5
    bool setBold(bool on);
    bool setItalic(bool on);
    bool setStyle(int style);
    bool setShadow(int shadow);
    bool setFill(int fill);
    bool setFading(int fading);
    bool setCharsetItem(int item);

private:
    // One edit of the font table: `f` changes the project and may move the
    // selection; returns whether it changed anything. The notice names the
    // line selected after the change.
    template<typename F>
    bool editFonts(F &&f);
    // Changes the selected font's record; `f` answers whether it changed
    // anything. Nothing without a selection.
    template<typename F>
    bool change(F &&f);

    ProjectDocument &m_document;
    const Project &m_project;
    int m_row = -1;
};

} // namespace bramblet
