#include "widgets/icons.h"
#include "mainwindow/mainwindow.h"
#include "model/document/projectdocument.h"
#include "model/texts/uitext.h"

#include <QAction>
#include <QActionGroup>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <optional>

// The main window's commands: its actions, the menus and the tool bar that
// show them.

namespace bramblet {

namespace {

struct ActionSpec
{
    const char *name;
    std::optional<UiText> text; // caption (none: set elsewhere)
    std::optional<UiText> hint; // tool bar hint
    const char *icon;
    unsigned colour;
    void (MainWindow::*slot)();
};

} // namespace

void MainWindow::createActions()
{
    // clang-format off
    const ActionSpec specs[] = {
        { "projectNew", UiText::New, {}, nullptr, 0, &MainWindow::newProject },
        { "projectOpen", UiText::Open, UiText::OpenProject, "O", 0x4f8fcf,
          &MainWindow::openProject },
        { "projectSave", UiText::Save, {}, nullptr, 0, nullptr },
        { "projectsaveunder", UiText::SaveAs, {}, nullptr, 0, nullptr },
        { "projectmerge", UiText::Merge, {}, nullptr, 0, &MainWindow::mergeProject },
        { "projectimport", UiText::Import, {}, nullptr, 0, &MainWindow::importProject },
        { "projectexport", UiText::Export, {}, nullptr, 0, &MainWindow::exportProject },
        { "importchar", UiText::ImportCharacter, {}, nullptr, 0, &MainWindow::importCharacter },
        { "importroom", UiText::ImportRoom, {}, nullptr, 0, &MainWindow::importRoom },
        { "langtools", UiText::LanguageAndSoundTools, UiText::OpenLanguagesTools, "L", 0x7f9f5f,
          &MainWindow::openLanguageTool },
        { "checkscripts", UiText::ScriptCheck, {}, nullptr, 0, &MainWindow::checkScripts },
        { "projectmakegame", UiText::CreateGame, UiText::CreateGame_66, "G", 0xcf5f4f,
          &MainWindow::makeGame },
        { "createapk", UiText::CreateAndroidApk, {}, nullptr, 0, &MainWindow::makeAndroidSet },
        { "projectexit", UiText::Quit, {}, nullptr, 0, &MainWindow::exitProgram },
        { "insertpic", UiText::Image, UiText::InsertImage, "P", 0x4f9fcf, nullptr },
        { "insertsound", UiText::Soundeffect, UiText::InsertSoundeffect, "♫", 0xc76b98, nullptr },
        { "insertmusic", UiText::Musicfile, UiText::InsertMusic, "♪", 0x8e6bbf, nullptr },
        { "insertmovie", UiText::VideoEllipsis, UiText::InsertMovie, "V", 0x666666, nullptr },
        { "insertroom", UiText::Room, UiText::CreateNewRoom, "R", 0xb5654a, nullptr },
        { "insertobject", UiText::Object, UiText::CreateNewObject, "O", 0x5b9e5b, nullptr },
        { "insertchar", UiText::Character_31, UiText::CreateNewCharacter, "C", 0xcf7f3f, nullptr },
        { "insertitem", UiText::Item, UiText::CreateNewItem, "I", 0xd9a441, nullptr },
        { "insertcutscene", UiText::Script, UiText::CreateNewScript, "S", 0x6a8caf, nullptr },
        { "setupcommands", UiText::CommandsAndBools, UiText::SetupCommandsAndBoolsForThe, "Cm",
          0x8f8f5f, &MainWindow::setupCommands },
        { "setupmouse", UiText::Mousecursor, UiText::SetupTheMousecursors, "M", 0x5f8f8f,
          &MainWindow::setupMouse },
        { "setupgame", UiText::ProjectSetup, UiText::SetupYourProject, "Su", 0x9f7f5f,
          &MainWindow::setupGame },
        { "togglewalkmap", UiText::TurnWalkmapOn, UiText::EnableAndDisableTheWalkmapF5, "W",
          0x3f9f3f, &MainWindow::toggleWalkmapMode },
        { "toggledeep", UiText::TurnDeepmapOn, UiText::SetupTheBoundariesForTheDepth, "D", 0x3f6f9f,
          &MainWindow::toggleDepthMode },
        { "toggleitemmap", UiText::TurnInventoryfieldOn, UiText::SetupAnInventoryfieldF7, "In",
          0x9f6f3f, &MainWindow::toggleItemMapMode },
        { "togglefx", UiText::TurnFxShapesOn, UiText::ShowsTheFxShapesInThe, "Fx", 0x8f3f9f,
          &MainWindow::toggleEffectMode },
        { "togglecam", UiText::TurnCamviewOn, UiText::CamViewF9, "Ca", 0x3f8f8f,
          &MainWindow::toggleCameraMode },
        { "openfonts", UiText::Fonts, UiText::EditFonts, "F", 0x7f7f7f, &MainWindow::openFonts },
        { "opendsp", UiText::DspEffects, {}, nullptr, 0, &MainWindow::openSoundPresets },
        { "windowcas", UiText::Cascade, {}, nullptr, 0, &MainWindow::cascadeWindows },
        { "windowtile", UiText::Tile, {}, nullptr, 0, &MainWindow::tileWindows },
        { "windowroom", UiText::ShowRoomwindow, {}, nullptr, 0, &MainWindow::toggleRoomWindow },
        { "windowobject", UiText::ShowObjectwindow, {}, nullptr, 0,
          &MainWindow::toggleObjectWindow },
        { "windowchar", UiText::ShowCharacterwindow, {}, nullptr, 0,
          &MainWindow::toggleCharacterWindow },
        { "windowitem", UiText::ShowItemwindow, {}, nullptr, 0, &MainWindow::toggleItemWindow },
        { "windowpreview", UiText::ShowPreview, {}, nullptr, 0, &MainWindow::togglePreviewWindow },
        { "windowscript", UiText::ShowScriptwindow, {}, nullptr, 0,
          &MainWindow::toggleScriptWindow },
        { "windowmouse", UiText::ShowMousewindow, {}, nullptr, 0, &MainWindow::toggleMouseWindow },
        { "windowtoolbar", {}, {}, nullptr, 0, &MainWindow::toggleToolBar },
        { "helpmanual", UiText::Manual, UiText::OpenTheManualF1, "?", 0x4f7fbf,
          &MainWindow::showManual },
        { "helpabout", UiText::About, {}, nullptr, 0, &MainWindow::showAbout },
        { "langenglish", {}, {}, nullptr, 0, &MainWindow::useEnglish },
        { "langgerman", {}, {}, nullptr, 0, &MainWindow::useGerman },
    };
    // clang-format on
    for (const ActionSpec &s : specs) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(s.name));
        if (s.text)
            a->setText(uiText(*s.text));
        if (s.hint)
            a->setToolTip(uiText(*s.hint));
        if (s.icon)
            a->setIcon(toolIcon(QString::fromUtf8(s.icon), s.colour));
        if (s.slot)
            connect(a, &QAction::triggered, this, s.slot);
        else
            a->setEnabled(false); // no command behind it: shown greyed
        m_actions.insert(QLatin1String(s.name), a);
    }
    {
        // The runtime's folder has no text of the table.
        auto *a = new QAction(this);
        a->setObjectName(QStringLiteral("runtimekit"));
        a->setText(uiText(UiText::GameRuntimeFolder));
        connect(a, &QAction::triggered, this, &MainWindow::chooseRuntimeKit);
        m_actions.insert(a->objectName(), a);
    }
    // Slots with a result cannot be connected through the table.
    connect(action(QStringLiteral("projectSave")), &QAction::triggered, this,
            &MainWindow::saveProject);
    action(QStringLiteral("projectSave"))->setEnabled(true);
    connect(action(QStringLiteral("projectsaveunder")), &QAction::triggered, this,
            &MainWindow::saveProjectAs);
    action(QStringLiteral("projectsaveunder"))->setEnabled(true);

    action(QStringLiteral("langenglish"))->setText(QStringLiteral("English"));
    action(QStringLiteral("langgerman"))->setText(QStringLiteral("Deutsch"));
    action(QStringLiteral("windowtoolbar"))->setText(toolBarCaption(true));
    for (const char *n : { "langenglish", "langgerman", "togglewalkmap", "toggledeep",
                           "toggleitemmap", "togglefx", "togglecam" })
        action(QLatin1String(n))->setCheckable(true);
    // Choosing the language already in use keeps its tick.
    auto *languages = new QActionGroup(this);
    languages->addAction(action(QStringLiteral("langenglish")));
    languages->addAction(action(QStringLiteral("langgerman")));
    action(QStringLiteral("togglewalkmap"))->setShortcut(Qt::Key_F5);
    action(QStringLiteral("toggledeep"))->setShortcut(Qt::Key_F6);
    action(QStringLiteral("toggleitemmap"))->setShortcut(Qt::Key_F7);
    action(QStringLiteral("togglefx"))->setShortcut(Qt::Key_F8);
    action(QStringLiteral("togglecam"))->setShortcut(Qt::Key_F9);
    action(QStringLiteral("helpmanual"))->setShortcut(Qt::Key_F1);

    // The tool bar's Save follows the modified flag; the menu entry stays.
    m_toolbarSave =
        new QAction(toolIcon(QStringLiteral("S"), 0x4faf6f), uiText(UiText::Save), this);
    m_toolbarSave->setObjectName(QStringLiteral("toolbarsave"));
    m_toolbarSave->setToolTip(uiText(UiText::SaveProject));
    m_toolbarSave->setEnabled(false);
    connect(m_toolbarSave, &QAction::triggered, this, &MainWindow::saveProject);
}

void MainWindow::createMenus()
{
    const auto build = [this](UiText title, const char *name,
                              std::initializer_list<const char *> items) {
        QMenu *m = menuBar()->addMenu(uiText(title));
        m->setObjectName(QLatin1String(name));
        for (const char *i : items) {
            if (i[0] == '-')
                m->addSeparator();
            else
                m->addAction(action(QLatin1String(i)));
        }
        return m;
    };
    build(UiText::Project, "projectMenu",
          { "projectNew",
            "projectOpen",
            "projectSave",
            "projectsaveunder",
            "-",
            "projectmerge",
            "projectimport",
            "projectexport",
            "-",
            "importchar",
            "importroom",
            "-",
            "langtools",
            "-",
            "checkscripts",
            "projectmakegame",
            "createapk",
            "runtimekit",
            "-",
            "projectexit" });
    build(UiText::Insert, "insertMenu",
          { "insertpic", "insertsound", "insertmusic", "insertmovie", "-", "insertroom",
            "insertobject", "insertchar", "insertitem", "insertcutscene" });
    build(UiText::Setup, "setupMenu",
          { "setupcommands", "-", "setupmouse", "-", "setupgame", "-", "togglewalkmap",
            "toggledeep", "toggleitemmap", "togglefx", "togglecam", "-", "openfonts", "opendsp" });
    build(UiText::Window, "windowMenu",
          { "windowcas", "windowtile", "-", "windowroom", "windowobject", "windowchar",
            "windowitem", "-", "windowpreview", "-", "windowscript", "windowmouse", "-",
            "windowtoolbar" });
    build(UiText::Help, "helpMenu", { "helpmanual", "helpabout" });
    build(UiText::Language, "languageMenu", { "langenglish", "langgerman" });
}

void MainWindow::createToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("ToolBar"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    const std::initializer_list<const char *> buttons = { "projectOpen",
                                                          "toolbarsave",
                                                          "projectmakegame",
                                                          "|",
                                                          "insertpic",
                                                          "insertsound",
                                                          "insertmusic",
                                                          "insertmovie",
                                                          "|",
                                                          "insertroom",
                                                          "insertobject",
                                                          "insertchar",
                                                          "insertitem",
                                                          "insertcutscene",
                                                          "|",
                                                          "setupcommands",
                                                          "setupmouse",
                                                          "setupgame",
                                                          "openfonts",
                                                          "langtools",
                                                          "|",
                                                          "togglewalkmap",
                                                          "toggledeep",
                                                          "toggleitemmap",
                                                          "togglefx",
                                                          "togglecam",
                                                          "|",
                                                          "helpmanual" };
    for (const char *b : buttons) {
        if (b[0] == '|')
            m_toolBar->addSeparator();
        else if (QLatin1String(b) == QLatin1String("toolbarsave"))
            m_toolBar->addAction(m_toolbarSave);
        else
            m_toolBar->addAction(action(QLatin1String(b)));
    }
}

QString MainWindow::toolBarCaption(bool visible)
{
    // The caption names what the next click does. The German entries say so
    // in their numbered order (50 hides, 51 shows); the English ones stand the
    // other way round, so each language gets the entry that says it right.
    const bool german = uiLanguage() == QLatin1String("DE");
    return uiText(visible == german ? UiText::TurnToolbarOn : UiText::TurnToolbarOff);
}

void MainWindow::toggleToolBar()
{
    m_toolBar->setHidden(!m_toolBar->isHidden());
    formResize();
    action(QStringLiteral("windowtoolbar"))->setText(toolBarCaption(!m_toolBar->isHidden()));
    // The back panel changes its height at once, and the docked windows
    // stay reachable in it as after any resize.
    if (QLayout *l = layout())
        l->activate();
    for (DockedEditorWindow *w : m_windows) {
        if (w->created())
            w->keepInside(false);
    }
}

} // namespace bramblet
