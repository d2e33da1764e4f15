// Save and open times of the project file, beside what Info-ZIP's zip -9
// and unzip -p take for the same four part files: compression has to
// dominate, formatting and parsing must not. Prints figures, asserts nothing.

#include "projectfile/projectfile.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/projectreset.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include "support/writableproject.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>

using namespace bramblet;

namespace {

// Builds a large project with makeProject, whose fixed-seed generator makes every run write the
// same data. It saves the project, then times save, open and reset against zip -9 and unzip -p on
// the four part files that the save left behind. Open plus save is also timed in a child copy of
// this program started with --open-save, so the child's VmHWM holds that pair alone; the child
// prints three numbers that openAndSaveInChild parses. printTypicalOpen repeats the open for a
// smaller project. --typical and --keep-large write an archive into a given folder instead of the
// scratch one.
struct Size
{
    int rooms, objectsPerRoom, cellScripts, objects, characters, items, scripts, media;
};

// The result has lines + 3 strings: an on(click) header, an opening brace, the commands and a
// closing brace. Each line draws two numbers from rng, so a script shifts every later draw.
QStringList scriptOf(std::mt19937 &rng, int lines)
{
    static const char *const commands[] = { "speech(Hero;I should look around.)",
                                            "setbool(doorOpen;true)",
                                            "if_bool(doorOpen;true)",
                                            "playsound(door;80)",
                                            "walkto(Hero;12;40;1)",
                                            "setnum(counter;+1)",
                                            "loadroom(Hall)",
                                            "additem(Hero;Key)" };
    QStringList s { "on(click)", "{" };
    for (int i = 0; i < lines; ++i)
        s << QStringLiteral("  ") + commands[rng() % 8]
                + QStringLiteral(" (* step %1 *)").arg(rng() % 1000);
    s << "}";
    return s;
}

// image2 is set only when n is a multiple of 3, and scriptLine only when n is a multiple of 7; n =
// 21 gets both.
AnimationFrame someFrame(std::mt19937 &rng, const QString &prefix, int n)
{
    AnimationFrame f;
    f.image1 = prefix + QString::number(n);
    f.image2 = n % 3 ? QString() : QStringLiteral("shadow");
    f.x1 = int(rng() % 200);
    f.y1 = int(rng() % 200);
    f.scriptLine = n % 7 ? QString() : QStringLiteral("playsound(step;40)");
    return f;
}

std::unique_ptr<ProjectDocument> makeProject(const Size &z)
{
    // Seed 12345 makes every call with equal sizes build the same project.
    std::mt19937 rng(12345);
    auto document = std::make_unique<ProjectDocument>();
    resetProject(*document);
    Project *p = &writableProject(*document);
    p->gameSettings.backups = false;
    // Slot i of all four pools gets the same name, medium<i>, with a folder and extension that
    // differ per pool.
    for (int i = 1; i <= z.media; ++i) {
        const QString n = QStringLiteral("medium%1").arg(i);
        p->imagePool.fill(i, n)->folder = "/home/author/art/backgrounds/" + n + ".png";
        p->soundPool.fill(i, n)->folder = "/home/author/sound/effects/" + n + ".wav";
        p->musicPool.fill(i, n)->folder = "/home/author/music/" + n + ".ogg";
        p->videoPool.fill(i, n)->folder = "/home/author/video/" + n + ".ogv";
    }
    for (int i = 1; i <= z.objects; ++i) {
        ObjectDefinition *o = p->objects.fill(i, QStringLiteral("object%1").arg(i));
        o->width = 100;
        o->height = 120;
        for (int s = 1; s <= 10; ++s)
            for (int f = 1; f <= int(rng() % 6); ++f)
                o->frame[s][f] = someFrame(rng, "obj", f);
    }
    for (int i = 1; i <= z.characters; ++i) {
        CharacterDefinition *c = p->characters.fill(i, QStringLiteral("character%1").arg(i));
        for (int n = 1; n <= kExtraActions; ++n)
            c->extranames[n] = QStringLiteral("Extra %1").arg(n);
        for (int a = 1; a <= kCharActions; ++a) {
            c->width[a] = 80;
            c->height[a] = 160;
            // Actions 1 to 12 get eight frames each; the rest get one.
            for (int f = 1; f <= (a <= 12 ? 8 : 1); ++f)
                c->frame[a][f] = someFrame(rng, "walk", f);
        }
    }
    for (int i = 1; i <= z.items; ++i) {
        ItemDefinition *it = p->items.fill(i, QStringLiteral("item%1").arg(i));
        it->frame[1][1][1] = QStringLiteral("item%1").arg(i);
        it->script = scriptOf(rng, 10);
    }
    for (int i = 1; i <= z.scripts; ++i)
        p->cutscenes.fill(i, QStringLiteral("script%1").arg(i))->script = scriptOf(rng, 20);
    // placed counts across rooms, so the placed object names obj1, obj2 and so on never repeat
    // within the project.
    int placed = 0;
    for (int r = 1; r <= z.rooms; ++r) {
        Room *room = p->rooms.fill(r, QStringLiteral("room%1").arg(r));
        room->width = 1280;
        room->height = 480;
        room->mainimage = QStringLiteral("medium%1").arg(r);
        room->doubleWalkmap = true;
        room->script = scriptOf(rng, 30);
        for (int x = 1; x <= kWalkColumns; ++x)
            for (int y = 1; y <= kWalkStoredRows; ++y)
                room->walkmap.setBlocked(x, y, y < 30 || (x * 7 + y * 3) % 11 == 0);
        for (int c = 0; c < z.cellScripts; ++c)
            room->walkmap.setScript(1 + int(rng() % 192), 1 + int(rng() % 96), scriptOf(rng, 3));
        for (int o = 1; o <= z.objectsPerRoom; ++o) {
            PlacedObject *ro = room->placedObjects.fill(o, QStringLiteral("obj%1").arg(++placed));
            // z.objects must be at least 1, since the source is drawn as rng() % z.objects.
            ro->source = QStringLiteral("object%1").arg(1 + int(rng() % z.objects));
            ro->position = { int(rng() % 1280), int(rng() % 480) };
            ro->state = 1;
            ro->viewpoint = int(rng() % 96);
            ro->middleplus = ro->viewpoint * 2;
            ro->script = scriptOf(rng, 2);
        }
        // Only the first z.characters rooms get a placed character, actor<r>, which uses character
        // r and is set in that room by name.
        if (r <= z.characters) {
            PlacedCharacter *rc = p->roomChars.fill(r, QStringLiteral("actor%1").arg(r));
            rc->source = QStringLiteral("character%1").arg(r);
            rc->iswhere = room->name;
            rc->script = scriptOf(rng, 5);
        }
    }
    return document;
}

// Returns the fastest of runs calls in seconds; with runs of 0 it returns 1e30.
double best(int runs, const std::function<void()> &f)
{
    double b = 1e30;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        b = std::min(b, t.nsecsElapsed() / 1e9);
    }
    return b;
}

bool runTool(const QString &program, const QStringList &args, const QString &folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    // Output goes to the null device, so the data unzip -p extracts is thrown away rather than
    // buffered here.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    // The result is true only when the program started, ran to its end without crashing and exited
    // with 0; waitForFinished(-1) waits with no time limit.
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The most this process has held in memory, in KiB. VmHWM counts this
// program alone: the peak that getrusage() reports for a child also holds
// what the parent had when it was forked.
long peakResidentKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // This is the same parse as in a "VmHWM:  153600 kB" line: the number before the unit,
        // here 153600.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// "--open-save <archive>": opens the project and saves it again, in a
// process of its own so its peak memory is that of open + save alone.
// Prints the two times and the peak memory.
int openAndSave(const QString &path)
{
    RecordingMessages messages;
    auto document = std::make_unique<ProjectDocument>();
    // This is set before open, so this open skips the missing-media check.
    document->session().skipMissingCheck = true;
    ProjectFile file(*document, messages, QFileInfo(path).absolutePath() + "/work");
    QElapsedTimer t;
    t.start();
    if (!file.open(path)) {
        std::printf("open failed: %s\n", qPrintable(messages.lastText()));
        return 1;
    }
    const double open = t.nsecsElapsed() / 1e9;
    // Backups are turned off in the opened project before saving, as makeProject does for the
    // generated one.
    writableProject(*document).gameSettings.backups = false;
    t.restart();
    if (!file.save()) {
        std::printf("save failed: %s\n", qPrintable(messages.lastText()));
        return 1;
    }
    const double save = t.nsecsElapsed() / 1e9;
    // The output is one line of exactly three space-separated fields: open seconds, save seconds
    // and peak KiB. openAndSaveInChild rejects any other count.
    std::printf("%.6f %.6f %ld\n", open, save, peakResidentKiB());
    return 0;
}

struct OpenSave
{
    // Starting at 1e30 lets the first successful run replace these; they stay at 1e30 if every run
    // fails.
    double open = 1e30, save = 1e30, total = 1e30;
    double peakMiB = 0;
};

OpenSave openAndSaveInChild(const QString &path, int runs)
{
    OpenSave r;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        // Each run is a fresh process, so one run's memory does not raise the next run's peak.
        p.start(QCoreApplication::applicationFilePath(), { "--open-save", path });
        p.waitForFinished(-1);
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        if (p.exitCode() != 0 || f.size() != 3) {
            std::printf("open + save failed: %s\n", f.join(' ').constData());
            continue;
        }
        const double open = f[0].toDouble(), save = f[1].toDouble();
        // The peak is the largest over all successful runs. It is computed before r may be
        // replaced, because the replacement zeroes peakMiB, while the times come from the run with
        // the smallest open + save. For example, totals of 2.1, 1.9 and 2.0 s with peaks of 300,
        // 310 and 305 MiB give 1.9 s and 310 MiB.
        const double peakMiB = std::max(r.peakMiB, f[2].toDouble() / 1024.0);
        if (open + save < r.total)
            r = { open, save, open + save, 0 };
        r.peakMiB = peakMiB;
    }
    return r;
}

// Opening a project of a size authors typically have, again and again into
// one document, as a user opening one project after another. With a folder
// given, the project's archive is left there.
void printTypicalOpen(RecordingMessages &messages, const QString &keepIn = {})
{
    QTemporaryDir scratch;
    const QDir typicalDir(keepIn.isEmpty() ? scratch.path() : keepIn);
    // In Size's field order: 100 rooms of 40 placed objects with 10 cell scripts each, 500
    // objects, 30 characters, 200 items, 300 scripts and 2000 media per pool.
    auto typical = makeProject({ 100, 40, 10, 500, 30, 200, 300, 2000 });
    typical->session().projectFolder = typicalDir.path();
    writableProject(*typical).gameSettings.projectName = "typical";
    ProjectFile typicalFile(*typical, messages, typicalDir.filePath("work"));
    // keepPartFiles leaves typical.001 to typical.004 beside the archive so that their sizes can
    // be summed below.
    typical->session().keepPartFiles = true;
    typicalFile.save();
    qint64 partBytes = 0;
    for (int n = 1; n <= 4; ++n)
        partBytes += QFileInfo(typicalDir.filePath(QStringLiteral("typical.00%1").arg(n))).size();
    auto typicalOpened = std::make_unique<ProjectDocument>();
    ProjectFile typicalReader(*typicalOpened, messages, typicalDir.filePath("work"));
    // All 15 opens go into the same typicalOpened document, each replacing what the previous one
    // loaded; the fastest one counts.
    const double typicalOpen = best(15, [&] {
        typicalOpened->session().skipMissingCheck = true;
        typicalReader.open(typicalDir.filePath("typical.adv"));
    });
    std::printf("\ntypical project (100 rooms, 500 objects, 30 characters): open %.1f ms "
                "(target < 100 ms), part files %.1f MB, archive %.1f MB\n",
                typicalOpen * 1000, partBytes / 1e6,
                QFileInfo(typicalDir.filePath("typical.adv")).size() / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setUiLanguage("EN");
    // --open-save is checked first, so the child started by openAndSaveInChild does only the open
    // and save.
    if (argc == 3 && QByteArray(argv[1]) == "--open-save")
        return openAndSave(QString::fromLocal8Bit(argv[2]));
    if ((argc == 2 || argc == 3) && QByteArray(argv[1]) == "--typical") {
        RecordingMessages messages;
        printTypicalOpen(messages, argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString());
        return 0;
    }
    // "--keep-large <folder>": leaves the large project's archive there, to
    // profile opening and saving it with "--open-save" ("--typical <folder>"
    // does the same for the typical project).
    const bool keepLarge = argc == 3 && QByteArray(argv[1]) == "--keep-large";
    QTemporaryDir scratch;
    // With --keep-large the given folder is used; otherwise the scratch folder is, and it is
    // removed when main returns.
    const QDir dir(keepLarge ? QString::fromLocal8Bit(argv[2]) : scratch.path());
    RecordingMessages messages;
    const int runs = 3;

    std::printf("building the large project...\n");
    auto large = makeProject({ 1000, 255, 50, 3000, 300, 1000, 5000, kMediaEntries });
    large->session().projectFolder = dir.path();
    writableProject(*large).gameSettings.projectName = "large";
    ProjectFile file(*large, messages, dir.filePath("work"));
    // The first save keeps the four part files for the size sum and for zip; the flag is cleared
    // afterwards, for the timed saves.
    large->session().keepPartFiles = true;
    if (!file.save()) {
        std::printf("save failed: %s\n", qPrintable(messages.lastText()));
        return 1;
    }
    large->session().keepPartFiles = false;
    qint64 partBytes = 0;
    for (int n = 1; n <= 4; ++n)
        partBytes += QFileInfo(dir.filePath(QStringLiteral("large.00%1").arg(n))).size();
    const qint64 archiveBytes = QFileInfo(dir.filePath("large.adv")).size();
    // --keep-large stops here, once the archive and part files exist and before anything is timed.
    if (keepLarge)
        return 0;

    // This is the best of three saves of the same, unchanged project.
    const double save = best(runs, [&] { file.save(); });
    const OpenSave openSave = openAndSaveInChild(dir.filePath("large.adv"), runs);

    // Open as right after start: the project it replaces is empty. Emptying
    // a large project first (the reset every Open begins with) is shown apart.
    auto openInto = [&](bool checkMissing) {
        auto opened = std::make_unique<ProjectDocument>();
        // With checkMissing false, the missing-media search is skipped. The one checked open below
        // runs the search, and the printed note for it says every media file is missing.
        opened->session().skipMissingCheck = !checkMissing;
        ProjectFile reader(*opened, messages, dir.filePath("work"));
        QElapsedTimer t;
        t.start();
        if (!reader.open(dir.filePath("large.adv")))
            std::printf("open failed: %s\n", qPrintable(messages.lastText()));
        const double s = t.nsecsElapsed() / 1e9;
        t.restart();
        // resetProject on the freshly loaded project is timed apart from the open, which itself
        // began on an empty document.
        resetProject(*opened);
        return std::pair { s, t.nsecsElapsed() / 1e9 };
    };
    double open = 1e30, resetLoaded = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto [o, r] = openInto(false);
        open = std::min(open, o);
        resetLoaded = std::min(resetLoaded, r);
    }
    const double openChecked = openInto(true).first;

    const QStringList parts = { "large.001", "large.002", "large.003", "large.004" };
    const double zip = best(runs, [&] {
        // The old info.zip is removed first, so that each run has zip create a new archive instead
        // of updating one.
        QFile::remove(dir.filePath("info.zip"));
        runTool("zip", QStringList { "-9", "-q", "info.zip" } + parts, dir.path());
    });
    const double unzip = best(runs, [&] { runTool("unzip", { "-p", "info.zip" }, dir.path()); });
    // This is the size of the info.zip that the last zip run left.
    const double zipBytes = QFileInfo(dir.filePath("info.zip")).size();

    std::printf("\nlarge project: 1000 rooms x 255 placed objects, full walkmaps, 50 cell scripts "
                "each,\n3000 objects, 300 characters, 1000 items, 5000 scripts, 4 x 15000 media\n");
    std::printf("  part files %.1f MB, archive %.1f MB\n", partBytes / 1e6, archiveBytes / 1e6);
    std::printf("  %-28s %8.3f s    %-10s %8.3f s    ratio %.2f (target <= 1.3)\n", "save", save,
                "zip -9", zip, save / zip);
    std::printf("  %-28s %8.3f s    %-10s %8.3f s    ratio %.2f (target <= 2)\n", "open", open,
                "unzip -p", unzip, open / unzip);
    std::printf("  %-28s %8.3f s    %-10s %8.3f s    ratio %.2f (target <= 1)\n",
                "open + save, own process", openSave.total, "both tools", zip + unzip,
                openSave.total / (zip + unzip));
    std::printf("  %-28s %8.3f s + %.3f s\n", "  of which open + save", openSave.open,
                openSave.save);
    std::printf("  %-28s %8.1f MiB  (target <= 320 MiB)\n", "peak RSS of open + save",
                openSave.peakMiB);
    // The percentage is the archive's size against zip -9's: a 10.5 MB archive against 10.0 MB
    // prints +5.0 %.
    std::printf("  %-28s %8.1f MB   %-10s %8.1f MB   %+.1f %% (target <= +5 %%)\n",
                "archive", archiveBytes / 1e6, "zip -9", zipBytes / 1e6,
                100.0 * (archiveBytes - zipBytes) / zipBytes);
    std::printf("  %-28s %8.3f s    (every media file is missing)\n",
                "open with missing-file check", openChecked);
    std::printf("  %-28s %8.3f s    (the reset an Open of another project starts with)\n",
                "emptying the loaded project", resetLoaded);

    printTypicalOpen(messages);
    return 0;
}
