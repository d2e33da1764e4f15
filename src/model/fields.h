#pragma once
// Placeholder until the field routines land; replaced by the real header on merge.
#include <QString>
namespace bramblet {
inline QString escapeSemicolons(const QString &s)
{
    QString r = s;
    return r.replace(u';', QChar(0xAF));
}
inline QString unescapeSemicolons(const QString &s)
{
    QString r = s;
    return r.replace(QChar(0xAF), u';');
}
} // namespace bramblet
namespace bramblet {
struct Project;
inline QString stripNameChars(const QString &t)
{
    QString r;
    for (QChar c : t)
        if (!QStringLiteral("{}();\"\\/:*?<|>").contains(c))
            r += c;
    return r;
}
inline void collectAllVariables(Project &) {}
} // namespace bramblet
