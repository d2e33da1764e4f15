#pragma once

#include <Qsci/qscilexercustom.h>

#include <QByteArray>
#include <QSet>

namespace bramblet {

// Highlighting of the game's script language: comments "(*" .. "*)" (also
// over several lines), the command words and their "ifnot_" forms, text in
// double quotes, numbers, symbols and other words.
class ScriptLexer : public QsciLexerCustom
{
    Q_OBJECT

public:
    enum Style { Default = 0, Comment, Keyword, String, Number, Symbol, Identifier };

    explicit ScriptLexer(QObject *parent = nullptr);

    const char *language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int start, int end) override;

    // The words shown as keywords, compared ignoring ASCII case.
    void setKeywords(const QStringList &words);
    bool isKeyword(const QByteArray &word) const;

private:
    // Styles one line (with its line end); answers whether a comment is
    // still open at its end.
    bool styleLine(const QByteArray &line, bool inComment);

    QSet<QByteArray> m_keywords;
};

} // namespace bramblet
