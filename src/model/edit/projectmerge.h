#pragma once

#include "model/data/project.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace bramblet {

class ProjectDocument;

// How many entries a merge added, per kind.
struct MergeCounts
{
    int images = 0, music = 0, sounds = 0, videos = 0, scripts = 0, items = 0, characters = 0,
        objects = 0, rooms = 0, bools = 0;
};

struct MergeResult
{
    MergeCounts added;
    // Entries that were new but found no free slot, as "kind: name".
    QStringList skipped;
};

// Adds to `project` what `other` holds and `project` lacks, decided by
// name: bools, the nodes of both trees, media pool entries, items,
// objects, characters, placed characters, rooms with their placed objects,
// and scripts. Nothing of `project` is overwritten or renamed; an owner
// that already has a script keeps it. An entry for which no slot is free
// is passed over and its tree node removed again. Game settings, fonts,
// presets, verbs, the mouse cursor and translations stay as they are.
// Afterwards empty sub-folders of both trees are removed; the document
// hears of the change (which marks the project modified) and every media
// kind counts as changed.
// `status`, when given, hears what the merge is busy with; its last word
// is kMergeDone.
inline constexpr char kMergeDone[] = "Done.";
MergeResult mergeProjects(ProjectDocument &document, const Project &other,
                          const std::function<void(const QString &)> &status = {});

// The summary lines the merge ends with, joined by CR LF.
QString mergeSummary(const MergeResult &result);

} // namespace bramblet
