/*
 * Builds the byte contents of the files packed into game.dat and of game.nfo. Every file is a list
 * of lines joined with CRLF and encoded as Windows-1252. gameDataMembers gathers the members: the
 * saved parts from readSavedParts pass through unchanged, except for the scripts part and the
 * elements part, which get text markers. Those markers are found through an index built from the
 * first language's texts, converted as the save converted them.
 */
#include "gamebuild/gamedata.h"

#include "base/text.h"
#include "gamebuild/textmarkers.h"
#include "model/data/project.h"
#include "model/format/projectparts.h"
#include "model/script/statements.h"

#include "projectfile/projectfile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace bramblet {

namespace {

QByteArray linesFile(const QStringList &lines)
{
    return toCp1252(joinLinesCrlf(lines));
}

// A text as a Windows-1252 file holds it.
QString asSaved(const QString &text)
{
    // Round-trips through the code page, so a text compares equal to the same text read back from
    // a saved part.
    return fromCp1252(toCp1252(text));
}

// Marks one of the two script-bearing parts.
QByteArray markedPart(const QByteArray &part, const OriginIndex &origin, MarkerSeparators sep,
                      const QSet<QString> &frameScripts)
{
    // The separator picks the scan: Semicolon scans the scripts part, and Escaped scans the
    // elements part, which needs the frame scripts to tell script fields from other fields.
    QStringList lines = splitLines(fromCp1252(part));
    const QList<int> starts = sep == MarkerSeparators::Semicolon
        ? scriptPartScanStarts(lines)
        : elementsPartScanStarts(lines, frameScripts);
    insertTextMarkers(lines, starts, origin, sep);
    return linesFile(lines);
}

} // namespace

QByteArray makeMediaPassword()
{
    QByteArray password;
    QRandomGenerator *random = QRandomGenerator::system();
    while (password.size() < kMediaPasswordLength) {
        // Draws 0..124, which covers every digit and letter; any other value is dropped and drawn
        // again, so the loop ends only at the full length.
        const int c = int(random->bounded(125));
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            password.append(char(c));
    }
    return password;
}

QByteArray gameInfoFile(const Project &project)
{
    return linesFile({ project.gameSettings.projectName, QString::number(project.resHeight),
                       QString::number(project.viewWidth) });
}

QByteArray passwordFile(const QByteArray &password)
{
    // Characters 0-4 are multiplied by 5, 5-9 by 4, 10-14 by 6, and the rest by 3. For example,
    // 'A' (65) at index 0 gives "325" and at index 7 gives "260". The products are joined without
    // separators into one line.
    static constexpr int kFactors[4] = { 5, 4, 6, 3 };
    QString digits;
    for (int i = 0; i < password.size(); ++i)
        digits += QString::number(int(uchar(password[i])) * kFactors[std::min(i / 5, 3)]);
    return linesFile({ digits });
}

QByteArray scriptSoundsFile(const Project &p)
{
    QStringList out;
    // Every used owner gets its header line, even when it has no script.
    auto owner = [&](const QString &header, const Script &script) {
        out << header;
        if (script)
            out << collectScriptSounds(*script);
    };
    p.cutscenes.forEachUsed(
        [&](int, const Cutscene &c) { owner(QStringLiteral("//Cutscene ") + c.name, c.script); });
    p.items.forEachUsed([&](int, const ItemDefinition &it) {
        owner(QStringLiteral("//Item ") + it.name, it.script);
    });
    p.roomChars.forEachUsed([&](int, const PlacedCharacter &rc) {
        owner(QStringLiteral("//Character ") + rc.instance, rc.script);
    });
    p.rooms.forEachUsed([&](int, const Room &r) {
        owner(QStringLiteral("//Room ") + r.name, r.script);
        r.placedObjects.forEachUsed([&](int, const PlacedObject &o) {
            // An object's header also names its room, after a semicolon.
            owner(QStringLiteral("//Object ") + o.instance + u';' + r.name, o.script);
        });
    });
    return linesFile(out);
}

QByteArray elementCountsFile(const Project &p)
{
    // The file holds exactly these ten counts, one per line, in this order.
    const int counts[10] = { p.imagePool.count(),  p.musicPool.count(), p.soundPool.count(),
                             p.videoPool.count(),  p.items.count(),     p.objects.count(),
                             p.characters.count(), p.roomChars.count(), p.cutscenes.count(),
                             p.rooms.count() };
    QStringList out;
    for (int c : counts)
        out << QString::number(c);
    return linesFile(out);
}

QSet<QString> storedFrameScripts(const Project &project)
{
    QSet<QString> scripts;
    forEachFrameScriptLine(project, [&](const QString &, int, int, const QString &line) {
        // Semicolons are escaped as in the elements part's lines; the callback returns true to go
        // on.
        scripts.insert(escapeSemicolons(line));
        return true;
    });
    return scripts;
}

bool readSavedParts(const QString &projectFolder, const QString &projectName, SavedParts *parts,
                    QString *problem)
{
    // Part n fills slot n-1; the first file that cannot be opened ends the read, and slots already
    // filled keep their bytes.
    for (int part = 1; part <= 4; ++part) {
        QFile file(QDir(projectFolder).filePath(partFileName(projectName, part)));
        if (!file.open(QIODevice::ReadOnly)) {
            *problem = QDir::toNativeSeparators(file.fileName()) + u' ' + file.errorString();
            return false;
        }
        (*parts)[size_t(part - 1)] = file.readAll();
    }
    return true;
}

QList<ZipMember> gameDataMembers(Project &project, const SavedParts &parts,
                                 const QByteArray &password)
{
    stripNewMarks(project.languages[0]);
    // The markers are looked up in the texts as the save wrote them: a
    // character the code page cannot hold went out as "?" there.
    LanguageTexts saved = project.languages[0];
    for (QStringList *list : saved.lists()) {
        for (QString &text : *list)
            text = asSaved(text);
    }
    // The index is built from the converted copy, so the project's own texts stay as they were.
    const OriginIndex origin(saved);
    QSet<QString> frameScripts;
    // Converted too, so they match lines decoded from the saved elements part.
    for (const QString &line : storedFrameScripts(project))
        frameScripts.insert(asSaved(line));

    QList<ZipMember> members;
    members.append({ QStringLiteral("game.001"), parts[0] });
    members.append({ QStringLiteral("game.002"),
                     markedPart(parts[1], origin, MarkerSeparators::Escaped, frameScripts) });
    members.append({ QStringLiteral("game.003"),
                     markedPart(parts[2], origin, MarkerSeparators::Semicolon, frameScripts) });
    members.append({ QStringLiteral("game.004"), parts[3] });
    // An empty password leaves game.005 out.
    if (!password.isEmpty())
        members.append({ QStringLiteral("game.005"), passwordFile(password) });
    members.append({ QStringLiteral("game.006"), scriptSoundsFile(project) });
    members.append({ QStringLiteral("game.007"), elementCountsFile(project) });
    return members;
}

} // namespace bramblet
