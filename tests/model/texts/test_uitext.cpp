#include "model/texts/uitext.h"
#include "support/printers.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// The stored entries of a table file, one a line, exactly as they stand
// (blanks at either end included).
QStringList storedEntries(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(f.readAll());
    if (utf8.hasError())
        return { "<not UTF-8>" };
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

const QStringList &englishFixture()
{
    static const QStringList t = storedEntries(TEST_DATA_DIR "/uitexts_en.txt");
    return t;
}
const QStringList &englishTable()
{
    static const QStringList t = storedEntries(":/texts/en.txt");
    return t;
}
const QStringList &germanTable()
{
    static const QStringList t = storedEntries(":/texts/de.txt");
    return t;
}

QString text(const QStringList &table, int n)
{
    return table.value(n - 1).mid(4);
}

class LanguageGuard
{
public:
    LanguageGuard()
        : m_old(uiLanguage())
    {
    }
    ~LanguageGuard() { setUiLanguage(m_old); }

private:
    QString m_old;
};

// Blanks and double quotes at either end are where names and values are
// glued on, so they must survive translation unchanged.
QString edge(const QString &s, bool front)
{
    QString r;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = front ? s[i] : s[s.size() - 1 - i];
        if (c != u' ' && c != u'"')
            break;
        r += c;
    }
    return r;
}

// The punctuation a text ends in tells the code and the reader what follows:
// " :" or ":" a value, " >" a page, "(" a name. Runs of blanks inside that
// tail only pad, so they count as one.
QString tailForm(const QString &s)
{
    qsizetype i = s.size();
    while (i > 0 && QStringView(u" :>(\"").contains(s[i - 1]))
        --i;
    QString tail = s.mid(i);
    while (tail.contains(QStringLiteral("  ")))
        tail.replace(QStringLiteral("  "), QStringLiteral(" "));
    return tail;
}

} // namespace

TEST(UiTextTables, BothHold644EntriesNumbered001To644)
{
    for (const QStringList *table : { &englishTable(), &germanTable() }) {
        ASSERT_EQ(table->size(), kUiTextCount);
        for (int n = 1; n <= kUiTextCount; ++n)
            EXPECT_EQ(table->at(n - 1).left(4),
                      QStringLiteral("%1:").arg(n, 3, 10, QLatin1Char('0')));
    }
}

TEST(UiTextTables, EnglishMatchesTheExtractedWordingExactly)
{
    ASSERT_EQ(englishFixture().size(), kUiTextCount);
    LanguageGuard guard;
    setUiLanguage("EN");
    for (int n = 1; n <= kUiTextCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(englishTable().at(n - 1), englishFixture().at(n - 1));
        EXPECT_EQ(uiTextNumber(n), text(englishFixture(), n));
    }
    // Spot checks of texts whose blanks and quotes are easy to lose.
    EXPECT_EQ(uiText(UiText::Character), "1) CHARACTER");
    EXPECT_EQ(uiText(UiText::AmountOfIsNotTheSame),
              "\" : amount of  {  is not the same as the amount of  } ");
    EXPECT_EQ(uiText(UiText::ItemSlashClose), " / Item)");
    EXPECT_EQ(uiText(UiText::None), "<none>");
    EXPECT_EQ(uiText(UiText::AutorunOnDoubleclick), "Autorun on Doubleclick");
}

TEST(UiTextTables, GermanKeepsTheGivenWording)
{
    const struct
    {
        int n;
        const char *text;
    } given[] = {
        { 1, "1) CHARAKTER" },
        { 2, "2) SKRIPTE" },
        { 3, "3) GEGENSTÄNDE" },
        { 4, "4) OBJEKTE" },
        { 5, "5) RÄUME" },
        { 6, "BILDER" },
        { 7, "MUSIK" },
        { 8, "SOUNDS" },
        { 9, "VIDEO" },
        { 29, "Raum" },
        { 30, "Objekt" },
        { 31, "Charakter" },
        { 32, "Gegenstand" },
        { 33, "Skript" },
        { 50, "Toolbar aus" },
        { 51, "Toolbar ein" },
        { 105, "Unbekannter Befehl :" },
        { 106, "Nicht genug Angaben :" },
        { 107, "\" : Anzahl  {  ist nicht gleich der Anzahl  } " },
        { 147, "ist bereits vorhanden." },
        { 149, "Sie benötigen mehr als 15000 Bilder?? Wenn wirklich ja : Mailen sie mir das!" },
        { 181, "Für diese Änderung bitte Bramblet neustarten." },
        { 410, "Extra 17 (Stehen Links)" },
        { 411, "Extra 18 (Gehen Links)" },
        { 412, "Extra 19 (Steh. reden links)" },
        { 413, "Extra 20 (Geh. reden links)" },
        { 545, "Zeile" },
        { 563, "Bilder" },
        { 564, "Musik" },
        { 565, "Sounds" },
        { 566, "Video" },
    };
    LanguageGuard guard;
    setUiLanguage("DE");
    for (const auto &g : given) {
        SCOPED_TRACE(g.n);
        EXPECT_EQ(uiTextNumber(g.n), QString::fromUtf8(g.text));
    }
}

TEST(UiTextTables, GermanKeepsWhatTheCodeGluesOnto)
{
    const QStringList &en = englishTable();
    const QStringList &de = germanTable();
    ASSERT_EQ(de.size(), kUiTextCount);
    for (int n = 1; n <= kUiTextCount; ++n) {
        SCOPED_TRACE(n);
        const QString e = text(en, n), g = text(de, n);
        EXPECT_FALSE(g.isEmpty());
        EXPECT_EQ(edge(g, true), edge(e, true));
        EXPECT_EQ(edge(g, false), edge(e, false));
        EXPECT_EQ(g.endsWith(" :"), e.endsWith(" :"));
        EXPECT_EQ(tailForm(g), tailForm(e));
        EXPECT_EQ(g.count(u'"'), e.count(u'"'));
    }
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(text(de, n).startsWith(QStringLiteral("%1) ").arg(n))) << n;

    // The bracket checks: a quote glued to the script name, then doubled
    // blanks around each bracket.
    const struct
    {
        int n;
        const char *open, *close, *tail;
    } brackets[] = { { 107, "{", "}", " " }, { 438, "(", ")", "" }, { 559, "[", "]", "" } };
    for (const auto &b : brackets) {
        SCOPED_TRACE(b.n);
        const QString g = text(de, b.n);
        EXPECT_TRUE(g.startsWith("\" : "));
        EXPECT_EQ(g.count(QStringLiteral("  %1  ").arg(b.open)), 1);
        EXPECT_TRUE(g.endsWith(QStringLiteral("  %1%2").arg(b.close, b.tail)));
        EXPECT_EQ(g.count("  "), text(en, b.n).count("  "));
    }
    for (int n = 108; n <= 113; ++n)
        EXPECT_TRUE(text(de, n).endsWith(" \"")) << n;
}

TEST(UiTextTables, ToggleCaptionPairsDiffer)
{
    // A toggle's caption is its state: show/hide and on/off texts must differ.
    const std::pair<int, int> pairs[] = { { 36, 37 },   { 38, 39 },  { 40, 41 }, { 42, 43 },
                                          { 44, 45 },   { 46, 47 },  { 48, 49 }, { 50, 51 },
                                          { 55, 56 },   { 57, 58 },  { 59, 60 }, { 86, 87 },
                                          { 473, 474 }, { 590, 591 } };
    for (const QStringList *table : { &englishTable(), &germanTable() }) {
        for (auto [a, b] : pairs)
            EXPECT_NE(text(*table, a), text(*table, b)) << a << "/" << b;
    }
}

TEST(UiTextTables, OwnTextsFollowTheStoredTableInBothLanguages)
{
    // Our own texts live in their own pair of tables, numbered on from
    // kFirstOwnUiText, and are looked up like the stored ones.
    const QStringList en = storedEntries(":/texts/en-own.txt");
    const QStringList de = storedEntries(":/texts/de-own.txt");
    ASSERT_EQ(en.size(), kOwnUiTextCount);
    ASSERT_EQ(de.size(), kOwnUiTextCount);
    for (int i = 0; i < kOwnUiTextCount; ++i) {
        const QString prefix = QStringLiteral("%1:").arg(kFirstOwnUiText + i);
        EXPECT_TRUE(en[i].startsWith(prefix)) << en[i].toStdString();
        EXPECT_TRUE(de[i].startsWith(prefix)) << de[i].toStdString();
    }

    const struct
    {
        UiText id;
        const char *en, *de;
    } cases[] = {
        { UiText::Warning, "Warning", "Warnung" },
        { UiText::GameRuntimeFolder, "Game runtime folder...", "Ordner der Spiel-Laufzeit..." },
        // A line break is written "\n" in the table.
        { UiText::GameCouldNotBeCreated, "The game could not be created.\nStep: %1\nFile: %2\n%3",
          "Das Spiel konnte nicht erstellt werden.\nSchritt: %1\nDatei: %2\n%3" },
        { UiText::ScriptCouldNotBeHandedTo, "The script could not be handed to the game: %1",
          "Das Skript konnte nicht an das Spiel übergeben werden: %1" },
        { UiText::Undo, "Undo", "Rückgängig" },
        // The German word for a character is the stored table's.
        { UiText::Characters, "characters", "Charaktere" },
        { UiText::PlacedCharacters, "placed characters", "platzierte Charaktere" },
        // The last entry.
        { UiText::NoneOfItsMembersIsA, "none of its members is a project part (.001 to .004).",
          "keine der enthaltenen Dateien ist ein Projektteil (.001 bis .004)." },
    };
    LanguageGuard guard;
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.id));
        setUiLanguage("EN");
        const QString english = uiText(c.id);
        setUiLanguage("DE");
        const QString german = uiText(c.id);
        EXPECT_EQ(english, QString::fromUtf8(c.en));
        EXPECT_EQ(german, QString::fromUtf8(c.de));
    }
}

TEST(UiText, LanguageSwitchAndNumbersOutsideTheTable)
{
    LanguageGuard guard;
    const struct
    {
        const char *lang;
        const char *text29;
    } cases[] = { { "EN", "Room" }, { "DE", "Raum" }, { "de", "Room" }, { "FR", "Room" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        setUiLanguage(c.lang);
        EXPECT_EQ(uiText(UiText::Room), c.text29);
        for (int n : { 0, -1, 645, kFirstOwnUiText - 1, kFirstOwnUiText + kOwnUiTextCount, 100000 })
            EXPECT_EQ(uiTextNumber(n), QString()) << n;
    }
}

TEST(UiTextTables, GermanNamesEachThingOneWay)
{
    // Words that once stood for things the German table names otherwise
    // (Video, Drehpunkt, Sprachdatei, Mauszeiger, Charakter), in the stored
    // table and in our own.
    const char *strayTerms[] = { "Film", "Pivot", "Sprachsample", "Mausfenster", "Figur" };
    const QStringList &de = germanTable();
    for (int n = 1; n <= kUiTextCount; ++n) {
        for (const char *term : strayTerms)
            EXPECT_FALSE(text(de, n).contains(QLatin1String(term))) << n << " " << term;
    }
    LanguageGuard guard;
    setUiLanguage("DE");
    for (int n = kFirstOwnUiText; n < kFirstOwnUiText + kOwnUiTextCount; ++n) {
        for (const char *term : strayTerms)
            EXPECT_FALSE(uiTextNumber(n).contains(QLatin1String(term))) << n << " " << term;
    }
}

// A size in a message reads as the message's language writes numbers, in
// the largest unit that keeps it above one.
TEST(UiText, SizesReadInTheLanguagesOwnNumbers)
{
    LanguageGuard guard;
    const struct
    {
        qint64 bytes;
        const char *en, *de;
    } cases[] = {
        { 1141518260, "1.06 GB", "1,06 GB" }, { 1073741824, "1.00 GB", "1,00 GB" },
        { 67776436, "64.64 MB", "64,64 MB" }, { 4096, "4.00 kB", "4,00 kB" },
        { 1536, "1.50 kB", "1,50 kB" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        setUiLanguage("EN");
        EXPECT_EQ(readableSize(c.bytes), QLatin1String(c.en));
        setUiLanguage("DE");
        EXPECT_EQ(readableSize(c.bytes), QLatin1String(c.de));
    }
}
