#include "model/data/keywordlists.h"
#include "model/data/vocabulary.h"

#include <gtest/gtest.h>

using namespace bramblet;

namespace {
QStringList sortedCI(QStringList l)
{
    std::stable_sort(l.begin(), l.end(),
                     [](const QString &a, const QString &b) { return asciiCompareCI(a, b) < 0; });
    return l;
}
} // namespace

TEST(KeywordLists, StartUpContents)
{
    const KeywordLists k;
    EXPECT_EQ(k[KwTransitions],
              QStringList({ "blend", "blendslow", "circle", "clock", "direct", "fadeblack",
                            "rectangle", "shutters" }));
    EXPECT_EQ(k[KwParticleViews], QStringList({ "front", "behindfront", "behindmiddle", "back" }));
    EXPECT_EQ(k[KwLanguages], QStringList { "origin" });
    EXPECT_EQ(k[KwPlacedCharacters], QStringList { "self" });
    EXPECT_EQ(k[KwRooms], QStringList { "last" });
    EXPECT_EQ(k[KwSoundEffects], QStringList { "off" });
    EXPECT_EQ(k[KwEvents],
              QStringList({ "cantall", "click", "doubleclick", "enter", "exit", "givelink", "link",
                            "loop1", "loop2", "mouse", "mouseout", "release", "rightclick" }));
    for (int n : { KwVerbs, KwBools, KwMusic, KwSounds, KwFlashVideos, KwVideos, KwItems, KwScripts,
                   KwPlacedObjects, KwVariables })
        EXPECT_TRUE(k[n].isEmpty()) << "list " << n;

    // The fixed-word lists that are sorted once.
    ASSERT_EQ(k[KwEnvironments].size(), 26);
    EXPECT_EQ(k[KwEnvironments].first(), "alley");
    EXPECT_EQ(k[KwEnvironments].last(), "underwater");
    EXPECT_EQ(k[KwEnvironments], sortedCI(k[KwEnvironments]));
    ASSERT_EQ(k[KwEffects].size(), 26);
    EXPECT_EQ(k[KwEffects].first(), "bloom");
    EXPECT_EQ(k[KwEffects].last(), "zoom");
    EXPECT_EQ(k[KwEffects], sortedCI(k[KwEffects]));
    for (const char *shared : { "drugged", "underwater" }) {
        EXPECT_TRUE(k.contains(KwEnvironments, shared));
        EXPECT_TRUE(k.contains(KwEffects, shared));
    }
    EXPECT_TRUE(k.contains(KwEnvironments, "off"));

    // Script commands: every vocabulary word, sorted.
    QStringList words;
    for (const CommandWord &w : commandVocabulary())
        words.append(w.word);
    EXPECT_EQ(k[KwCommands], sortedCI(words));
}

TEST(KeywordLists, NameLifeCycleKeepsMirrorListSorted)
{
    KeywordLists k;
    k.addName(KwRooms, "Room5");
    k.addName(KwRooms, "attic");
    EXPECT_EQ(k[KwRooms], QStringList({ "attic", "last", "Room5" }));
    k.renameName(KwRooms, "room5", "Hall");
    EXPECT_EQ(k[KwRooms], QStringList({ "attic", "Hall", "last" }));
    EXPECT_EQ(k.indexOf(KwRooms, "HALL"), 1);
    EXPECT_TRUE(k.removeName(KwRooms, "hall"));
    EXPECT_FALSE(k.removeName(KwRooms, "hall"));
    EXPECT_EQ(k[KwRooms], QStringList({ "attic", "last" }));

    // Lists kept in the order of adding stay that way.
    k.addName(KwVideos, "zeta");
    k.addName(KwVideos, "alpha");
    EXPECT_EQ(k[KwVideos], QStringList({ "zeta", "alpha" }));
}

TEST(KeywordLists, SortingIgnoresAsciiCaseOnly)
{
    KeywordLists k;
    for (const char *w : { "beta", "ALPHA2", "Alpha", "gamma", "_x", "apfel" })
        k.addName(KwItems, w);
    k.addName(KwItems, QString::fromUtf8("\xc3\x84pfel")); // Ä sorts behind every ASCII letter
    EXPECT_EQ(k[KwItems],
              QStringList({ "_x", "Alpha", "ALPHA2", "apfel", "beta", "gamma",
                            QString::fromUtf8("\xc3\x84pfel") }));
    // An umlaut's case is not folded.
    EXPECT_EQ(k.indexOf(KwItems, QString::fromUtf8("\xc3\xa4pfel")), -1);
}

TEST(KeywordLists, BulkSortKeepsEqualWordsInTheOrderMet)
{
    // Words equal but for ASCII case stay in the order they were added; an
    // umlaut is not folded; a prefix sorts first.
    QStringList words;
    for (int i = 0; i < 300; ++i) {
        const QString w = QStringLiteral("obj%1").arg((i * 37) % 100);
        words << (i % 3 == 0 ? w.toUpper() : w);
    }
    words << QString::fromUtf8("\xc3\x84pfel") << QString::fromUtf8("\xc3\xa4pfel") << "apfel"
          << "APF"
          << "_x"
          << "";
    KeywordLists k;
    for (const QString &w : words)
        k.add(KwPlacedObjects, w);
    k.sort(KwPlacedObjects);
    EXPECT_EQ(k[KwPlacedObjects], sortedCI(words));
    EXPECT_EQ(k[KwPlacedObjects].first(), "");
}

TEST(KeywordLists, SortedInsertAfterBulkWrites)
{
    KeywordLists k;
    // The project reader appends through the writable list and sorts later;
    // a name added in between must still land in a sorted list.
    k[KwScripts] << "zz"
                 << "mm"
                 << "aa";
    k.addName(KwScripts, "nn");
    EXPECT_EQ(k[KwScripts], QStringList({ "aa", "mm", "nn", "zz" }));
    EXPECT_EQ(k.indexOf(KwScripts, "MM"), 1);
    // Plain add never sorts, and lookups still find every word.
    k.add(KwScripts, "bb");
    EXPECT_EQ(k[KwScripts].last(), "bb");
    EXPECT_EQ(k.indexOf(KwScripts, "BB"), 4);
}

TEST(KeywordLists, ReplaceKnowsWhetherTheListIsStillSorted)
{
    // A word replaced in a sorted list either keeps the order or breaks it;
    // lookups and sorted inserts must be right either way.
    const struct
    {
        const char *oldWord, *newWord;
        QStringList afterInsert;
    } cases[] = {
        { "cc", "dd", { "aa", "dd", "ee", "ff", "gg" } }, // still in order
        { "aa", "zz", { "cc", "ee", "ff", "gg", "zz" } }, // moved to the end
        { "gg", "bb", { "aa", "bb", "cc", "ee", "ff" } }, // moved to the front
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.newWord);
        KeywordLists k;
        k.clear(KwScripts);
        for (const char *w : { "aa", "cc", "ee", "gg" })
            k.add(KwScripts, w);
        ASSERT_TRUE(k.replace(KwScripts, c.oldWord, c.newWord));
        for (const QString &w : k[KwScripts])
            EXPECT_GE(std::as_const(k).indexOf(KwScripts, w.toUpper()), 0) << w.toStdString();
        EXPECT_EQ(std::as_const(k).indexOf(KwScripts, c.oldWord), -1);
        k.addName(KwScripts, "ff");
        EXPECT_EQ(std::as_const(k)[KwScripts], c.afterInsert);
    }
}

TEST(KeywordLists, DuplicatesAreKeptAndRemovedOneAtATime)
{
    KeywordLists k;
    k.addName(KwSounds, "door");
    k.addName(KwSounds, "Door");
    EXPECT_EQ(k[KwSounds].size(), 2);
    k.removeName(KwSounds, "DOOR");
    EXPECT_EQ(k[KwSounds], QStringList { "Door" });
}

TEST(KeywordLists, ProjectResetKeepsFixedWords)
{
    KeywordLists fresh;
    KeywordLists k;
    for (int n = KwTransitions; n <= KwVariables; ++n)
        k.addName(n, QStringLiteral("extra%1").arg(n));
    k.resetProjectWords();
    for (int n : { KwTransitions, KwEnvironments, KwEffects, KwCommands, KwParticleViews })
        EXPECT_TRUE(k.contains(n, QStringLiteral("extra%1").arg(n))) << "list " << n;
    for (int n : { KwVerbs, KwLanguages, KwEvents, KwBools, KwMusic, KwSounds, KwFlashVideos,
                   KwVideos, KwItems, KwScripts, KwPlacedCharacters, KwRooms, KwPlacedObjects,
                   KwSoundEffects, KwVariables })
        EXPECT_EQ(k[n], fresh[n]) << "list " << n;
}
