/*
 * Colours the script for QScintilla by walking the buffer a line at a time and assigning a style
 * to each run of bytes. `styleText` moves back to the line start, picks up the comment state of
 * the line before, and hands each line to `styleLine`, which splits it into comments, quoted text,
 * numbers, words and single-byte symbols. Whether a comment is still open at a line's end is kept
 * in Scintilla's per-line state (1 open, 0 closed), so restyling can start at any line. Keywords
 * are stored lower-cased so the match ignores ASCII case.
 */
#include "editors/script/scriptlexer.h"

#include "model/edit/scriptsession.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>
#include <QFontDatabase>

namespace bramblet {

namespace {

bool isWordStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as letters, so the bytes of a UTF-8 letter stay inside one word
    // instead of becoming symbols.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || u >= 0x80;
}

bool isWordChar(char c)
{
    return isWordStart(c) || (c >= '0' && c <= '9');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

QByteArray asciiLowerBytes(QByteArray b)
{
    // Only A to Z are lowered; other bytes, including UTF-8 ones, pass unchanged, so non-ASCII
    // case still matters.
    for (char &c : b) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return b;
}

} // namespace

ScriptLexer::ScriptLexer(QObject *parent)
    : QsciLexerCustom(parent)
{
    // Starts with the editor's keyword list; `setKeywords` can replace it later.
    setKeywords(scriptEditorKeywords());
}

const char *ScriptLexer::language() const
{
    return "Script";
}

QString ScriptLexer::description(int style) const
{
    switch (style) {
    case Default:
        return QStringLiteral("Default");
    case Comment:
        return QStringLiteral("Comment");
    case Keyword:
        return QStringLiteral("Command");
    case String:
        return QStringLiteral("Text");
    case Number:
        return QStringLiteral("Number");
    case Symbol:
        return QStringLiteral("Symbol");
    case Identifier:
        return QStringLiteral("Identifier");
    default:
        return QString();
    }
}

QColor ScriptLexer::defaultColor(int style) const
{
    switch (style) {
    case Comment:
        return QColor(0x80, 0x80, 0x80);
    case Keyword:
        return QColor(0x00, 0x00, 0xC0);
    case String:
        return QColor(0xA0, 0x20, 0x20);
    case Number:
        return QColor(0x00, 0x80, 0x80);
    case Symbol:
        return QColor(0x40, 0x40, 0x40);
    default:
        return QColor(0, 0, 0);
    }
}

QFont ScriptLexer::defaultFont(int style) const
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (style == Keyword)
        f.setBold(true);
    if (style == Comment)
        f.setItalic(true);
    return f;
}

void ScriptLexer::setKeywords(const QStringList &words)
{
    // The set is replaced, not extended.
    m_keywords.clear();
    for (const QString &w : words)
        m_keywords.insert(asciiLowerBytes(w.toUtf8()));
}

bool ScriptLexer::isKeyword(const QByteArray &word) const
{
    return m_keywords.contains(asciiLowerBytes(word));
}

bool ScriptLexer::styleLine(const QByteArray &line, bool inComment)
{
    const int n = int(line.size());
    int p = 0;
    while (p < n) {
        if (inComment) {
            // Inside an open comment, the style runs up to and including "*)", or to the line's
            // end when there is none.
            const int close = int(line.indexOf("*)", p));
            const int stop = close < 0 ? n : close + 2;
            setStyling(stop - p, Comment);
            p = stop;
            inComment = close < 0;
            continue;
        }
        const char c = line.at(p);
        // A "(" opens a comment only when a "*" follows it; on its own it falls through to the
        // symbol case.
        if (c == '(' && p + 1 < n && line.at(p + 1) == '*') {
            // The search for the close starts after "(*", so "(*)" does not close itself: from
            // offset 2 no "*)" is found and the comment stays open.
            const int close = int(line.indexOf("*)", p + 2));
            const int stop = close < 0 ? n : close + 2;
            setStyling(stop - p, Comment);
            p = stop;
            inComment = close < 0;
        } else if (c == '"') {
            int stop = int(line.indexOf('"', p + 1));
            // An unclosed quote runs to the line end, but trailing CR and LF bytes are left out of
            // it and get the whitespace style in later passes of the loop.
            if (stop < 0) {
                stop = n;
                while (stop > p + 1 && (line.at(stop - 1) == '\n' || line.at(stop - 1) == '\r'))
                    --stop;
            } else {
                ++stop;
            }
            setStyling(stop - p, String);
            p = stop;
        } else if (isDigit(c)) {
            int q = p;
            // A number starts with a digit and takes any digits and dots after it, so "1.2.3" is
            // one Number run.
            while (q < n && (isDigit(line.at(q)) || line.at(q) == '.'))
                ++q;
            setStyling(q - p, Number);
            p = q;
        } else if (isWordStart(c)) {
            int q = p;
            // Words go on through digits and underscores, so "ifnot_x2" is one word.
            while (q < n && isWordChar(line.at(q)))
                ++q;
            setStyling(q - p, isKeyword(line.mid(p, q - p)) ? Keyword : Identifier);
            p = q;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            setStyling(1, Default);
            ++p;
        } else {
            setStyling(1, Symbol);
            ++p;
        }
    }
    return inComment;
}

void ScriptLexer::styleText(int start, int end)
{
    QsciScintilla *ed = editor();
    if (!ed)
        return;
    // Always from the start of a line, with the comment state the line
    // before ended in; a change of that state runs on to the document end
    // so the lines below follow an opened or closed comment.
    int line = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
    start = int(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    // The first line always starts outside a comment.
    bool inComment =
        line > 0 && ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line - 1) != 0;
    const int length = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    // The requested end is cut to the document length.
    end = std::min(end, length);
    startStyling(start);
    int pos = start;
    while (pos < end) {
        const int lineEnd = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line));
        const int next = int(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1));
        // `stop` is the start of the next line; on the last line there is no later line start, so
        // it falls back to the line end, and at least one byte past `pos`, so the loop always
        // moves on.
        const int stop = next > pos ? next : std::max(lineEnd, pos + 1);
        inComment = styleLine(ed->bytes(pos, stop).chopped(1), inComment);
        const long old = ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line);
        ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, line, long(inComment ? 1 : 0));
        pos = stop;
        ++line;
        // Only the last line of the range is compared, because changes on earlier lines already
        // carry on to the lines after them within the range.
        if (pos >= end && old != (inComment ? 1 : 0))
            end = length;
    }
}

} // namespace bramblet
