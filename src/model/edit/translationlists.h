#pragma once

#include <QString>
#include <QStringList>

namespace bramblet {

class ProjectDocument;

struct Project;

// Marks on origin entries: added by an update and not yet shown in the
// language tool, and seen by the update that is running.
inline const QString kNewMark = QStringLiteral("*NEU*");
inline const QString kSeenMark = QStringLiteral("*CHE*");

// Adds the player-visible texts of these script lines (speech, offspeech,
// showinfo, textout, setstring, row) to the origin lists, marking new ones
// "*NEU*" and known ones "*CHE*"; every language in use gets each new text
// untranslated at the same index. A spoken line is known only as an entry
// with the same text and the same voice file.
void collectTranslatableTexts(Project &project, const QStringList &lines);

// Rescans every script of the project and the command words, then drops
// every origin entry no longer used (with its translations and voices)
// unless it is still marked new. Answers how many of the dropped entries
// had a translation (a text or voice file of their own in some language),
// so the author can be told what was lost.
int updateTranslationLists(ProjectDocument &document);
// What the author is told when an update dropped `count` entries that had
// a translation.
QString droppedTranslationsText(int count);

// Adds language `name` in the first free element 1..10 with copies of the
// origin lists, marks included. Answers the element, or 0 when all ten are
// in use.
int addLanguage(Project &project, const QString &name);
// Deletes language k (1..10); the later languages move down one element.
void deleteLanguage(Project &project, int k);
// Number of languages in use (they fill elements 1..n).
int languageCount(const Project &project);

} // namespace bramblet
