/*
 * Checks deletePartFiles by the last three characters of the full name: here the endings 001 to
 * 004 go whatever precedes them, while 005, 0010, a longer name and a folder stay. A link goes
 * without its target, a missing folder counts as done and an unlistable one does not.
 */
#include "model/format/projectparts.h"
#include "support/printers.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace bramblet;
using namespace testfiles;

TEST(Folders, DeletePartFilesTakesTheLastThreeCharactersOfTheWholeName)
{
    QTemporaryDir dir;
    const QString d = dir.filePath("project");
    for (const char *f : { "game.001", "game.002", "Game.003", "game.004", "game.005", "notes001",
                           "game.0010", "game.001.txt", ".old.004" })
        makeFile(d + "/" + f);
    QDir(d).mkdir("folder.003");
    // A link named like a part file goes; the file it points to stays.
    const QString target = dir.filePath("elsewhere/game.002");
    makeFile(target);
    QFile::link(target, d + "/link.002");

    EXPECT_TRUE(deletePartFiles(d));
    EXPECT_EQ(treeOf(d), (QStringList { "folder.003/", "game.001.txt", "game.0010", "game.005" }));
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(deletePartFiles(dir.filePath("missing")));
    // Root can list the folder despite its permissions, so this part runs only for other users.
    if (geteuid() != 0) {
        // A folder that cannot be listed is not reported as cleaned.
        makeFile(d + "/game.001");
        QFile::setPermissions(d, QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_FALSE(deletePartFiles(d));
        QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_TRUE(QFileInfo::exists(d + "/game.001"));
    }
}
