// The text members of the character and room packages (char.dat,
// room.dat, script.dat, list.gfx), each read and written again.
//
// Input: the members one after the other in that order, each followed by
// kMemberEnd; a member that is not there is read as empty.

#include "fuzzing.h"

#include "model/format/packageformat.h"
#include "model/format/partio.h"
#include "model/texts/uitext.h"
#include "projectfile/packagesupport.h"

using namespace bramblet;

namespace {
const QByteArray kMemberEnd = QByteArrayLiteral("\n~~~ end of member ~~~\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::useEnglishTexts();

    const QByteArray input = fuzzing::bytesOf(data, size);
    QByteArray members[4];
    qsizetype from = 0;
    for (QByteArray &member : members) {
        const qsizetype end = input.indexOf(kMemberEnd, from);
        member = input.mid(from, end < 0 ? -1 : end - from);
        if (end < 0)
            break;
        from = end + kMemberEnd.size();
    }
    try {
        const CharacterDefinition character = readCharacterDat(members[0]);
        (void)writeCharacterDat(character);
        (void)characterPictures(character);
    } catch (const ProjectFileError &e) {
        (void)packaging::memberLineText(QLatin1String(kCharacterDat), e);
    }
    try {
        RoomPackage package = readRoomDat(members[1]);
        readRoomScripts(members[2], package);
        QList<const ObjectDefinition *> definitions;
        for (const ObjectDefinition &o : package.objects) {
            definitions << &o;
            (void)objectPictures(o);
        }
        (void)writeRoomDat(package.room, definitions);
        (void)writeRoomScripts(package.room);
    } catch (const ProjectFileError &e) {
        (void)e.text();
    }
    try {
        const QStringList list = packaging::textLines(members[3]);
        (void)writeImageList(list);
        for (const QString &line : list)
            (void)packaging::lastPathPart(line);
    } catch (const ProjectFileError &e) {
        (void)e.text();
    }
    return 0;
}
