#pragma once

#include <QString>
#include <QStringList>

namespace bramblet {

// The author's own script presets, kept in "presets.txt" in the work folder:
// a line beginning "preset " (any case) opens a preset named by the rest of
// the line; its body runs to the next such line or the end of the file.
inline const QString kPresetFileName = QStringLiteral("presets.txt");

struct ScriptPreset
{
    QString name;
    QStringList body;
};

// The presets of a preset file's text, in file order; lines before the
// first header belong to none.
QList<ScriptPreset> parsePresets(const QString &text);

// The presets of the file in `folder`; none when the file is missing or
// unreadable.
QList<ScriptPreset> readPresets(const QString &folder);

// The explanation a new preset file starts with; none of its lines counts
// as a header.
QStringList presetFileTemplate();

// Creates the preset file in `folder` when it is missing. Answers its
// absolute path, or "" (with `error` set) when it could not be written.
QString ensurePresetFile(const QString &folder, QString *error = nullptr);

} // namespace bramblet
