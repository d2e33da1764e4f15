// Game build figures: the desktop build of a project with a large media
// pool beside Info-ZIP's "zip -0" storing the same files in the same run;
// the glyph pages of 20 fonts drawn in parallel beside one after another;
// the Android image archive. Usage: bench_game_build [MEGABYTES] (1024).

#include "gamebuild/androidset.h"
#include "gamebuild/gamebuild.h"
#include "gamebuild/glyphpages.h"
#include "model/document/projectdocument.h"
#include "model/edit/projectreset.h"
#include "model/format/projectparts.h"
#include "model/texts/uitext.h"
#include "platform/asvfwriter.h"
#include "platform/zipwriter.h"

#include "support/writableproject.h"
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <future>
#include <vector>

using namespace bramblet;

namespace {

// Times a desktop game build against Info-ZIP storing the same media uncompressed, and also times
// glyph-page drawing and the Android image archive. main first runs the 99-font case. Each of its
// measure() calls resets the kernel's peak-resident counter and reads /proc/self/status before and
// after its step. Then main builds a project whose random media files are spread over four pools,
// and times zip -0 and runDesktopBuild on it. Last come 20 fonts drawn serially, in parallel and
// packed, and an AsvfWriter archive of the image pool. Everything is written below one
// QTemporaryDir, which removes itself when main returns.
double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A file that cannot be opened is skipped without any report to the caller.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Media that do not compress, as pictures, sounds and videos do not.
QStringList makeMedia(const QString &folder, qint64 totalBytes)
{
    QDir().mkpath(folder);
    QStringList files;
    // The one 1 MiB buffer is refilled with random words before every chunk, so chunks never
    // repeat and the files stay incompressible.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    // With the fixed seed 7, every run writes the same bytes, so figures from different runs
    // compare.
    QRandomGenerator random(7);
    qint64 written = 0;
    // The loop ends once totalBytes is reached; a totalBytes of zero or less writes no file and
    // returns an empty list.
    for (int i = 0; written < totalBytes; ++i) {
        // Sizes from 256 KiB to about 12 MiB, as pictures and videos vary.
        const qint64 size =
            std::min<qint64>(totalBytes - written, (256 << 10) + (i % 48) * (256 << 10));
        // The index is padded to four digits, so i = 7 gives media0007.bin.
        const QString path =
            folder + QStringLiteral("/media%1.bin").arg(i, 4, 10, QLatin1Char('0'));
        QFile f(path);
        // If a file cannot be created, creation stops there, so fewer bytes than asked may exist.
        if (!f.open(QIODevice::WriteOnly))
            break;
        // For example, i = 3 gives 256 KiB + 3 × 256 KiB = 1 MiB, one full chunk. i = 47 gives 12
        // MiB. A 1.5 MiB remainder is written as 1 MiB and then 0.5 MiB.
        for (qint64 left = size; left > 0; left -= chunk.size()) {
            // fillRange counts quint32 words, hence the division by 4: 262144 words fill the 1 MiB
            // buffer.
            random.fillRange(reinterpret_cast<quint32 *>(chunk.data()), chunk.size() / 4);
            f.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
        }
        files << path;
        // written adds the trimmed size, so the file sizes sum to exactly totalBytes when every
        // open succeeds.
        written += size;
    }
    return files;
}

void dropCaches(const QStringList &files)
{
    // Not root-only: read every file once so both contenders start warm.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (const QString &path : files) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            while (f.read(buffer.data(), buffer.size()) > 0) { }
    }
}

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 statusKiB(const char *key)
{
    // Where /proc does not exist, the open fails and -1 is returned.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    // For a line "VmHWM:\t  153600 kB", the text after the prefix trims to "153600 kB" and its
    // first word, 153600, is returned. A key that is not present gives -1.
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts the peak resident size over from the present one.
void resetPeak()
{
    // Writing "5" to clear_refs makes the kernel set VmHWM back to the current VmRSS, so a later
    // VmHWM read covers only what follows this call.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// This is what one measure() call returns: the wall time, and how far resident memory peaked above
// its level at the start.
struct Measured
{
    double seconds = 0;
    double peakMiB = 0; // above the resident size before the step
};

// The order matters: the peak is reset before the baseline is read, and VmHWM is read after the
// step. For example, 200000 KiB before and a 353600 KiB peak give 150 MiB.
template<typename Step>
Measured measure(Step step)
{
    resetPeak();
    const qint64 before = statusKiB("VmRSS");
    QElapsedTimer t;
    t.start();
    step();
    return { seconds(t), double(statusKiB("VmHWM") - before) / 1024.0 };
}

// The largest glyph case: 99 fonts at 40 points, outlined, strongest shadow.
void glyphPagesOf99Fonts(const QString &folder)
{
    Project p;
    const char *faces[] = { "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono" };
    for (int n = 1; n <= 99; ++n) {
        // faces[n % 3] starts with the serif face at n = 1. Odd slots are bold and every fifth
        // slot is italic.
        GameFont *f = p.fonts.fill(n, faces[n % 3]);
        f->size = 40;
        f->style = 3;
        f->shadow = 3;
        f->bold = n % 2;
        f->italic = n % 5 == 0;
    }
    // Both cases use the same Project, and each measure() resets the peak first, so the second
    // figure does not carry the first one's high-water mark.
    const Measured bounded =
        measure([&] { writeFontsArchive(p, folder + "/fonts99.dat", nullptr); });
    // As the build drew them before: a thread per font, every page of every
    // font kept until all were done.
    const Measured unbounded = measure([&] {
        // One std::async with launch::async per font starts 99 threads at once, whatever the core
        // count.
        std::vector<std::future<QList<QByteArray>>> running;
        // Each thread writes only its own slot n - 1, so the slots need no lock; every font's
        // pages stay held until the lambda returns.
        std::vector<GlyphPages> kept(99);
        for (int n = 1; n <= 99; ++n)
            running.push_back(std::async(std::launch::async, [&, n] {
                // The lambda captures p and kept by reference. They outlive the threads because
                // every future is joined by get() below before the lambda ends.
                kept[size_t(n - 1)] = renderGlyphPages(p.fonts.at(n));
                QList<QByteArray> png;
                for (const QImage &page : kept[size_t(n - 1)].pages) {
                    QByteArray bytes;
                    QBuffer buffer(&bytes);
                    buffer.open(QIODevice::WriteOnly);
                    // Each page is PNG-encoded into memory through a QBuffer; no file is written
                    // here.
                    page.save(&buffer, "PNG");
                    png << bytes;
                }
                return png;
            }));
        // Then packed as the build packs them.
        ZipWriter fontsDat(folder + "/fonts99-unbounded.dat");
        fontsDat.setCompressionLevel(0);
        fontsDat.open();
        for (int n = 1; n <= 99; ++n) {
            // get() blocks until font n is finished, so packing goes in font order even when later
            // fonts finish first.
            const QList<QByteArray> png = running[size_t(n - 1)].get();
            QList<ZipMember> members;
            for (int k = 0; k < png.size(); ++k)
                members.append({ glyphPageFileName(n, k + 1), png[k] });
            // Reading kept after get() is ordered after the thread's write, because get()
            // synchronizes with the end of the task.
            members.append({ glyphMetricsFileName(n), kept[size_t(n - 1)].metrics });
            const QString archive = folder + '/' + fontArchiveName(n);
            // Each font gets its own level-9 deflated archive on disk, which is then stored,
            // without further compression, inside the level-0 outer archive.
            writeZipArchive(archive, members, ZipMethod::Deflated, 9, nullptr);
            fontsDat.addFile(fontArchiveName(n), archive, ZipMethod::Stored);
        }
        fontsDat.commit();
    });
    // The core count is printed because the bounded case's label gives it a worker per core.
    std::printf("99 fonts, 40 pt, style 3, shadow 3 (%d cores)\n", QThread::idealThreadCount());
    std::printf("%-34s %10s %14s\n", "", "seconds", "peak MiB above");
    std::printf("%-34s %10.2f %14.0f   (target: at most 150 MiB, no slower than below)\n",
                "fonts.dat, a worker per core", bounded.seconds, bounded.peakMiB);
    std::printf("%-34s %10.2f %14.0f\n", "a thread per font, pages kept", unbounded.seconds,
                unbounded.peakMiB);
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets QGuiApplication start without a display; a value already set in
    // the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setUiLanguage("EN");
    // A non-numeric argument yields 0 here; "fonts" returns right after the glyph case in any
    // event.
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    QTemporaryDir dir(QDir::tempPath() + "/bench_game_build-XXXXXX");
    // "fonts": only the glyph pages, first, while the process is small.
    glyphPagesOf99Fonts(dir.path());
    if (argc > 1 && QByteArray(argv[1]) == "fonts")
        return 0;

    // The project: one font, one start script, the media spread over the
    // four pools.
    ProjectDocument document(std::make_unique<Project>());
    resetProject(document);
    Project &p = writableProject(document);
    p.gameSettings.projectName = "Bench";
    p.gameSettings.startScript = "start";
    p.gameSettings.taskbar = false;
    p.cutscenes.fill(1, "start");
    p.fonts.fill(1, "DejaVu Sans")->size = 12;
    // megabytes << 20 turns megabytes into bytes: 1024 gives 1073741824.
    const QStringList media = makeMedia(dir.filePath("media"), megabytes << 20);
    MediaPool *pools[4] = { &p.imagePool, &p.soundPool, &p.musicPool, &p.videoPool };
    // Files go round robin over the pools: file i goes to pool i % 4 at slot i / 4 + 1, so file 5
    // is sound slot 2, and each pool fills from slot 1 without gaps.
    for (int i = 0; i < media.size(); ++i)
        pools[i % 4]->fill(i / 4 + 1, QStringLiteral("m%1").arg(i))->folder = media[i];
    const QString kit = dir.filePath("kit");
    QDir().mkpath(kit);
    // Every name in both runtime lists gets a 4096-byte file of 'k' in the kit folder that the
    // build job is given.
    for (const QString &f : desktopRuntimeFiles() + androidRuntimeFiles())
        writeFile(kit + '/' + f, QByteArray(4096, 'k'));

    std::printf("game build of %lld MB of media in %lld files\n", megabytes, qint64(media.size()));
    dropCaches(media);

    QElapsedTimer t;
    t.start();
    // execute returns zip's exit code, -2 if zip could not start, or -1 if it crashed, and the
    // time includes process start-up. -0 stores, -q quiets, -j drops folder names.
    const int zipRun = QProcess::execute(
        "zip", QStringList { "-0", "-q", "-j", dir.filePath("zip0.zip") } + media);
    const double zipSeconds = seconds(t);
    // Only the time is kept; removing the archive frees its disk space.
    QFile::remove(dir.filePath("zip0.zip"));

    QDir().mkpath(dir.filePath("game"));
    writeFile(dir.filePath("game/") + kBuildMarkerFile, {});
    DesktopBuildJob job { p,        dir.filePath("game/Bench.exe"), kit,
                          false,    writeProjectParts(p).data,      QString(),
                          QString() };
    t.restart();
    // The build time is taken whether or not the build succeeds; a failure is only printed, and
    // the figures below still appear.
    const BuildResult r = runDesktopBuild(job);
    const double buildSeconds = seconds(t);
    if (!r.ok)
        std::printf("build failed: %s\n", qPrintable(r.error));
    if (zipRun != 0)
        std::printf("zip -0 failed or is missing (exit %d)\n", zipRun);
    std::printf("%-34s %10s %10s\n", "", "seconds", "MB/s");
    std::printf("%-34s %10.2f %10.0f\n", "zip -0 of the media", zipSeconds, megabytes / zipSeconds);
    std::printf("%-34s %10.2f %10.0f\n", "desktop build (all of it)", buildSeconds,
                megabytes / buildSeconds);
    // As an example ratio, a 6.0 s build over a 5.0 s zip prints 1.20, right at the target.
    std::printf("%-34s %10.2f   (target: at most 1.20)\n", "build / zip -0",
                buildSeconds / zipSeconds);

    // Glyph pages: 20 fonts.
    Project fontsProject;
    for (int n = 1; n <= 20; ++n) {
        GameFont *f = fontsProject.fonts.fill(n, n % 2 ? "DejaVu Sans" : "DejaVu Serif");
        // Sizes run from 9 to 28, style and fill cycle through four values, and shadow cycles
        // through three.
        f->size = 8 + n;
        f->style = n % 4;
        f->shadow = n % 3;
        f->fill = n % 4;
    }
    t.restart();
    for (int n = 1; n <= 20; ++n)
        renderGlyphPages(fontsProject.fonts.at(n));
    const double oneByOne = seconds(t);
    t.restart();
    {
        // Twenty threads run at once; the block ends only after every get(), so parallel covers
        // the slowest font.
        std::vector<std::future<GlyphPages>> running;
        for (int n = 1; n <= 20; ++n)
            running.push_back(std::async(
                std::launch::async, [&, n] { return renderGlyphPages(fontsProject.fonts.at(n)); }));
        for (auto &f : running)
            f.get();
    }
    const double parallel = seconds(t);
    t.restart();
    writeFontsArchive(fontsProject, dir.filePath("fonts.dat"), nullptr);
    const double packed = seconds(t);
    std::printf("%-34s %10.2f\n", "20 fonts drawn one after another", oneByOne);
    std::printf("%-34s %10.2f   (%.1fx)\n", "20 fonts drawn in parallel", parallel,
                oneByOne / parallel);
    std::printf("%-34s %10.2f\n", "20 fonts drawn, PNG, fonts.dat", packed);

    // The Android image archive: records compressed in parallel.
    t.restart();
    AsvfWriter asvf(dir.filePath("gfx.asvf"));
    qint64 asvfBytes = 0;
    // Only used image slots are visited. e.folder holds the media file's path, and its last
    // component names the record.
    p.imagePool.forEachUsed([&](int, const MediaEntry &e) {
        asvf.addFile(QFileInfo(e.folder).fileName(), e.folder);
        asvfBytes += QFileInfo(e.folder).size();
    });
    asvf.commit();
    const double asvfSeconds = seconds(t);
    std::printf("%-34s %10.2f %10.0f\n", "ASVF archive of the images", asvfSeconds,
                (asvfBytes >> 20) / asvfSeconds);
    return 0;
}
