/*
 * Helpers for copying build inputs: a lookup of the first pool entry by name, and a whole-file
 * copy that checks the copy's size and keeps the source's modification time.
 */
#include "gamebuild/buildfiles.h"

#include "model/texts/uitext.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace bramblet {

const MediaEntry *firstNamed(const MediaPool &pool, const QString &name)
{
    // Only the wanted name is lowered; entry names are compared as stored. found is set once, so
    // the first match in visiting order wins.
    const QString wanted = name.toLower();
    const MediaEntry *found = nullptr;
    pool.forEachUsed([&](int, const MediaEntry &e) {
        if (!found && e.name == wanted)
            found = &e;
    });
    return found;
}

bool copyWholeFile(const QString &source, const QString &destination, QString *reason)
{
    std::error_code ec;
    std::filesystem::copy_file(source.toStdString(), destination.toStdString(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        *reason = QString::fromStdString(ec.message());
        return false;
    }
    const QFileInfo in(source), out(destination);
    // A copy that reports no error but is missing or has a different size still fails.
    if (!out.exists() || out.size() != in.size()) {
        *reason = uiText(UiText::CopyIsIncomplete);
        return false;
    }
    // The runtime and the update compare media by their time, as the
    // original files carry it.
    QFile copy(destination);
    // The copy is opened so its modification time can be set; if either step fails, the copied
    // file stays in place with its time unset.
    if (!copy.open(QIODevice::ReadWrite)
        || !copy.setFileTime(in.lastModified(), QFileDevice::FileModificationTime)) {
        *reason = copy.errorString();
        return false;
    }
    return true;
}

} // namespace bramblet
