#pragma once

#include "model/data/slottable.h"

#include <QString>

namespace bramblet {

inline constexpr int kMediaEntries = 15000;

// One media pool entry: the lower-case name the scripts use and the full path
// of the source file, which stays where it is.
struct MediaEntry
{
    QString name;
    QString folder;
};
using MediaPool = SlotTable<MediaEntry, kMediaEntries, &MediaEntry::name>;

// Media kinds as the pools and the media tree number them.
enum class MediaKind { Images = 0, Music = 1, Sounds = 2, Videos = 3 };

} // namespace bramblet
