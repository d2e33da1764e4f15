#pragma once

#include "model/data/slottable.h"

#include <QStringList>
#include <array>

namespace bramblet {

// The numbers of the twenty keyword lists; project files, the script editor's
// parameter table and the writers all address them by these numbers.
enum KeywordListId : int {
    KwTransitions = 1,
    KwVerbs = 2,
    KwEnvironments = 3,
    KwEffects = 4,
    KwLanguages = 5,
    KwEvents = 6,
    KwBools = 7,
    KwMusic = 8,
    KwSounds = 9,
    KwFlashVideos = 10,
    KwVideos = 11,
    KwItems = 12,
    KwScripts = 13,
    KwPlacedCharacters = 14,
    KwRooms = 15,
    KwPlacedObjects = 16,
    KwCommands = 17,
    KwParticleViews = 18,
    KwSoundEffects = 19,
    KwVariables = 20,
};

// The twenty word lists the script editor offers as suggestions. A new
// object holds what the editor has at start-up: the fixed words of the
// script language and the fixed entries of the name lists.
//
// Every lookup ignores ASCII case. The lists do not refuse duplicates: a
// writer that must avoid them asks contains() first. Lists that mirror
// project names are kept sorted by their writers; addName(), removeName()
// and renameName() are what those writers call so the lists always hold
// exactly the names that exist.
class KeywordLists
{
public:
    KeywordLists();

    // Reading a list. The writable form is for bulk writers (the project
    // reader); they sort() afterwards where the list is kept sorted.
    const QStringList &operator[](int n) const { return m_lists[n]; }
    QStringList &operator[](int n)
    {
        // The caller may change anything: forget that the list was sorted.
        m_sorted[size_t(n)] = false;
        return m_lists[n];
    }

    // Empties the lists that belong to a project and puts back their fixed
    // entries; the fixed-word lists 1, 3, 4, 17 and 18 stay as they are.
    void resetProjectWords();

    // Position of the first entry equal to `word` ignoring case, or -1.
    int indexOf(int n, const QString &word) const;
    bool contains(int n, const QString &word) const { return indexOf(n, word) >= 0; }

    // The plain list operations: append, delete the first match, overwrite
    // the first match, clear, sort. remove() and replace() do nothing (and
    // answer false) when the word is not there.
    void add(int n, const QString &word);
    bool remove(int n, const QString &word);
    bool replace(int n, const QString &oldWord, const QString &newWord);
    void clear(int n);
    void sort(int n);

    // What the owner of a name calls when it creates, deletes or renames
    // it: the list is sorted afterwards where it is kept sorted.
    void addName(int n, const QString &name);
    bool removeName(int n, const QString &name) { return remove(n, name); }
    void renameName(int n, const QString &oldName, const QString &newName);

    // Lists whose writers sort them after every change.
    static bool isKeptSorted(int n);
    // The thirteen event words that open list 6, in the order they are added.
    static const QStringList &eventWords();

    bool operator==(const KeywordLists &other) const { return m_lists == other.m_lists; }

private:
    void fillSorted(int n, const QStringList &words);

    Array1<QStringList, 20> m_lists;
    // Whether list n is known to be in order, so a sorted insert can use a
    // binary search instead of sorting the whole list again.
    std::array<bool, 21> m_sorted {};
};

} // namespace bramblet
