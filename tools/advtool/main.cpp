// advtool: the editor's project file commands without a window, for
// developers and for tests that drive them end to end.

#include "base/files.h"
#include "gamebuild/buildcommand.h"
#include "base/settingsfile.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/projectreset.h"
#include "model/script/scriptcheck.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "projectfile/projectfile.h"
#include "startup/startup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <clocale>
#include <memory>

using namespace bramblet;

namespace {

const char kUsage[] = "usage:\n"
                      "  advtool new-save  [--workdir DIR] [--lang EN|DE] OUTDIR NAME\n"
                      "  advtool open-save [--workdir DIR] IN.adv OUTDIR [NAME]\n"
                      "  advtool check     [--workdir DIR] IN.adv\n"
                      "  advtool build     [--workdir DIR] IN.adv TARGET.exe --runtime-kit KIT"
                      " [--update] [--protect]\n"
                      "  advtool build-android [--workdir DIR] IN.adv NAME.apk --runtime-kit KIT\n";

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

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
    for (const RecordingMessages::Shown &s : messages.shown) {
        if (s.icon != Messages::Icon::Question)
            err() << s.text << '\n';
    }
    err().flush();
}

struct Options
{
    QString command;
    QString workDir;
    QString lang;
    QString runtimeKit;
    bool update = false;
    bool protect = false;
    QStringList args;
};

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
    return lang == u"DE" ? lang : QStringLiteral("EN");
}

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
    if (o.args.size() != 2)
        return usage();
    if (!o.lang.isEmpty() && o.lang != u"EN" && o.lang != u"DE")
        return usage(QStringLiteral("--lang takes EN or DE"));
    setUiLanguage(o.lang.isEmpty() ? startLanguage(o.workDir) : o.lang);
    auto document = std::make_unique<ProjectDocument>();
    // The one start-up option a new project's save depends on; New keeps it.
    document->project().gameSettings.backups =
        readIniValue(QLatin1String(kSettingsFile), o.workDir, QLatin1String(SettingsKey::backup))
        != QLatin1String(SettingsValue::off);
    RecordingMessages messages;
    ProjectFile file(*document, messages, o.workDir);
    projectNew(*document, messages, [&] { return file.save(); });
    const bool ok = saveAsInto(file, messages, o.args[0], o.args[1]);
    printMessages(messages);
    return ok ? 0 : 1;
}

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

int openSave(const Options &o)
{
    if (o.args.size() != 2 && o.args.size() != 3)
        return usage();
    RecordingMessages messages;
    std::unique_ptr<ProjectFile> file;
    auto project = openProject(o, messages, file);
    bool ok = project != nullptr;
    if (ok) {
        const QString name =
            o.args.size() == 3 ? o.args[2] : project->project().gameSettings.projectName;
        ok = saveAsInto(*file, messages, o.args[1], name);
    }
    printMessages(messages);
    return ok ? 0 : 1;
}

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
    out << (fault.isEmpty() ? uiText(179) : fault) << '\n';
    return 0;
}

// Questions take their safe answer: No, except that --update answers the
// update question with Yes.
class HeadlessMessages : public RecordingMessages
{
public:
    bool update = false;
    Answer question(const QString &text, const QString &caption, bool withCancel) override
    {
        RecordingMessages::question(text, caption, withCancel);
        return update && text == uiText(123) ? Answer::Yes : Answer::No;
    }
};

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
    if (o.protect)
        document->project().gameSettings.secureGameFiles = true;
    if (o.update && !android) {
        // As if this editor run had built the game there before.
        document->session().gameBuiltBefore = true;
        document->session().builtGameProgram = target;
    }
    messages.fileAnswers << target;
    GameBuildCommand command(*document, messages, [&] { return file->save(); },
                             BuildEnvironment{ QFileInfo(o.runtimeKit).absoluteFilePath(),
                                               QCoreApplication::applicationDirPath(), o.workDir,
                                               QDir(o.workDir).filePath(QStringLiteral("temp")) });
    command.startGame = nullptr;
    bool ok = false;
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
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "build" || a == "build-android")
            drawing = true;
    }
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application =
        drawing ? std::make_unique<QGuiApplication>(argc, argv)
                : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    std::setlocale(LC_NUMERIC, "C");
    QString problem;
    const auto options = parse(app.arguments(), &problem);
    if (!options)
        return usage(problem);
    if (options->command == u"new-save")
        return newSave(*options);
    if (options->command == u"open-save")
        return openSave(*options);
    if (options->command == u"check")
        return check(*options);
    if (options->command == u"build")
        return build(*options, false);
    if (options->command == u"build-android")
        return build(*options, true);
    return usage(options->command.isEmpty()
                     ? QString()
                     : QStringLiteral("unknown command ") + options->command);
}
