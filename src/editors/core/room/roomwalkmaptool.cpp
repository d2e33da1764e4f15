// The room editor's walk-map mode: the pens, the blocked flags and the cell
// scripts.

#include "editors/core/room/roomtool.h"

#include "model/document/handover.h"

#include <algorithm>

namespace bramblet {

using namespace roomedit;

// --- Walk map ----------------------------------------------------------------

std::vector<quint8> RoomEditor::walkmapFlags() const
{
    // Flags run column by column: cell (x, y), both counted from 1, sits at index (x-1)*kFlagRows
    // + (y-1). With no room the vector stays all zeros, so every cell reads as free.
    std::vector<quint8> flags(size_t(kFlagColumns * kFlagRows));
    if (const Room *r = room()) {
        for (int x = 1; x <= kFlagColumns; ++x)
            for (int y = 1; y <= kFlagRows; ++y)
                flags[size_t((x - 1) * kFlagRows + y - 1)] = r->walkmap.blocked(x, y) ? 1 : 0;
    }
    return flags;
}

void RoomEditor::setWalkmapFlags(const std::vector<quint8> &flags)
{
    // A vector of any other length is ignored without an edit, so it must match the grid that
    // walkmapFlags lays out.
    if (flags.size() != size_t(kFlagColumns * kFlagRows))
        return;
    // All cells are written inside one editRoom call, whatever their number.
    editRoom([&](Room &r) {
        for (int x = 1; x <= kFlagColumns; ++x)
            for (int y = 1; y <= kFlagRows; ++y)
                r.walkmap.setBlocked(x, y, flags[size_t((x - 1) * kFlagRows + y - 1)] != 0);
    });
}

void RoomEditor::setPen(WalkPen pen)
{
    // Picking the paste pen with nothing to paste leaves the mode unchanged and emits nothing.
    if (pen == WalkPen::ScriptPaste && !canPasteScript())
        return;
    m_penMode = pen;
    // Pens that draw no cells drop the size to 1, and it stays 1 until setPenSize.
    if (!penDrawsCells(pen))
        m_penSize = 1;
    if (pen == WalkPen::ScriptErase)
        writeScriptHandover(Handovers::kFree);
    emitChanged();
}

void RoomEditor::setPenSize(int size)
{
    // Sizes are held to 1..3, the three shapes paintPen draws; for example, 5 becomes 3 and 0
    // becomes 1.
    m_penSize = std::clamp(size, 1, 3);
    emitChanged();
}

// --- The pen's gesture ---------------------------------------------------------

namespace {

// Frees or blocks the cells the pen covers at `cell`: one, a cross of five
// or a diamond of thirteen.
void paintPen(WalkMap &map, QPoint cell, WalkPen pen, int size)
{
    // Distance-one offsets, which with the centre form the cross of five.
    static const QPoint size2[] = { { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } };
    // Distance-two offsets: four straight and four diagonal, which with size2 and the centre make
    // thirteen cells.
    static const QPoint size3[] = { { 2, 0 }, { -2, 0 }, { 0, 2 },  { 0, -2 },
                                    { 1, 1 }, { 1, -1 }, { -1, 1 }, { -1, -1 } };
    std::vector<QPoint> cells { cell };
    if (size >= 2)
        for (QPoint d : size2)
            cells.push_back(cell + d);
    if (size >= 3)
        for (QPoint d : size3)
            cells.push_back(cell + d);
    const bool block = pen == WalkPen::Block;
    for (QPoint c : cells) {
        // Cells off the grid are skipped. On a grid of at least three by three, size 3 at (1, 1)
        // sets six cells.
        if (c.x() >= 1 && c.x() <= kFlagColumns && c.y() >= 1 && c.y() <= kFlagRows)
            map.setBlocked(c.x(), c.y(), block);
    }
}

} // namespace

RoomMenu RoomWalkmapTool::press(const RoomPointer &, Qt::MouseButton button)
{
    // The right button opens the pen menu and starts no stroke.
    if (button == Qt::RightButton)
        return RoomMenu::WalkmapPen;
    if (button != Qt::LeftButton)
        return RoomMenu::None;
    statusHint(UiText::AddAWalkmapscriptByUsingA);
    // move paints only after a left press has set this flag.
    m_stroking = true;
    apply();
    return RoomMenu::None;
}

void RoomWalkmapTool::move(const RoomPointer &, bool leftDown)
{
    if (leftDown && m_stroking)
        apply();
}

void RoomWalkmapTool::apply()
{
    const WalkPen pen = m_editor.penMode();
    if (pen == WalkPen::ScriptPaste) {
        m_editor.pasteScript();
    } else if (pen == WalkPen::ScriptErase) {
        m_editor.eraseScript();
    } else {
        // The whole stroke is one undo step.
        if (!undoBegun())
            beginUndo({ PendingUndo::Walkmap, {}, 0, 0, m_editor.walkmapFlags() });
        // The cell comes from the editor's cursor, not from the pointer passed to press or move.
        const QPoint cell = m_editor.cursorCell();
        editRoom([&](Room &r) { paintPen(r.walkmap, cell, pen, m_editor.penSize()); });
    }
}

bool RoomEditor::canCopyScript() const
{
    const Room *r = room();
    return r && r->walkmap.hasScript(m_cursorCell.x(), m_cursorCell.y());
}

void RoomEditor::copyScript()
{
    if (!canCopyScript())
        return;
    m_copiedCell = m_cursorCell;
    emitChanged();
}

void RoomEditor::pasteScript()
{
    const Room *r = room();
    // Nothing happens with no room, with no copy (x below 0), or with the cursor on the copied
    // cell itself.
    if (!r || m_copiedCell.x() < 0 || m_copiedCell == m_cursorCell)
        return;
    const QStringList *source = r->walkmap.script(m_copiedCell.x(), m_copiedCell.y());
    // When the copied cell has lost its script, the copy is forgotten as {-1, -1} and the change
    // is emitted.
    if (!source) {
        m_copiedCell = { -1, -1 };
        emitChanged();
        return;
    }
    // The lines are copied out before the edit, so setScript reads nothing from the map it writes
    // into.
    const QStringList lines = *source;
    editCellScript(m_cursorCell,
                   [&](WalkMap &map) { map.setScript(m_cursorCell.x(), m_cursorCell.y(), lines); });
}

void RoomEditor::eraseScript()
{
    const Room *r = room();
    const QPoint c = m_cursorCell;
    if (!r || !r->walkmap.hasScript(c.x(), c.y()))
        return;
    editCellScript(c, [&](WalkMap &map) {
        map.clearScript(c.x(), c.y());
        // Erasing the copied cell's script also forgets the copy.
        if (m_copiedCell == c)
            m_copiedCell = { -1, -1 };
    });
}

void RoomEditor::editCellScript()
{
    const Room *r = room();
    // This works only in walk-map mode with a room open.
    if (!r || m_mode != RoomMode::Walkmap)
        return;
    const QPoint c = m_cursorCell;
    const QString key = ScriptKey::walkCell(r->name, c.x(), c.y()).toString();
    // A cell without a script first gets one through setScript(x, y) with no lines given, then the
    // script window is shown.
    if (!r->walkmap.hasScript(c.x(), c.y()))
        editCellScript(c, [&](WalkMap &map) { map.setScript(c.x(), c.y()); });
    emit showWindow(EditorWindow::Script);
    writeScriptHandover(key);
}

} // namespace bramblet
