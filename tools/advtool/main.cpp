// advtool: the editor's project file commands without a window, for
// developers and for tests that drive them end to end.

#include "base/files.h"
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
                      "  advtool check     [--workdir DIR] IN.adv\n";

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
    QStringList args;
};

std::optional<Options> parse(const QStringList &argv, QString *problem)
{
    Options o;
    for (int i = 1; i < argv.size(); ++i) {
        const QString &a = argv[i];
        if (a == u"--workdir" || a == u"--lang") {
            if (i + 1 >= argv.size()) {
                *problem = a + QStringLiteral(" needs a value");
                return std::nullopt;
            }
            (a == u"--workdir" ? o.workDir : o.lang) = argv[++i];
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
    return usage(options->command.isEmpty()
                     ? QString()
                     : QStringLiteral("unknown command ") + options->command);
}
