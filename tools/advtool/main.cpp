// advtool: the editor's project file commands without a window, for
// developers and for tests that drive them end to end.

#include "base/files.h"
#include "base/settingsfile.h"
#include "editors/core/renderhost.h"
#include "editors/core/room/minimap.h"
#include "editors/core/room/roomview.h"
#include "gamebuild/buildcommand.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/projectreset.h"
#include "model/edit/settingsedits.h"
#include "model/script/scriptcheck.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "platform/imageio.h"
#include "projectfile/mergecommand.h"
#include "projectfile/packages.h"
#include "projectfile/packagesupport.h"
#include "projectfile/projectfile.h"
#include "render/paintercanvas.h"
#include "startup/startup.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPainter>
#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <clocale>
#include <functional>
#include <memory>
#include <optional>

using namespace bramblet;

namespace {

// The text printed after every usage problem and whenever no command is given; each command listed
// here is one that main dispatches.
const char kUsage[] =
    "usage:\n"
    "  advtool new-save  [--workdir DIR] [--lang EN|DE] OUTDIR NAME\n"
    "  advtool open-save [--workdir DIR] IN.adv OUTDIR [NAME]\n"
    "  advtool check     [--workdir DIR] IN.adv\n"
    "  advtool export    [--workdir DIR] IN.adv (--character NAME | --room NAME |"
    " --project) OUTFILE\n"
    "  advtool import    [--workdir DIR] IN.adv PACKAGE OUTDIR [NAME]\n"
    "  advtool merge     [--workdir DIR] IN.adv OTHER.adv OUTDIR [NAME]\n"
    "  advtool render    [--workdir DIR] IN.adv ROOM OUT.png [--view WxH] [--scroll X,Y]\n"
    "                    [--mode none|walkmap|depth|fx|items|camera] [--minimap MINI.png]\n"
    "                    [--frames N]\n"
    "  advtool build     [--workdir DIR] IN.adv TARGET.exe --runtime-kit KIT"
    " [--update] [--protect]\n"
    "  advtool build-android [--workdir DIR] IN.adv NAME.apk --runtime-kit KIT\n";

// One stderr stream is shared by every message the tool prints, created on first use; QTextStream
// buffers, so callers flush after writing.
QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// An empty problem prints only the usage text. The return value 2 is handed straight back as the
// exit code, which sets wrong use apart from a failed command, which exits with 1.
int usage(const QString &problem = {})
{
    if (!problem.isEmpty())
        err() << "advtool: " << problem << '\n';
    err() << kUsage;
    err().flush();
    return 2;
}

// What the editor would have shown in message boxes goes to stderr.
void printMessages(const RecordingMessages &messages)
{
    // Questions are left out, so only errors, warnings and notices reach stderr.
    for (const RecordingMessages::Shown &s : messages.shown) {
        if (s.icon != Messages::Icon::Question)
            err() << s.text << '\n';
    }
    err().flush();
}

// Filled by parse. Options may stand anywhere on the line: the first word that is not an option
// becomes the command and every later one is appended to args in order.
struct Options
{
    QString command;
    QString workDir;
    QString lang;
    QString exportKind; // "character", "room" or "project"
    QString exportName;
    QString runtimeKit;
    bool update = false;
    bool protect = false;
    QStringList args;
    QHash<QString, QString> values; // --view, --scroll, --mode, --minimap, --frames
};

// These are the keys that may appear in Options::values; renderCommand reads them from there.
const QStringList kValueOptions = { QStringLiteral("--view"), QStringLiteral("--scroll"),
                                    QStringLiteral("--mode"), QStringLiteral("--minimap"),
                                    QStringLiteral("--frames") };

// Starts at 1 to skip the program name. On a missing value or an unknown "--" word it sets
// *problem and returns nullopt, so problem must not be null. A repeated option keeps its last
// value, because plain fields are assigned and QHash::insert replaces. --project after --character
// or --room changes only the kind and leaves the name behind.
std::optional<Options> parse(const QStringList &argv, QString *problem)
{
    Options o;
    for (int i = 1; i < argv.size(); ++i) {
        const QString &a = argv[i];
        if (a == u"--workdir" || a == u"--lang" || a == u"--runtime-kit") {
            if (i + 1 >= argv.size()) {
                *problem = a + QStringLiteral(" needs a value");
                return std::nullopt;
            }
            (a == u"--workdir" ? o.workDir : a == u"--lang" ? o.lang : o.runtimeKit) = argv[++i];
        } else if (a == u"--character" || a == u"--room") {
            if (i + 1 >= argv.size()) {
                *problem = a + QStringLiteral(" needs a name");
                return std::nullopt;
            }
            // Dropping the two dashes gives "character" or "room", the same words exportPackage
            // compares against and puts into its error text.
            o.exportKind = a.mid(2);
            o.exportName = argv[++i];
        } else if (a == u"--project") {
            o.exportKind = QStringLiteral("project");
        } else if (kValueOptions.contains(a)) {
            if (i + 1 >= argv.size()) {
                *problem = a + QStringLiteral(" needs a value");
                return std::nullopt;
            }
            o.values.insert(a, argv[++i]);
        } else if (a == u"--update") {
            o.update = true;
        } else if (a == u"--protect") {
            o.protect = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            *problem = QStringLiteral("unknown option ") + a;
            return std::nullopt;
        } else if (o.command.isEmpty()) {
            o.command = a;
        } else {
            o.args << a;
        }
    }
    // With no --workdir the default work folder is used. The result is made absolute against the
    // current directory, so later paths below it do not depend on where they are used.
    if (o.workDir.isEmpty())
        o.workDir = workFolder();
    o.workDir = QDir(o.workDir).absolutePath();
    return o;
}

// The language the editor would start in: "Lang" from the work folder's
// settings, English when it is not set.
QString startLanguage(const QString &workDir)
{
    const QString lang =
        readIniValue(QLatin1String(kSettingsFile), workDir, QLatin1String(SettingsKey::language));
    // Any value other than exactly "DE" gives English, including an unset key and a lowercase
    // "de".
    return lang == u"DE" ? lang : QStringLiteral("EN");
}

// Checks first that OUTDIR is a folder, because the queued answer is a path inside it. The
// dialog's answer is OUTDIR/NAME.adv as an absolute path: "out" and "Demo" become
// <cwd>/out/Demo.adv.
bool saveAsInto(ProjectFile &file, RecordingMessages &messages, const QString &outDir,
                const QString &name)
{
    if (!QFileInfo(outDir).isDir()) {
        messages.error(QStringLiteral("The folder \"%1\" does not exist.").arg(outDir));
        return false;
    }
    // Save As exactly as the editor runs it, with the dialog's answer given.
    messages.fileAnswers << QDir(outDir).absoluteFilePath(name + QStringLiteral(".adv"));
    return file.saveAs();
}

int newSave(const Options &o)
{
    // new-save takes exactly OUTDIR and NAME.
    if (o.args.size() != 2)
        return usage();
    // The check is case-sensitive, so "de" is refused with exit code 2.
    if (!o.lang.isEmpty() && o.lang != u"EN" && o.lang != u"DE")
        return usage(QStringLiteral("--lang takes EN or DE"));
    setUiLanguage(o.lang.isEmpty() ? startLanguage(o.workDir) : o.lang);
    // The one start-up option a new project's save depends on; New keeps it.
    auto start = std::make_unique<Project>();
    // Backups stay on unless the setting is exactly the off value, so an unset key means on.
    start->gameSettings.backups =
        readIniValue(QLatin1String(kSettingsFile), o.workDir, QLatin1String(SettingsKey::backup))
        != QLatin1String(SettingsValue::off);
    auto document = std::make_unique<ProjectDocument>(std::move(start));
    RecordingMessages messages;
    ProjectFile file(*document, messages, o.workDir);
    // The save callback lets projectNew save through this ProjectFile.
    projectNew(*document, messages, [&] { return file.save(); });
    const bool ok = saveAsInto(file, messages, o.args[0], o.args[1]);
    printMessages(messages);
    return ok ? 0 : 1;
}

// The ProjectFile is built on the new document and handed out through the parameter, so the caller
// holds both. On a failed open it returns null but still leaves file set. The caller must already
// have checked that args[0] exists.
std::unique_ptr<ProjectDocument> openProject(const Options &o, RecordingMessages &messages,
                                             std::unique_ptr<ProjectFile> &file)
{
    setUiLanguage(startLanguage(o.workDir));
    auto document = std::make_unique<ProjectDocument>();
    file = std::make_unique<ProjectFile>(*document, messages, o.workDir);
    if (!file->open(QFileInfo(o.args[0]).absoluteFilePath()))
        return nullptr;
    return document;
}

// The commands that work on IN.adv: opened, worked on, and what was said
// printed; exit code 0 when both the open and the work succeeded.
using ProjectWork = std::function<bool(ProjectDocument &, ProjectFile &, RecordingMessages &)>;

// Thanks to the && the work runs only when the open succeeded; the messages are printed in either
// case.
int onOpenProject(const Options &o, const ProjectWork &work)
{
    RecordingMessages messages;
    std::unique_ptr<ProjectFile> file;
    auto document = openProject(o, messages, file);
    const bool ok = document && work(*document, *file, messages);
    printMessages(messages);
    return ok ? 0 : 1;
}

// Saves the open project as OUTDIR/NAME.adv, OUTDIR being argument `at`
// and NAME the one after it, or the project's own name when it is left out.
bool saveIntoArguments(const Options &o, int at, ProjectDocument &document, ProjectFile &file,
                       RecordingMessages &messages)
{
    // With `at` = 1 and args {IN.adv, OUT}, there is no args[2], so NAME falls back to the
    // project's own name.
    const QString name =
        o.args.size() > at + 1 ? o.args[at + 1] : document.project().gameSettings.projectName;
    return saveAsInto(file, messages, o.args[at], name);
}

int openSave(const Options &o)
{
    // IN.adv OUTDIR, with NAME optional.
    if (o.args.size() != 2 && o.args.size() != 3)
        return usage();
    return onOpenProject(
        o, [&](ProjectDocument &document, ProjectFile &file, RecordingMessages &messages) {
            return saveIntoArguments(o, 1, document, file, messages);
        });
}

// Unlike the other commands, messages from the open are printed before the check runs. The exit
// code is 0 even when a script fault is found: the result goes only to stdout, and 1 means the
// open failed.
int check(const Options &o)
{
    if (o.args.size() != 1)
        return usage();
    RecordingMessages messages;
    std::unique_ptr<ProjectFile> file;
    auto project = openProject(o, messages, file);
    printMessages(messages);
    if (!project)
        return 1;
    const QString fault = checkAllScripts(project->project());
    QTextStream out(stdout);
    // With no fault, the editor's own "no errors found" text is printed.
    out << (fault.isEmpty() ? uiText(UiText::NoErrorsFound) : fault) << '\n';
    return 0;
}

int exportPackage(const Options &o)
{
    // IN.adv and OUTFILE are needed, and one of --character, --room or --project must have been
    // given.
    if (o.args.size() != 2 || o.exportKind.isEmpty())
        return usage();
    return onOpenProject(
        o, [&](ProjectDocument &document, ProjectFile &file, RecordingMessages &messages) {
            Packages packages(document, messages, o.workDir);
            const QString target = QFileInfo(o.args[1]).absoluteFilePath();
            // A project export needs no name, so it skips the lookup below.
            if (o.exportKind == u"project")
                return packages.exportProject(file, target);
            const bool character = o.exportKind == u"character";
            // A result of 0 from findFirst is taken to mean there is no entry of that name.
            const bool known = character
                ? document.project().characters.findFirst(o.exportName) != 0
                : document.project().rooms.findFirst(o.exportName) != 0;
            if (!known) {
                messages.error(QStringLiteral("The project has no %1 named \"%2\".")
                                   .arg(o.exportKind, o.exportName));
                return false;
            }
            return character ? packages.exportCharacter(o.exportName, target)
                             : packages.exportRoom(o.exportName, target);
        });
}

enum class PackageKind { Character, Room, Project };

// The kind a package file's extension names, its case ignored as the
// editor ignores it.
std::optional<PackageKind> packageKindOf(const QString &file)
{
    // Extensions are tried as character, then room, then project; the first match wins.
    if (packaging::endsWithExtension(file, packaging::kCharacterExtension))
        return PackageKind::Character;
    if (packaging::endsWithExtension(file, packaging::kRoomExtension))
        return PackageKind::Room;
    if (packaging::endsWithExtension(file, packaging::kProjectExtension))
        return PackageKind::Project;
    return std::nullopt;
}

// A character or room package is imported into IN.adv, which is then saved
// as OUTDIR/NAME.adv; a project package replaces IN.adv by the imported
// project, which lands in the work folder's import folder.
int importPackage(const Options &o)
{
    if (o.args.size() != 3 && o.args.size() != 4)
        return usage();
    // The package's name is checked before the project is opened, so a wrong extension exits with
    // 2 without opening anything.
    const QString package = QFileInfo(o.args[1]).absoluteFilePath();
    const std::optional<PackageKind> kind = packageKindOf(package);
    if (!kind)
        return usage(QStringLiteral("\"%1\" is no package: its name ends in none of %2, %3 and %4")
                         .arg(o.args[1], QLatin1String(packaging::kCharacterExtension),
                              QLatin1String(packaging::kRoomExtension),
                              QLatin1String(packaging::kProjectExtension)));
    return onOpenProject(
        o, [&](ProjectDocument &document, ProjectFile &file, RecordingMessages &messages) {
            Packages packages(document, messages, o.workDir);
            // A project package is not saved into OUTDIR, so the arguments after PACKAGE go
            // unused.
            if (*kind == PackageKind::Project)
                return packages.importProject(file, package);
            const bool imported = *kind == PackageKind::Room ? packages.importRoom(package)
                                                             : packages.importCharacter(package);
            // The project is saved only after a successful import, and then into args[2] and the
            // optional NAME.
            return imported && saveIntoArguments(o, 2, document, file, messages);
        });
}

// IN.adv OTHER.adv OUTDIR [NAME]. The merged project is saved only when run succeeds.
int mergeProject(const Options &o)
{
    if (o.args.size() != 3 && o.args.size() != 4)
        return usage();
    return onOpenProject(
        o, [&](ProjectDocument &document, ProjectFile &file, RecordingMessages &messages) {
            ProjectMergeCommand merge(document, messages, o.workDir);
            return merge.run(QFileInfo(o.args[1]).absoluteFilePath())
                && saveIntoArguments(o, 2, document, file, messages);
        });
}

// Splits on the separator and needs exactly two integer parts: "640x480" with 'x' gives 640 by
// 480, while "640" and "1x2x3" give nullopt. toInt accepts a sign, so "-5,10" is valid, which
// --scroll relies on.
std::optional<QSize> parseSize(const QString &text, QChar separator)
{
    const QStringList parts = text.split(separator);
    if (parts.size() != 2)
        return std::nullopt;
    bool okW = false, okH = false;
    const int w = parts[0].toInt(&okW), h = parts[1].toInt(&okH);
    if (!okW || !okH)
        return std::nullopt;
    return QSize(w, h);
}

// The room view's picture as the panel shows it: over black.
QImage shownOverBlack(const QImage &target, QSize size)
{
    // RGB32 has no alpha. The target is composited over black, and only its top-left `size` region
    // is drawn; anything the target does not cover stays black.
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    p.drawImage(0, 0, target, 0, 0, size.width(), size.height());
    return out;
}

int renderCommand(const Options &o)
{
    // IN.adv ROOM OUT.png.
    if (o.args.size() != 3)
        return usage();
    RoomViewInput input;
    if (o.values.contains(QStringLiteral("--view"))) {
        const auto size = parseSize(o.values.value(QStringLiteral("--view")), QLatin1Char('x'));
        // Each side must lie in 1..16384. Without --view, viewSize keeps RoomViewInput's own
        // default.
        if (!size || size->width() < 1 || size->height() < 1 || size->width() > 16384
            || size->height() > 16384)
            return usage(QStringLiteral("--view takes WxH"));
        input.viewSize = *size;
    }
    if (o.values.contains(QStringLiteral("--scroll"))) {
        const auto scroll = parseSize(o.values.value(QStringLiteral("--scroll")), QLatin1Char(','));
        if (!scroll)
            return usage(QStringLiteral("--scroll takes X,Y"));
        // A QSize only carries the pair here; width is X and height is Y.
        input.scroll = QPoint(scroll->width(), scroll->height());
    }
    static const QHash<QString, RoomMode> modes = {
        { QStringLiteral("none"), RoomMode::None },
        { QStringLiteral("walkmap"), RoomMode::Walkmap },
        { QStringLiteral("depth"), RoomMode::Depth },
        { QStringLiteral("fx"), RoomMode::Effects },
        { QStringLiteral("items"), RoomMode::ItemField },
        { QStringLiteral("camera"), RoomMode::Camera }
    };
    // No --mode means "none". A name outside the table is refused with exit code 2.
    const QString mode = o.values.value(QStringLiteral("--mode"), QStringLiteral("none"));
    if (!modes.contains(mode))
        return usage(QStringLiteral("--mode takes none, walkmap, depth, fx, items or camera"));
    input.mode = modes.value(mode);
    // 0 means no timing run. An explicit --frames must be 1 or more.
    int frames = 0;
    if (o.values.contains(QStringLiteral("--frames"))) {
        bool ok = false;
        frames = o.values.value(QStringLiteral("--frames")).toInt(&ok);
        if (!ok || frames < 1)
            return usage(QStringLiteral("--frames takes a positive number"));
    }

    RecordingMessages messages;
    std::unique_ptr<ProjectFile> file;
    auto document = openProject(o, messages, file);
    printMessages(messages);
    if (!document)
        return 1;
    const Project *project = &document->project();
    const QString roomName = o.args[1];
    // An exact name is tried first and a case-insensitive match after it. Values of 0 or below
    // count as not found.
    int room = project->rooms.findFirst(roomName);
    if (room <= 0)
        room = project->rooms.findFirstCI(roomName);
    if (room <= 0) {
        err() << "advtool: the project has no room \"" << roomName << "\"\n";
        err().flush();
        return 1;
    }
    input.roomSlot = room;
    // The camera starts where the saved session left it.
    input.cameraPos = QPoint(document->session().camPos.x, document->session().camPos.y);

    SilentSoundPlayer sound;
    RenderHost host(sound);
    QString fault;
    // Drawing data is looked for in "datfiles" next to the executable; failing that, the tool
    // gives up with the fault text.
    if (!host.initialise(QCoreApplication::applicationDirPath() + QStringLiteral("/datfiles"),
                         false, &fault)) {
        err() << fault << '\n';
        err().flush();
        return 1;
    }
    // The loader is set before any drawing, so the cache can fetch pictures from files.
    host.imageCache().setLoader(imageFileLoader());
    // The second system font is optional and is passed as null when the host has none.
    DrawResources resources { &host.imageCache(), &host.systemFont(),
                              host.hasSystemFont2() ? &host.systemFont2() : nullptr };

    // The target has exactly the view's size; renderRoom draws into it on every call of drawFrame.
    QImage target(input.viewSize, QImage::Format_ARGB32_Premultiplied);
    // Each call clears the whole target to 0 before drawing, so frames never build up on one
    // another.
    auto drawFrame = [&] {
        render::PainterCanvas canvas(host.pool(), target);
        canvas.clear(0);
        // As the room panel samples: the game setup's antialiasing choice.
        canvas.setFilter(project->gameSettings.noAntialiasing ? render::Filter::Point
                                                              : render::Filter::Linear);
        renderRoom(canvas, *project, input, resources);
    };
    // One draw always happens outside the timing loop. The timed frames are further redraws of the
    // same picture, and the saved PNG holds the last one.
    drawFrame();
    if (frames > 0) {
        std::vector<double> times;
        for (int i = 0; i < frames; ++i) {
            QElapsedTimer timer;
            timer.start();
            drawFrame();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        // After sorting, the median is the element at size/2: for 4 frames that is index 2, the
        // upper of the two middle values. The minimum is the first element.
        std::sort(times.begin(), times.end());
        QTextStream out(stdout);
        out << QStringLiteral("frame-ms median %1 min %2")
                   .arg(times[times.size() / 2], 0, 'f', 3)
                   .arg(times.front(), 0, 'f', 3)
            << '\n';
    }
    // A failed write exits with 1 after the room picture has been drawn.
    if (!shownOverBlack(target, input.viewSize).save(o.args[2], "PNG")) {
        err() << "advtool: cannot write " << o.args[2] << '\n';
        err().flush();
        return 1;
    }

    const QString minimapFile = o.values.value(QStringLiteral("--minimap"));
    if (!minimapFile.isEmpty()) {
        // The minimap is first drawn into a 256 by 256 target in the host's pool, and
        // drawMinipanel then reads it. The braces end each canvas before its picture is used.
        const render::TextureId minimap = host.pool().addTarget({ 256, 256 });
        {
            render::PainterCanvas canvas(host.pool(), minimap);
            canvas.clear(0);
            renderMinimap(canvas, *project, room, resources);
        }
        MinipanelInput mini;
        mini.roomSlot = room;
        // The panel is given the room view's scroll and size, the same values used for the main
        // picture.
        mini.scroll = input.scroll;
        mini.roomViewSize = input.viewSize;
        QImage panel(256, 256, QImage::Format_ARGB32_Premultiplied);
        {
            render::PainterCanvas canvas(host.pool(), panel);
            canvas.clear(0);
            drawMinipanel(canvas, *project, mini, minimap, resources);
        }
        // Only the top-left 172 by 115 of the 256-square panel is written.
        if (!shownOverBlack(panel, QSize(172, 115)).save(minimapFile, "PNG")) {
            err() << "advtool: cannot write " << minimapFile << '\n';
            err().flush();
            return 1;
        }
    }
    return 0;
}

// Questions take their safe answer: No, except that --update answers the
// update question with Yes.
class HeadlessMessages : public RecordingMessages
{
public:
    // Set from --update before the build runs.
    bool update = false;
    // The question is still recorded through the base class. The answer is Yes only when update is
    // set and the text is exactly the update question; every other question gets No.
    Answer question(const QString &text, const QString &caption, bool withCancel) override
    {
        RecordingMessages::question(text, caption, withCancel);
        return update && text == uiText(UiText::UpdatePreviouslyCreatedGame) ? Answer::Yes
                                                                             : Answer::No;
    }
};

// IN.adv and TARGET are needed, and --runtime-kit is required. Messages are printed on both the
// failed-open path and after the build.
int build(const Options &o, bool android)
{
    if (o.args.size() != 2 || o.runtimeKit.isEmpty())
        return usage();
    HeadlessMessages messages;
    messages.update = o.update;
    std::unique_ptr<ProjectFile> file;
    auto document = openProject(o, messages, file);
    if (!document) {
        printMessages(messages);
        return 1;
    }
    const QString target = QFileInfo(o.args[1]).absoluteFilePath();
    // As if the box had been ticked in game setup: the build saves it.
    if (o.protect)
        setSecureGameFiles(*document, true);
    // Only the desktop build is given an earlier build at TARGET; for Android, --update only
    // changes the answer to the update question.
    if (o.update && !android) {
        // As if this editor run had built the game there before.
        document->session().gameBuiltBefore = true;
        document->session().builtGameProgram = target;
    }
    // The target is queued as the answer to the build's file dialog.
    messages.fileAnswers << target;
    // The command saves through the ProjectFile. Scratch files go to "temp" below the work folder;
    // the kit path is made absolute.
    GameBuildCommand command(
        *document, messages, [&] { return file->save(); },
        BuildEnvironment { QFileInfo(o.runtimeKit).absoluteFilePath(),
                           QCoreApplication::applicationDirPath(), o.workDir,
                           QDir(o.workDir).filePath(QStringLiteral("temp")) });
    // startGame is set to nothing, so the command has no game start to call after building.
    command.startGame = nullptr;
    bool ok = false;
    // Each platform runs in three steps: prepare gives a job or nothing, the build runs on that
    // job, and finish gets both the job and the run's result.
    if (android) {
        if (auto job = command.prepareAndroid())
            ok = command.finishAndroid(*job, runAndroidBuild(*job));
    } else if (auto job = command.prepareDesktop()) {
        ok = command.finishDesktop(*job, runDesktopBuild(*job));
    }
    printMessages(messages);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // The builds draw game fonts as glyph pages, which needs a GUI
    // application (no window is ever shown); the other commands stay with
    // the core one.
    bool drawing = false;
    // The raw argv is scanned before Qt exists. Any argument spelled "build" or "build-android"
    // switches to the GUI application, even when it stands as a name or path.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "build" || a == "build-android")
            drawing = true;
    }
    // Offscreen is used only when the caller has not chosen a platform.
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Both kinds are held as QCoreApplication, so the code below treats them alike.
    std::unique_ptr<QCoreApplication> application = drawing
        ? std::make_unique<QGuiApplication>(argc, argv)
        : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    // On Unix, constructing the application sets the C locale from the environment. Resetting
    // LC_NUMERIC afterwards keeps C-library number formatting and parsing on '.' decimals.
    std::setlocale(LC_NUMERIC, "C");
    QString problem;
    const auto options = parse(app.arguments(), &problem);
    if (!options)
        return usage(problem);
    // The work folder is made as the editor makes it at start-up: imports,
    // backups and scratch files go below it.
    QString failed;
    // The work folder is made only when a command was given; a bare call goes on to print usage.
    if (!options->command.isEmpty() && !createWorkFolder(options->workDir, &failed)) {
        QTextStream(stderr) << QStringLiteral("Could not create the folder %1.").arg(failed)
                            << '\n';
        return 1;
    }
    if (options->command == u"new-save")
        return newSave(*options);
    if (options->command == u"open-save")
        return openSave(*options);
    if (options->command == u"check")
        return check(*options);
    if (options->command == u"export")
        return exportPackage(*options);
    if (options->command == u"import")
        return importPackage(*options);
    if (options->command == u"merge")
        return mergeProject(*options);
    if (options->command == u"render")
        return renderCommand(*options);
    if (options->command == u"build")
        return build(*options, false);
    if (options->command == u"build-android")
        return build(*options, true);
    // With no command, only the usage text is printed; both cases exit with 2.
    return usage(options->command.isEmpty()
                     ? QString()
                     : QStringLiteral("unknown command ") + options->command);
}
