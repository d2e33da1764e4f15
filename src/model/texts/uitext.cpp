#include "model/texts/uitext.h"

#include <QDebug>
#include <QFile>
#include <QStringList>
#include <vector>

namespace bramblet {

namespace {
QString g_language = QStringLiteral("EN");

// The tables ship as UTF-8 resources, one stored entry ("nnn:text") a line;
// whitespace at either end of an entry is part of the text.
std::vector<QString> loadTable(const QString &resource)
{
    std::vector<QString> entries;
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning() << "UI text table missing:" << resource;
        return entries;
    }
    const QString all = QString::fromUtf8(f.readAll());
    const QStringList lines = all.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        entries.push_back(line);
    }
    return entries;
}

const std::vector<QString> &table(bool german)
{
    static const std::vector<QString> en = loadTable(QStringLiteral(":/texts/en.txt"));
    static const std::vector<QString> de = loadTable(QStringLiteral(":/texts/de.txt"));
    return german ? de : en;
}
} // namespace

QString uiText(int n)
{
    const auto &t = table(g_language == QLatin1String("DE"));
    if (n < 1 || size_t(n) > t.size()) {
        qDebug() << "uiText: no text number" << n;
        return QString();
    }
    // Addressed by position; the stored "nnn:" prefix is cut.
    return t[size_t(n - 1)].mid(4);
}

void setUiLanguage(const QString &lang)
{
    g_language = lang;
}

QString uiLanguage()
{
    return g_language;
}

QString ownText(const QString &english, const QString &german)
{
    return g_language == QLatin1String("DE") ? german : english;
}

} // namespace bramblet
