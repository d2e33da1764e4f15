/*
 * Wraps a QsciScintilla text control for the script window. Key presses go first to m_keys, which
 * may consume them, while key releases, mouse moves and button releases are re-emitted as signals,
 * and the context menu is left to the window. Scintilla addresses text in UTF-8 byte positions, so
 * bytePosition and characterOffset convert between those and character offsets. The caret,
 * selection and minimal-replacement helpers are built on these two conversions.
 */
#include "editors/script/scriptedit.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace bramblet {

ScriptEdit::ScriptEdit(QWidget *parent)
    : QsciScintilla(parent)
{
    setUtf8(true);
    setEolMode(EolUnix);
    setMouseTracking(true);
    // Tracking on the viewport, where the text is drawn, lets mouseMoved fire even with no button
    // held.
    viewport()->setMouseTracking(true);
}

void ScriptEdit::keyPressEvent(QKeyEvent *event)
{
    // When m_keys takes the key, Scintilla never sees it.
    if (m_keys.press(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

void ScriptEdit::keyReleaseEvent(QKeyEvent *event)
{
    QsciScintilla::keyReleaseEvent(event);
    // The result of m_keys.release is emitted after Scintilla has processed the release;
    // auto-repeat releases are passed to it as well.
    emit keyReleased(m_keys.release(event->key(), event->modifiers(), event->isAutoRepeat()));
}

void ScriptEdit::focusOutEvent(QFocusEvent *event)
{
    // Forgets held keys when focus leaves, since their releases will go to another widget.
    m_keys.reset();
    QsciScintilla::focusOutEvent(event);
}

void ScriptEdit::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved();
    QsciScintilla::mouseMoveEvent(event);
}

void ScriptEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QsciScintilla::mouseReleaseEvent(event);
    emit mouseReleased(event->button());
}

void ScriptEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The window pops up its own menu when the right button comes up.
    event->accept();
}

QByteArray ScriptEdit::fromMimeData(const QMimeData *source, bool &rectangular) const
{
    QByteArray text = QsciScintilla::fromMimeData(source, rectangular);
    // Pasted or dropped tabs become single spaces.
    text.replace('\t', ' ');
    return text;
}

int ScriptEdit::bytePosition(qsizetype characterOffset) const
{
    // Counts characterOffset characters forward from position 0; a two-byte UTF-8 character before
    // the target makes the byte position one larger than the offset.
    return int(SendScintilla(SCI_POSITIONRELATIVE, 0L, long(characterOffset)));
}

qsizetype ScriptEdit::characterOffset(int bytePosition) const
{
    return qsizetype(SendScintilla(SCI_COUNTCHARACTERS, 0L, long(bytePosition)));
}

ScriptEdit::Caret ScriptEdit::caret() const
{
    Caret c;
    const int pos = int(SendScintilla(SCI_GETCURRENTPOS));
    c.line = int(SendScintilla(SCI_LINEFROMPOSITION, long(pos)));
    const int lineStart = int(SendScintilla(SCI_POSITIONFROMLINE, long(c.line)));
    const int lineEnd = int(SendScintilla(SCI_GETLINEENDPOSITION, long(c.line)));
    // Columns are 1-based: a caret at the start of a line has column 1.
    c.column = int(SendScintilla(SCI_COUNTCHARACTERS, long(lineStart), long(pos))) + 1;
    c.lineLength = int(SendScintilla(SCI_COUNTCHARACTERS, long(lineStart), long(lineEnd)));
    c.offset = int(characterOffset(pos));
    return c;
}

void ScriptEdit::setCaret(int line, int column)
{
    const int lineStart = int(SendScintilla(SCI_POSITIONFROMLINE, long(line)));
    const int lineEnd = int(SendScintilla(SCI_GETLINEENDPOSITION, long(line)));
    int pos = int(SendScintilla(SCI_POSITIONRELATIVE, long(lineStart), long(column - 1)));
    // Scintilla returns 0 when the move runs past the end of the document, so a column beyond the
    // last line's text goes to that line's end; the min below also keeps a column past a shorter
    // line on that line.
    if (pos == 0 && column > 1)
        pos = lineEnd;
    SendScintilla(SCI_GOTOPOS, long(std::min(pos, lineEnd)));
}

QStringList ScriptEdit::lines() const
{
    return text().split(u'\n');
}

void ScriptEdit::replaceTextMinimally(const QString &newText)
{
    const QString old = text();
    qsizetype prefix = 0;
    const qsizetype shortest = std::min(old.size(), newText.size());
    // Example: old "abcd" and new "abXd" share prefix 2 and suffix 1, so only "c" at offset 2 is
    // replaced by "X".
    while (prefix < shortest && old[prefix] == newText[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The suffix is bounded by what the prefix left over, so the two never overlap: "aa" to "aaa"
    // gives prefix 2, suffix 0 and inserts one "a".
    while (suffix < shortest - prefix
           && old[old.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
        ++suffix;
    const QByteArray replacement = newText.mid(prefix, newText.size() - prefix - suffix).toUtf8();
    SendScintilla(SCI_SETTARGETRANGE, long(bytePosition(prefix)),
                  long(bytePosition(old.size() - suffix)));
    // Only the target range is replaced, so the text outside it stays untouched in Scintilla.
    SendScintilla(SCI_REPLACETARGET, long(replacement.size()), replacement.constData());
}

void ScriptEdit::selectCharacters(qsizetype start, qsizetype length)
{
    const int from = bytePosition(start);
    const int to = bytePosition(start + length);
    SendScintilla(SCI_SETSEL, long(from), long(to));
}

std::pair<qsizetype, qsizetype> ScriptEdit::selectedCharacters() const
{
    const int from = int(SendScintilla(SCI_GETSELECTIONSTART));
    const int to = int(SendScintilla(SCI_GETSELECTIONEND));
    // Returns start and end offsets, not the start and length that selectCharacters takes.
    return { characterOffset(from), characterOffset(to) };
}

QPoint ScriptEdit::caretPoint() const
{
    const long pos = long(SendScintilla(SCI_GETCURRENTPOS));
    // Pixel coordinates of the caret within the text area.
    return QPoint(int(SendScintilla(SCI_POINTXFROMPOSITION, 0L, pos)),
                  int(SendScintilla(SCI_POINTYFROMPOSITION, 0L, pos)));
}

} // namespace bramblet
