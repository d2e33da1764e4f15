#include "base/files.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/projecttreecontroller.h"
#include "mainwindow/versioncheck.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/texts/uitext.h"
#include "platform/audio/audiosystem.h"
#include "startup/startup.h"
#include "widgets/qtmessages.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTranslator>

#include <clocale>

using namespace bramblet;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bramblet"));
    // Numbers in files and on screen always use "." whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());

    EditorFolders folders;
    folders.programDir = QApplication::applicationDirPath();
    folders.dataDir = editorDataDir(folders.programDir);

    // A second editor does nothing and ends without a word: the first one
    // owns the settings and the scratch files.
    SingleInstance instance;
    if (!instance.claim())
        return 0;

    folders.documentsDir = specialFolderPath();
    QString failed;
    if (folders.documentsDir.isEmpty() || !createWorkFolders(folders, &failed)) {
        QMessageBox::critical(nullptr, QStringLiteral("Bramblet"),
                              QStringLiteral("Could not create the folder %1.")
                                  .arg(failed.isEmpty() ? QStringLiteral("Documents") : failed));
        return 1;
    }

    const BackendChoice backend = chooseBackend(folders.workDir);
    if (backend.runChooser) {
        startChooser(folders.programDir);
        return 0;
    }
    setUiLanguage(readLanguage(folders.workDir));
    // Qt's own buttons ("Yes", "Cancel", dialog captions) follow the UI
    // language, not the user's locale, so a German editor asks in German.
    QTranslator qtTexts;
    if (uiLanguage() == QLatin1String("DE")
        && qtTexts.load(QStringLiteral("qtbase_de"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    ProjectDocument document;
    QtMessages messages;
    MainWindow::Setup setup;
    setup.folders = folders;
    setup.document = &document;
    setup.messages = &messages;
    audio::AudioSystem audio;
    setup.audio = &audio;
    setup.arguments = app.arguments().mid(1);
    setup.versionServer = versionServer(folders.workDir);
    if (const QScreen *s = QGuiApplication::primaryScreen())
        setup.screen = s->size();
    setup.lowRenderMode = backend.lowRenderMode;

    // Without an output device the editor runs silent.
    if (!audio.start())
        QMessageBox::information(nullptr, QStringLiteral("Bramblet"),
                                 QStringLiteral("Failed to initialize Bass device."));

    MainWindow window(setup);
    messages.setParent(&window);
    window.show();
    QMetaObject::invokeMethod(&window, &MainWindow::formActivate, Qt::QueuedConnection);
    const int rc = app.exec();
    audio.shutdown();
    instance.release();
    return rc;
}
