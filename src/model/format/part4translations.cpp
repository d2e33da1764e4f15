// Part 4 of the project file: the translation lists, the originals first.

#include "model/data/project.h"
#include "model/format/projectparts.h"
#include "model/texts/uitext.h"

namespace bramblet {

void writePart4(const Project &p, PartWriter &w)
{
    auto writeLists = [&](const LanguageTexts &lang, const QString &name) {
        const auto lists = lang.lists();
        for (int i = 0; i < 9; ++i) {
            w.line(QLatin1String("*/*"), name + u';' + QLatin1String(kLanguageListNames[i]));
            for (const QString &entry : *lists[size_t(i)])
                w.line(entry);
        }
    };
    writeLists(p.languages[0], QStringLiteral("origin"));
    for (int l = 1; l <= kLanguages; ++l) {
        if (!p.languages[l].name.isEmpty())
            writeLists(p.languages[l], p.languages[l].name);
    }
}

namespace {

// The nine lists follow each other; a line beginning with "*/*" starts the
// next one. Only the last list may run to the end of the part.
void readLanguageLists(PartReader &r, LanguageTexts &lang)
{
    const auto lists = lang.lists();
    for (int i = 0; i < 9; ++i) {
        QStringList &list = *lists[size_t(i)];
        list.clear();
        for (;;) {
            if (r.atEnd()) {
                if (i == 8)
                    return;
                r.skip(); // reports that the part ends too early
            }
            if (r.peekStartsWith("*/*"))
                break;
            list.append(r.next());
        }
        if (i < 8)
            r.skip(); // the next list's header
    }
}

} // namespace

void readPart4(Project &p, PartReader &r)
{
    if (r.atEnd())
        return;
    r.skip(); // the origin speech header
    readLanguageLists(r, p.languages[0]);
    int slot = 0;
    while (!r.atEnd()) {
        const QString header = r.next();
        if (++slot > kLanguages)
            r.fail(uiText(UiText::MoreThanLanguages).arg(kLanguages));
        LanguageTexts &lang = p.languages[slot];
        lang.name = header.mid(3).section(u';', 0, 0);
        p.keywordLists.add(KwLanguages, lang.name);
        readLanguageLists(r, lang);
    }
    p.keywordLists.sort(KwLanguages);
}

} // namespace bramblet
