#include "fonteditor.h"

#include "base/text.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"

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
    return m_row < 0 ? nullptr : m_project.fonts.get(m_row + 1);
}

void FontEditor::select(int row)
{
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
        select(int(lines().size()) - 1);
        return true;
    });
}

bool FontEditor::removeSelected()
{
    if (m_row < 0)
        return false;
    const int number = m_row + 1;
    return editFonts([&](Project &project) {
        if (!fonttable::deleteFont(project, number))
            return false;
        const int count = project.fontCount();
        select(count < number ? count - 1 : number - 1);
        return true;
    });
}

bool FontEditor::moveSelected(fonttable::Direction direction)
{
    if (m_row < 0)
        return false;
    return editFonts([&](Project &project) {
        const int moved = fonttable::moveFont(project, m_row + 1, direction);
        if (moved == 0)
            return false;
        select(moved - 1);
        return true;
    });
}

template<typename F>
void FontEditor::change(F &&f)
{
    if (m_row < 0)
        return;
    const int number = m_row + 1;
    editFonts([&](Project &project) {
        GameFont *font = project.fonts.get(number);
        if (!font)
            return false;
        f(*font);
        return true;
    });
}

bool FontEditor::setFace(const QString &face, const QStringList &installed)
{
    if (!selectedFont() || face.trimmed().isEmpty())
        return false;
    const bool known = std::any_of(installed.begin(), installed.end(),
                                   [&](const QString &f) { return asciiEqualsCI(f, face); });
    if (!known)
        return false;
    // The name is the table's key: it changes through the table.
    return editFonts([&](Project &project) {
        project.fonts.setKey(m_row + 1, face);
        return true;
    });
}

void FontEditor::setSizeItem(int item)
{
    change([&](GameFont &f) { f.size = item + 6; });
}

void FontEditor::setSpacingItem(int item)
{
    change([&](GameFont &f) { f.spacing = item - 5; });
}

void FontEditor::setBold(bool on)
{
    change([&](GameFont &f) { f.bold = on; });
}

void FontEditor::setItalic(bool on)
{
    change([&](GameFont &f) { f.italic = on; });
}

void FontEditor::setStyle(int style)
{
    change([&](GameFont &f) { f.style = style; });
}

void FontEditor::setShadow(int shadow)
{
    change([&](GameFont &f) { f.shadow = shadow; });
}

void FontEditor::setFill(int fill)
{
    change([&](GameFont &f) { f.fill = fill; });
}

void FontEditor::setFading(int fading)
{
    change([&](GameFont &f) { f.fading = fading; });
}

void FontEditor::setCharsetItem(int item)
{
    change([&](GameFont &f) { f.charset = quint16(item); });
}

} // namespace bramblet
