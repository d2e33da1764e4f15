#pragma once

#include "model/script/suggestionkeys.h"

#include <Qsci/qsciscintilla.h>

#include <QStringList>

#include <utility>

namespace bramblet {

// The script text control: never holds a TAB (the key is swallowed and a
// paste turns each TAB into a blank), reports mouse movement for the status
// bar hint, and key and mouse releases for the context help (which keys
// pick a suggestion is decided by `SuggestionKeys`). Its own context menu
// gives way to the window's.
class ScriptEdit : public QsciScintilla
{
    Q_OBJECT

public:
    explicit ScriptEdit(QWidget *parent = nullptr);

    // The caret as the context help counts it: character offset in text(),
    // 1-based column, line (from 0) and the length of that line.
    struct Caret
    {
        int offset = 0;
        int column = 1;
        int line = 0;
        int lineLength = 0;
    };
    Caret caret() const;
    // Puts the caret at `column` (1-based, in characters) of `line`.
    void setCaret(int line, int column);
    // The lines without their line ends.
    QStringList lines() const;
    // Makes the text `text`, changing only the part that differs, as one
    // undoable step.
    void replaceTextMinimally(const QString &text);
    // Selects `length` characters from character offset `start`.
    void selectCharacters(qsizetype start, qsizetype length);
    // The selection as character offsets.
    std::pair<qsizetype, qsizetype> selectedCharacters() const;
    // The caret's pixel position in the editor.
    QPoint caretPoint() const;

signals:
    void mouseMoved();
    void keyReleased(bramblet::HelpKeyRelease release);
    void mouseReleased(Qt::MouseButton button);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override;

private:
    SuggestionKeys m_keys;

    int bytePosition(qsizetype characterOffset) const;
    qsizetype characterOffset(int bytePosition) const;
};

} // namespace bramblet
