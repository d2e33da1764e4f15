/*
 * Reads the author's preset file and creates it when it is missing. readPresets decodes the file's
 * bytes with decodePresetFile, and parsePresets groups the lines under the headers that
 * isPresetHeader recognises. ensurePresetFile writes presetFileTemplate, whose lines all begin
 * with "//", so a new file yields no presets.
 */
#include "presets.h"

#include "base/files.h"
#include "base/settingsfile.h"
#include "base/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace bramblet {

namespace {

bool isPresetHeader(const QString &line)
{
    // Only the first seven characters are lowered, so "PRESET " and "Preset " also open a preset,
    // while "presetX" or a line shorter than seven characters never does.
    return asciiLower(line.left(7)) == QLatin1String("preset ");
}

// The preset file is the author's, edited in whatever text editor the
// desktop opens: UTF-8 when it reads as such, else the Windows code page
// older files were written in.
QString decodePresetFile(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Any invalid byte sequence makes the whole file fall back to Windows-1252, not just the
    // broken part.
    const QString text = utf8(bytes);
    return utf8.hasError() ? fromCp1252(bytes) : text;
}

} // namespace

QList<ScriptPreset> parsePresets(const QString &text)
{
    QList<ScriptPreset> presets;
    for (const QString &line : splitLines(text)) {
        // The name is everything after the seven header characters, untrimmed, and it may be
        // empty.
        if (isPresetHeader(line))
            presets.append({ line.mid(7), {} });
        else if (!presets.isEmpty())
            presets.last().body.append(line);
    }
    return presets;
}

QList<ScriptPreset> readPresets(const QString &folder)
{
    QFile file(QDir(folder).filePath(kPresetFileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parsePresets(decodePresetFile(file.readAll()));
}

QStringList presetFileTemplate()
{
    return { QStringLiteral("// Bramblet Preset File"),
             QStringLiteral("/////////////////////"),
             QStringLiteral("//"),
             QStringLiteral("// To add your own script presets write : "),
             QStringLiteral("//"),
             QStringLiteral("//"),
             QStringLiteral("// PRESET Your preset name"),
             QStringLiteral("// Your preset script"),
             QStringLiteral("// More Script"),
             QStringLiteral("// PRESET Next preset"),
             QStringLiteral("// ... and so on..."),
             QStringLiteral("//"),
             QStringLiteral("// The Preset ends with the next PRESET tag or with the file."),
             QStringLiteral("//"),
             QStringLiteral("// When you are done you have to restart Bramblet") };
}

QString ensurePresetFile(const QString &folder, QString *error)
{
    const QString path = QFileInfo(QDir(folder).filePath(kPresetFileName)).absoluteFilePath();
    if (QFileInfo::exists(path))
        return path;
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = folder;
        return {};
    }
    // The file is written as UTF-8 with CRLF line ends, which is the encoding decodePresetFile
    // tries first; when the write fails the empty path is returned.
    if (!writeFileAtomically(path, joinLinesCrlf(presetFileTemplate()).toUtf8(), error))
        return {};
    return path;
}

} // namespace bramblet
