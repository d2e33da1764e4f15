// The search for missing media that Open runs over the project folder: a
// project brought from another machine whose media all lie somewhere in a
// large tree below its folder.
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/missingfiles.h"

#include "support/writableproject.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace bramblet;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr int kTopFolders = 200;
constexpr int kFoldersEach = 99; // below each top folder
constexpr int kFilesEach = 10; // in every folder
constexpr int kMissing = 20000;
constexpr int kNeverFound = 1000; // so the walk goes through the whole tree
constexpr double kTargetSeconds = 3.0;

QString fileName(int n)
{
    return QStringLiteral("media_%1.png").arg(n, 6, 10, QLatin1Char('0'));
}

} // namespace

int main()
{
    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        return 1;
    }
    const QString root = tmp.filePath("project");

    auto start = Clock::now();
    int folders = 0;
    int files = 0;
    const auto fill = [&](const QString &folder) {
        QDir().mkpath(folder);
        ++folders;
        for (int f = 0; f < kFilesEach; ++f) {
            QFile file(folder + u'/' + fileName(files++));
            if (!file.open(QIODevice::WriteOnly)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
                std::exit(1);
            }
        }
    };
    for (int t = 0; t < kTopFolders; ++t) {
        const QString top = root + QStringLiteral("/area%1").arg(t, 3, 10, QLatin1Char('0'));
        fill(top);
        for (int s = 0; s < kFoldersEach; ++s)
            fill(top + QStringLiteral("/part%1").arg(s, 2, 10, QLatin1Char('0')));
    }
    std::printf("tree: %d folders, %d files, made in %.1f s\n", folders, files,
                secondsSince(start));

    // Missing media spread evenly over the tree, and a few the tree does not
    // hold, with paths of the machine the project came from.
    ProjectDocument doc;
    Project &p = writableProject(doc);
    const int step = files / (kMissing - kNeverFound);
    for (int i = 0; i < kMissing; ++i) {
        const QString name =
            i < kMissing - kNeverFound ? fileName(i * step) : QStringLiteral("gone_%1.png").arg(i);
        MediaPool &pool = i < kMediaEntries ? p.imagePool : p.soundPool;
        const int slot = i < kMediaEntries ? i + 1 : i - kMediaEntries + 1;
        pool.fill(slot, QStringLiteral("entry%1").arg(i))->folder =
            QStringLiteral("C:\\Games\\Old\\media\\") + name;
    }

    start = Clock::now();
    QList<MissingFile> missing = listMissingFiles(p);
    std::printf("list missing: %lld entries in %.2f s\n", qlonglong(missing.size()),
                secondsSince(start));

    int reports = 0;
    start = Clock::now();
    const int relinked =
        searchMissingFiles(doc, missing, root, [&](const QString &) { ++reports; });
    const double search = secondsSince(start);
    std::printf("search %d missing media under %d folders and %d files: %.2f s "
                "(target: under %.0f s): %d relinked, %lld still missing, %d status reports\n",
                kMissing, folders, files, search, kTargetSeconds, relinked,
                qlonglong(missing.size()), reports);
    return 0;
}
