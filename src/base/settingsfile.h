#pragma once

#include <QString>

namespace bramblet {

// Settings file: lines "key = value", keys case-sensitive, UTF-8.
//
// The value of the last line that starts with key + " =", or "-1" when the
// file or the key is missing. "key =" alone reads as "".
QString readIniValue(const QString &fileName, const QString &folder, const QString &key);

// Replaces every line of the key, in its place, by "key = value", or appends
// the line when the key is new; creates the file when it is missing. The file
// is replaced atomically, so a failed write leaves the old one intact.
// Refuses (returns false) an empty key and a key or value holding a line
// break, which would otherwise inject further settings.
bool writeIniValue(const QString &fileName, const QString &folder, const QString &key,
                   const QString &value);

} // namespace bramblet
