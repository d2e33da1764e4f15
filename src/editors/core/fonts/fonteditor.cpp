/*
 * Font editor commands over the project's font table. Each command runs through editFonts, which
 * wraps one ProjectDocument::edit with a FontsChanged notice. The lambda given to editFonts
 * changes the project and may move m_row, and the notice's slot is filled in only after that, from
 * the row then selected. Property setters go through change, which reaches the selected font by
 * its slot number (row + 1) and reports a change only when assign stored a new value. m_project
 * refers to the document's project, so lines() and selectedFont() read the table as edits leave
 * it.
 */
#include "fonteditor.h"

#include "base/text.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "platform/fonts/fontresolver.h"

#include <algorithm>

namespace bramblet {

FontEditor::FontEditor(ProjectDocument &document)
    : m_document(document)
    , m_project(document.project())
{
}

template<typename F>
bool FontEditor::editFonts(F &&f)
{
    // The lambda below captures the notice by reference and sets its slot there.
    ProjectChange notice = ProjectChange::of(ProjectChange::FontsChanged);
    return m_document.edit(notice, [&](Project &project) {
        if (!f(project))
            return false;
        // The document reads the notice after the change, when the
        // selection already follows the font.
        notice.slot = m_row + 1;
        return true;
    });
}

const GameFont *FontEditor::selectedFont() const
{
    // List rows count from 0 and font slots from 1, so row 0 is font 1.
    return m_row < 0 ? nullptr : m_project.fonts.get(m_row + 1);
}

void FontEditor::select(int row)
{
    // The row must name a used slot. With fonts 1..3 used, row 3 asks for slot 4, which is free,
    // so the selection clears.
    m_row = row >= 0 && m_project.fonts.isUsed(row + 1) ? row : -1;
}

bool FontEditor::canAdd() const
{
    return m_project.fonts.firstFree() != 0;
}

bool FontEditor::add()
{
    return editFonts([&](Project &project) {
        if (fonttable::addFont(project) == 0)
            return false;
        // The new font is the last list line, and lines() is read after the fill, so its size
        // already counts the new font.
        select(int(lines().size()) - 1);
        return true;
    });
}

bool FontEditor::removeSelected()
{
    if (m_row < 0)
        return false;
    // The number is taken before the edit, because select inside the lambda changes m_row.
    const int number = m_row + 1;
    return editFonts([&](Project &project) {
        if (!fonttable::deleteFont(project, number))
            return false;
        const int count = project.fontCount();
        // The later fonts have moved up, so row number - 1 now holds the next font. When the
        // deleted font was the last one, the new last row is chosen, which is -1 once the table is
        // empty. Deleting font 3 of three gives count 2 and selects row 1.
        select(count < number ? count - 1 : number - 1);
        return true;
    });
}

bool FontEditor::moveSelected(fonttable::Direction direction)
{
    if (m_row < 0)
        return false;
    return editFonts([&](Project &project) {
        // moveFont gives the font's new number, or 0 when it cannot move.
        const int moved = fonttable::moveFont(project, m_row + 1, direction);
        if (moved == 0)
            return false;
        select(moved - 1);
        return true;
    });
}

namespace {

// Stores `value` unless the field holds it already; answers whether it did.
template<typename T>
bool assign(T &field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

template<typename F>
bool FontEditor::change(F &&f)
{
    if (m_row < 0)
        return false;
    const int number = m_row + 1;
    return editFonts([&](Project &project) {
        GameFont *font = project.fonts.get(number);
        // A slot no longer in use counts as no change.
        return font && f(*font);
    });
}

bool FontEditor::setFace(const QString &face, const QStringList &installed)
{
    if (!selectedFont() || face.trimmed().isEmpty())
        return false;
    // The face must match an installed name case-insensitively in ASCII, but `face` is stored as
    // given, not in the installed spelling.
    const bool known = std::any_of(installed.begin(), installed.end(),
                                   [&](const QString &f) { return asciiEqualsCI(f, face); });
    if (!known)
        return false;
    // The name is the table's key: it changes through the table.
    return editFonts([&](Project &project) {
        // This comparison is exact, so a face differing only in case is stored as a change.
        if (project.fonts.key(m_row + 1) == face)
            return false;
        project.fonts.setKey(m_row + 1, face);
        return true;
    });
}

bool FontEditor::setSizeItem(int item)
{
    // The list item is an offset from the smallest game font size.
    return change(
        [&](GameFont &f) { return assign(f.size, item + fonts::kSmallestGameFontPoints); });
}

bool FontEditor::setSpacingItem(int item)
{
    // Item 0 is spacing -5, and item 10 is spacing +5.
    return change([&](GameFont &f) { return assign(f.spacing, item - 5); });
}

bool FontEditor::setBold(bool on)
{
    return change([&](GameFont &f) { return assign(f.bold, on); });
}

bool FontEditor::setItalic(bool on)
{
    return change([&](GameFont &f) { return assign(f.italic, on); });
}

bool FontEditor::setStyle(int style)
{
    return change([&](GameFont &f) { return assign(f.style, style); });
}

bool FontEditor::setShadow(int shadow)
{
    return change([&](GameFont &f) { return assign(f.shadow, shadow); });
}

bool FontEditor::setFill(int fill)
{
    return change([&](GameFont &f) { return assign(f.fill, fill); });
}

bool FontEditor::setFading(int fading)
{
    return change([&](GameFont &f) { return assign(f.fading, fading); });
}

bool FontEditor::setCharsetItem(int item)
{
    return change([&](GameFont &f) { return assign(f.charset, quint16(item)); });
}

} // namespace bramblet
