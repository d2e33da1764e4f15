#include "model/texts/uitext.h"

#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <vector>

namespace bramblet {

namespace {
QString g_language = QStringLiteral("EN");

// Our own texts are kept apart from the stored table, which has to stay as it
// is; they take the same "nnnn:text" form, with a line break written "\n"
// and a backslash "\\".
QString unescaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            ++i;
            out += text[i] == u'n' ? QChar(u'\n') : text[i];
        } else {
            out += text[i];
        }
    }
    return out;
}

// The tables ship as UTF-8 resources, one entry ("nnn:text") a line;
// whitespace at either end of an entry is part of the text. The entries are
// kept without their number prefix.
std::vector<QString> loadTable(const QString &resource, bool escaped)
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
        const qsizetype colon = line.indexOf(u':');
        const QString text = line.mid(colon + 1);
        entries.push_back(escaped ? unescaped(text) : text);
    }
    return entries;
}

const std::vector<QString> &table(bool german)
{
    static const std::vector<QString> en = loadTable(QStringLiteral(":/texts/en.txt"), false);
    static const std::vector<QString> de = loadTable(QStringLiteral(":/texts/de.txt"), false);
    return german ? de : en;
}

const std::vector<QString> &ownTable(bool german)
{
    static const std::vector<QString> en = loadTable(QStringLiteral(":/texts/en-own.txt"), true);
    static const std::vector<QString> de = loadTable(QStringLiteral(":/texts/de-own.txt"), true);
    return german ? de : en;
}
} // namespace

QString uiTextNumber(int n)
{
    const bool german = g_language == QLatin1String("DE");
    // Addressed by position within each table.
    const auto &t = n >= kFirstOwnUiText ? ownTable(german) : table(german);
    const int index = n >= kFirstOwnUiText ? n - kFirstOwnUiText : n - 1;
    if (index < 0 || size_t(index) >= t.size()) {
        qDebug() << "uiText: no text number" << n;
        return QString();
    }
    return t[size_t(index)];
}

QString uiText(UiText id)
{
    return uiTextNumber(int(id));
}

void setUiLanguage(const QString &lang)
{
    g_language = lang;
}

QString uiLanguage()
{
    return g_language;
}

QString readableSize(qint64 bytes)
{
    // Numbers elsewhere keep "." whatever the language; a size in a
    // sentence is read as the sentence's language writes it.
    const QLocale locale(uiLanguage() == QLatin1String("DE") ? QLocale::German : QLocale::English);
    return locale.formattedDataSize(bytes, 2, QLocale::DataSizeTraditionalFormat);
}

} // namespace bramblet
