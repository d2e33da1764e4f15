/*
 * Fills and maintains the twenty keyword lists. Each list has a flag in m_sorted saying whether it
 * is known to be in case-insensitive order; indexOf binary-searches flagged lists and scans the
 * others. add and replace keep the flag only when the change cannot break the order, the writable
 * operator[] clears it, and clear and sort set it. addName and renameName restore order on the
 * kept-sorted lists, so one sort after a bulk write lets later lookups use the binary search
 * again.
 */
#include "model/data/keywordlists.h"

#include "model/data/vocabulary.h"

#include <algorithm>

namespace bramblet {

namespace {
// The one ordering used by every sort, search and sortedness check here, so they always agree.
bool lessCI(const QString &a, const QString &b)
{
    return asciiCompareCI(a, b) < 0;
}

// Stored as is without setting its flag, so lookups in list 1 scan linearly.
const QStringList kTransitions = { "blend",  "blendslow", "circle",    "clock",
                                   "direct", "fadeblack", "rectangle", "shutters" };

const QStringList kEnvironments = { "paddedcell",  "livingroom", "cave",       "carpetedhallway",
                                    "alley",       "mountains",  "parkinglot", "drugged",
                                    "concerthall", "stoneroom",  "arena",      "hallway",
                                    "forest",      "quarry",     "sewerpipe",  "dizzy",
                                    "none",        "auditorium", "hangar",     "stonecorridor",
                                    "city",        "plain",      "underwater", "psychotic",
                                    "off",         "bathroom" };

const QStringList kEffects = { "mirror",    "flip",   "slowmotion", "blur",        "scanlines",
                               "fog",       "noise",  "colornoise", "monitor",     "pixelate",
                               "bloom",     "emboss", "whoosh",     "super8",      "negative",
                               "warpspeed", "bright", "hell",       "heat",        "motionblur",
                               "drugged",   "zoom",   "underwater", "classicdark", "whiteflash",
                               "lightning" };

const QStringList kParticleViews = { "front", "behindfront", "behindmiddle", "back" };
} // namespace

const QStringList &KeywordLists::eventWords()
{
    // resetProjectWords adds these sorted; this written order survives only in the returned list.
    static const QStringList words = { "mouse",       "mouseout", "click",  "release", "rightclick",
                                       "doubleclick", "enter",    "exit",   "loop1",   "loop2",
                                       "link",        "givelink", "cantall" };
    return words;
}

bool KeywordLists::isKeptSorted(int n)
{
    switch (n) {
    case KwVerbs:
    case KwLanguages:
    case KwEvents:
    case KwBools:
    case KwMusic:
    case KwSounds:
    case KwItems:
    case KwScripts:
    case KwPlacedCharacters:
    case KwRooms:
    case KwPlacedObjects:
    case KwVariables:
        return true;
    default:
        return false;
    }
}

KeywordLists::KeywordLists()
{
    m_lists[KwTransitions] = kTransitions;
    fillSorted(KwEnvironments, kEnvironments);
    fillSorted(KwEffects, kEffects);
    QStringList commands;
    // The command words come from the script vocabulary and are sorted once here.
    for (const CommandWord &w : commandVocabulary())
        commands.append(w.word);
    fillSorted(KwCommands, commands);
    m_lists[KwParticleViews] = kParticleViews;
    resetProjectWords();
}

void KeywordLists::fillSorted(int n, const QStringList &words)
{
    m_lists[n] = words;
    sort(n);
}

void KeywordLists::resetProjectWords()
{
    // Clears lists 2, 5, 19 and 20, then 6 through 16; with the fixed lists 1, 3, 4, 17 and 18
    // this covers all twenty.
    for (int n : { KwVerbs, KwLanguages, KwSoundEffects, KwVariables })
        clear(n);
    for (int n = KwEvents; n <= KwPlacedObjects; ++n)
        clear(n);
    fillSorted(KwEvents, eventWords());
    // Each single word goes into a just-cleared list, so add leaves that list flagged as sorted.
    add(KwLanguages, QStringLiteral("origin"));
    add(KwRooms, QStringLiteral("last"));
    add(KwPlacedCharacters, QStringLiteral("self"));
    add(KwSoundEffects, QStringLiteral("off"));
}

int KeywordLists::indexOf(int n, const QString &word) const
{
    const QStringList &l = m_lists[n];
    // On a flagged list lower_bound finds the first of several case-equal entries, the same one
    // the linear scan would find.
    if (m_sorted[size_t(n)]) {
        auto it = std::lower_bound(l.begin(), l.end(), word, lessCI);
        return it != l.end() && asciiEqualsCI(*it, word) ? int(it - l.begin()) : -1;
    }
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (asciiEqualsCI(l[i], word))
            return int(i);
    }
    return -1;
}

void KeywordLists::add(int n, const QString &word)
{
    QStringList &l = m_lists[n];
    // Appending keeps a sorted list sorted when the word belongs at the end.
    m_sorted[size_t(n)] = l.isEmpty() || (m_sorted[size_t(n)] && !lessCI(word, l.last()));
    // Example: with ["a", "c"] flagged, adding "b" clears the flag, while adding "c" keeps it
    // because equal is not less.
    l.append(word);
}

bool KeywordLists::remove(int n, const QString &word)
{
    const int i = indexOf(n, word);
    if (i < 0)
        return false;
    // Removing an entry cannot break the order, so the flag is left as it was.
    m_lists[n].removeAt(i);
    return true;
}

bool KeywordLists::replace(int n, const QString &oldWord, const QString &newWord)
{
    const int i = indexOf(n, oldWord);
    if (i < 0)
        return false;
    QStringList &l = m_lists[n];
    // Example: in ["a", "c", "e"], replacing "c" with "d" keeps the flag, with "f" clears it.
    l[i] = newWord;
    // A sorted list stays sorted only while the new word still sits between
    // its neighbours.
    if (m_sorted[size_t(n)]) {
        m_sorted[size_t(n)] = (i == 0 || !lessCI(newWord, l[i - 1]))
            && (i + 1 >= l.size() || !lessCI(l[i + 1], newWord));
    }
    return true;
}

void KeywordLists::clear(int n)
{
    m_lists[n].clear();
    // An empty list counts as sorted.
    m_sorted[size_t(n)] = true;
}

void KeywordLists::sort(int n)
{
    QStringList &l = m_lists[n];
    // The sort is skipped when the list is already in order; stable_sort keeps case-equal entries
    // in their previous relative order.
    if (!std::is_sorted(l.cbegin(), l.cend(), lessCI))
        std::stable_sort(l.begin(), l.end(), lessCI);
    m_sorted[size_t(n)] = true;
}

void KeywordLists::addName(int n, const QString &name)
{
    // Lists outside the kept-sorted set simply get the name appended.
    if (!isKeptSorted(n)) {
        add(n, name);
        return;
    }
    // A flag cleared by operator[] or add forces one full sort before the binary insert.
    if (!m_sorted[size_t(n)])
        sort(n);
    // Behind any equal entries, where appending and a stable sort put it.
    QStringList &l = m_lists[n];
    l.insert(std::upper_bound(l.begin(), l.end(), name, lessCI) - l.begin(), name);
}

void KeywordLists::renameName(int n, const QString &oldName, const QString &newName)
{
    // replace alone may leave the list out of order, so the full sort restores it; nothing happens
    // when oldName is absent.
    if (replace(n, oldName, newName) && isKeptSorted(n))
        sort(n);
}

} // namespace bramblet
