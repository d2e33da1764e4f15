/*
 * Filters characters and picks pieces out of text lines: stripChars keeps only the characters that
 * are absent from the given set, and bracketContent returns the text after the first '(' up to the
 * next ')', or up to the end when no ')' follows.
 */
#pragma once
// Stand-in until the shared field routines land; removed at merge.
#include <QString>
namespace bramblet {
inline QString stripChars(const QString &t, const QString &bad)
{
    QString r;
    for (QChar c : t)
        if (!bad.contains(c))
            r += c;
    return r;
}
inline QString stripSyntaxChars(const QString &t) { return stripChars(t, QStringLiteral("{}();\"")); }
inline QString stripNameChars(const QString &t) { return stripChars(t, QStringLiteral("{}();\"\\/:*?<|>")); }
inline QString bracketContent(const QString &t)
{
    int o = t.indexOf(u'(');
    if (o < 0)
        return {};
    int c = t.indexOf(u')', o + 1);
    return c < 0 ? t.mid(o + 1) : t.mid(o + 1, c - o - 1);
}
inline QString getParam(const QString &t, int n)
{
    // One leading ';' is skipped and spaces are trimmed from both ends, so ";a; b " with n = 2
    // gives "b". An n outside 1..field count gives an empty string.
    QString s = t.startsWith(u';') ? t.mid(1) : t;
    QStringList f = s.split(u';');
    if (n < 1 || n > f.size())
        return {};
    QString v = f[n - 1];
    while (v.startsWith(u' ')) v.remove(0, 1);
    while (v.endsWith(u' ')) v.chop(1);
    return v;
}
} // namespace bramblet
