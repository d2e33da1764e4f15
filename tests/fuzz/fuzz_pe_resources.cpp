// The icon replacement over crafted programs (PE32 and PE32+) and crafted
// .ico files: the program's headers, sections and resource tree, the
// icon's directory. A replacement that succeeds must leave a program that
// takes a second replacement.
//
// Input: a byte that picks the group name, two bytes (little-endian) with
// the length of the .ico file, the .ico file, then the program.

#include "fuzzing.h"

#include "platform/peresources.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

using namespace bramblet;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString program = dir.filePath(QStringLiteral("Game.exe"));
    static const QString icon = dir.filePath(QStringLiteral("game.ico"));
    if (size < 3)
        return 0;
    static const char *const groups[] = { kMainIconGroup, "OTHER", "7", "x" };
    const QString group = QLatin1String(groups[data[0] % 4]);
    const size_t iconSize = std::min<size_t>(size - 3, data[1] | size_t(data[2]) << 8);
    const QByteArray all = fuzzing::bytesOf(data + 3, size - 3);
    if (!writeFile(icon, all.left(qsizetype(iconSize)))
        || !writeFile(program, all.mid(qsizetype(iconSize))))
        return 0;
    IconReplaceFailure failure;
    if (!replaceIconGroup(program, group, icon, kLanguageEnglishUs, &failure))
        return 0;
    // What was written is a program the replacement reads again.
    if (!replaceIconGroup(program, group, icon, kLanguageEnglishUs, &failure))
        std::abort();
    return 0;
}
