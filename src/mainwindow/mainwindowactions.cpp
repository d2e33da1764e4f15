/*
 * Builds the main window's commands from one table: each row of actionSpecs becomes a QAction,
 * stored in m_actions at its Command's index and given its caption, tool bar hint, icon and
 * handler. createMenus and createToolBar then place those same action objects by Command, so a
 * command shown in a menu and on the tool bar has one enabled state, caption and tick.
 * createActions has to run before the other two, because action() reads m_actions, whose slots
 * hold null until then. toolBarCaption and toggleToolBar keep the tool bar's show/hide entry
 * naming what its next click does.
 */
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

#include <functional>
#include <optional>
#include <vector>

// The main window's commands: its actions, the menus and the tool bar that
// show them.

namespace bramblet {

namespace {

// One command's row. A member such as &W::newProject converts to the std::function and is called
// with the window; a member returning bool, such as saveProject, fits too, and its result is
// dropped.
struct ActionSpec
{
    Command command;
    const char *name; // the action's object name
    std::optional<UiText> text; // caption (none: set elsewhere)
    std::optional<UiText> hint; // tool bar hint
    // The letters or symbol drawn on the tool icon; null gives the action no icon.
    const char *icon;
    // Passed to toolIcon with the icon; rows without an icon carry 0, which is then never read.
    unsigned colour;
    // None: a controller connects it and enables it, or it stays greyed.
    std::function<void(MainWindow *)> handler;
};

// One row per command.
const std::vector<ActionSpec> &actionSpecs()
{
    using C = Command;
    using W = MainWindow;
    // clang-format off
    static const std::vector<ActionSpec> specs = {
        { C::ProjectNew, "projectNew", UiText::New, {}, nullptr, 0, &W::newProject },
        { C::ProjectOpen, "projectOpen", UiText::Open, UiText::OpenProject, "O", 0x4f8fcf,
          &W::openProject },
        { C::ProjectSave, "projectSave", UiText::Save, {}, nullptr, 0, &W::saveProject },
        { C::ProjectSaveAs, "projectsaveunder", UiText::SaveAs, {}, nullptr, 0,
          &W::saveProjectAs },
        { C::ProjectMerge, "projectmerge", UiText::Merge, {}, nullptr, 0, &W::mergeProject },
        { C::ProjectImport, "projectimport", UiText::Import, {}, nullptr, 0, &W::importProject },
        { C::ProjectExport, "projectexport", UiText::Export, {}, nullptr, 0, &W::exportProject },
        { C::ImportCharacter, "importchar", UiText::ImportCharacter, {}, nullptr, 0,
          &W::importCharacter },
        { C::ImportRoom, "importroom", UiText::ImportRoom, {}, nullptr, 0, &W::importRoom },
        { C::LanguageTools, "langtools", UiText::LanguageAndSoundTools,
          UiText::OpenLanguagesTools, "L", 0x7f9f5f, &W::openLanguageTool },
        { C::CheckScripts, "checkscripts", UiText::ScriptCheck, {}, nullptr, 0,
          &W::checkScripts },
        { C::MakeGame, "projectmakegame", UiText::CreateGame, UiText::CreateGame_66, "G",
          0xcf5f4f, &W::makeGame },
        { C::MakeAndroidSet, "createapk", UiText::CreateAndroidApk, {}, nullptr, 0,
          &W::makeAndroidSet },
        // The runtime's folder has no text of the table.
        { C::RuntimeKit, "runtimekit", UiText::GameRuntimeFolder, {}, nullptr, 0,
          &W::chooseRuntimeKit },
        { C::Exit, "projectexit", UiText::Quit, {}, nullptr, 0, &W::exitProgram },
        { C::InsertPicture, "insertpic", UiText::Image, UiText::InsertImage, "P", 0x4f9fcf, {} },
        { C::InsertSound, "insertsound", UiText::Soundeffect, UiText::InsertSoundeffect, "♫",
          0xc76b98, {} },
        { C::InsertMusic, "insertmusic", UiText::Musicfile, UiText::InsertMusic, "♪", 0x8e6bbf,
          {} },
        { C::InsertVideo, "insertmovie", UiText::VideoEllipsis, UiText::InsertMovie, "V",
          0x666666, {} },
        { C::InsertRoom, "insertroom", UiText::Room, UiText::CreateNewRoom, "R", 0xb5654a, {} },
        { C::InsertObject, "insertobject", UiText::Object, UiText::CreateNewObject, "O",
          0x5b9e5b, {} },
        { C::InsertCharacter, "insertchar", UiText::Character_31, UiText::CreateNewCharacter,
          "C", 0xcf7f3f, {} },
        { C::InsertItem, "insertitem", UiText::Item, UiText::CreateNewItem, "I", 0xd9a441, {} },
        { C::InsertScript, "insertcutscene", UiText::Script, UiText::CreateNewScript, "S",
          0x6a8caf, {} },
        { C::SetupCommands, "setupcommands", UiText::CommandsAndBools,
          UiText::SetupCommandsAndBoolsForThe, "Cm", 0x8f8f5f, &W::setupCommands },
        { C::SetupMouse, "setupmouse", UiText::Mousecursor, UiText::SetupTheMousecursors, "M",
          0x5f8f8f, &W::setupMouse },
        { C::SetupGame, "setupgame", UiText::ProjectSetup, UiText::SetupYourProject, "Su",
          0x9f7f5f, &W::setupGame },
        { C::WalkmapMode, "togglewalkmap", UiText::TurnWalkmapOn,
          UiText::EnableAndDisableTheWalkmapF5, "W", 0x3f9f3f, &W::toggleWalkmapMode },
        { C::DepthMode, "toggledeep", UiText::TurnDeepmapOn, UiText::SetupTheBoundariesForTheDepth,
          "D", 0x3f6f9f, &W::toggleDepthMode },
        { C::ItemFieldMode, "toggleitemmap", UiText::TurnInventoryfieldOn,
          UiText::SetupAnInventoryfieldF7, "In", 0x9f6f3f, &W::toggleItemMapMode },
        { C::EffectsMode, "togglefx", UiText::TurnFxShapesOn, UiText::ShowsTheFxShapesInThe,
          "Fx", 0x8f3f9f, &W::toggleEffectMode },
        { C::CameraMode, "togglecam", UiText::TurnCamviewOn, UiText::CamViewF9, "Ca", 0x3f8f8f,
          &W::toggleCameraMode },
        { C::Fonts, "openfonts", UiText::Fonts, UiText::EditFonts, "F", 0x7f7f7f,
          &W::openFonts },
        { C::SoundPresets, "opendsp", UiText::DspEffects, {}, nullptr, 0, &W::openSoundPresets },
        { C::CascadeWindows, "windowcas", UiText::Cascade, {}, nullptr, 0, &W::cascadeWindows },
        { C::TileWindows, "windowtile", UiText::Tile, {}, nullptr, 0, &W::tileWindows },
        { C::ToggleRoomWindow, "windowroom", UiText::ShowRoomwindow, {}, nullptr, 0,
          &W::toggleRoomWindow },
        { C::ToggleObjectWindow, "windowobject", UiText::ShowObjectwindow, {}, nullptr, 0,
          &W::toggleObjectWindow },
        { C::ToggleCharacterWindow, "windowchar", UiText::ShowCharacterwindow, {}, nullptr, 0,
          &W::toggleCharacterWindow },
        { C::ToggleItemWindow, "windowitem", UiText::ShowItemwindow, {}, nullptr, 0,
          &W::toggleItemWindow },
        { C::TogglePreviewWindow, "windowpreview", UiText::ShowPreview, {}, nullptr, 0,
          &W::togglePreviewWindow },
        { C::ToggleScriptWindow, "windowscript", UiText::ShowScriptwindow, {}, nullptr, 0,
          &W::toggleScriptWindow },
        { C::ToggleMouseWindow, "windowmouse", UiText::ShowMousewindow, {}, nullptr, 0,
          &W::toggleMouseWindow },
        { C::ToggleToolBar, "windowtoolbar", {}, {}, nullptr, 0, &W::toggleToolBar },
        { C::Manual, "helpmanual", UiText::Manual, UiText::OpenTheManualF1, "?", 0x4f7fbf,
          &W::showManual },
        { C::About, "helpabout", UiText::About, {}, nullptr, 0, &W::showAbout },
        { C::English, "langenglish", {}, {}, nullptr, 0, &W::useEnglish },
        { C::German, "langgerman", {}, {}, nullptr, 0, &W::useGerman },
        { C::ToolBarSave, "toolbarsave", UiText::Save, UiText::SaveProject, "S", 0x4faf6f,
          &W::saveProject },
    };
    // clang-format on
    return specs;
}

} // namespace

// The Command value, not the row's place in the table, picks the slot. A command with no row
// leaves its slot null. A command listed twice ends with the later action in its slot.
void MainWindow::createActions()
{
    for (const ActionSpec &s : actionSpecs()) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(s.name));
        if (s.text)
            a->setText(uiText(*s.text));
        if (s.hint)
            a->setToolTip(uiText(*s.hint));
        if (s.icon)
            a->setIcon(toolIcon(QString::fromUtf8(s.icon), s.colour));
        // The lambda holds its own copy of the handler. ProjectSave and ToolBarSave are two
        // separate actions that both call saveProject, so each can be enabled on its own.
        if (s.handler)
            connect(a, &QAction::triggered, this, [this, handler = s.handler] { handler(this); });
        else
            a->setEnabled(false); // no command behind it yet: shown greyed
        // This is the slot that action(), the menus and the tool bar read.
        m_actions[size_t(s.command)] = a;
    }

    // The language names are fixed strings outside uiText, so each reads in its own language
    // whichever interface language is active; their rows carry no text.
    action(Command::English)->setText(QStringLiteral("English"));
    action(Command::German)->setText(QStringLiteral("Deutsch"));
    // The tool bar starts visible, so the first caption offers to hide it.
    action(Command::ToggleToolBar)->setText(toolBarCaption(true));
    for (Command c : { Command::English, Command::German })
        action(c)->setCheckable(true);
    // Every room-mode command becomes checkable, so its menu entry and tool bar button show a tick
    // while the mode is on.
    for (RoomMode m : kRoomModeCommands)
        action(modeCommandOf(m))->setCheckable(true);
    // Choosing the language already in use keeps its tick.
    auto *languages = new QActionGroup(this);
    // A QActionGroup is exclusive by default, so checking one language unchecks the other.
    languages->addAction(action(Command::English));
    languages->addAction(action(Command::German));
    // F5 to F9 follow the order of the modes in the Setup menu and on the tool bar; F1 opens the
    // manual.
    action(Command::WalkmapMode)->setShortcut(Qt::Key_F5);
    action(Command::DepthMode)->setShortcut(Qt::Key_F6);
    action(Command::ItemFieldMode)->setShortcut(Qt::Key_F7);
    action(Command::EffectsMode)->setShortcut(Qt::Key_F8);
    action(Command::CameraMode)->setShortcut(Qt::Key_F9);
    action(Command::Manual)->setShortcut(Qt::Key_F1);

    // The tool bar's Save follows the modified flag; the menu entry stays.
    action(Command::ToolBarSave)->setEnabled(false);
}

void MainWindow::createMenus()
{
    using C = Command;
    // A default-constructed optional is empty; in the item lists below it stands for a separator.
    const std::optional<Command> separator;
    // Adds one menu to the menu bar, gives it an object name, and fills it in list order: an
    // action for each Command and a separator for each empty entry.
    const auto build = [this](UiText title, const char *name,
                              std::initializer_list<std::optional<Command>> items) {
        QMenu *m = menuBar()->addMenu(uiText(title));
        m->setObjectName(QLatin1String(name));
        for (const std::optional<Command> &i : items) {
            if (i)
                m->addAction(action(*i));
            else
                m->addSeparator();
        }
        return m;
    };
    // One line of entries between two separators.
    // clang-format off
    build(UiText::Project, "projectMenu",
          { C::ProjectNew, C::ProjectOpen, C::ProjectSave, C::ProjectSaveAs, separator,
            C::ProjectMerge, C::ProjectImport, C::ProjectExport, separator,
            C::ImportCharacter, C::ImportRoom, separator,
            C::LanguageTools, separator,
            C::CheckScripts, C::MakeGame, C::MakeAndroidSet, C::RuntimeKit, separator,
            C::Exit });
    // The menus appear on the bar from left to right in the order of these calls.
    build(UiText::Insert, "insertMenu",
          { C::InsertPicture, C::InsertSound, C::InsertMusic, C::InsertVideo, separator,
            C::InsertRoom, C::InsertObject, C::InsertCharacter, C::InsertItem, C::InsertScript });
    build(UiText::Setup, "setupMenu",
          { C::SetupCommands, separator,
            C::SetupMouse, separator,
            C::SetupGame, separator,
            C::WalkmapMode, C::DepthMode, C::ItemFieldMode, C::EffectsMode, C::CameraMode, separator,
            C::Fonts, C::SoundPresets });
    build(UiText::Window, "windowMenu",
          { C::CascadeWindows, C::TileWindows, separator,
            C::ToggleRoomWindow, C::ToggleObjectWindow, C::ToggleCharacterWindow,
            C::ToggleItemWindow, separator,
            C::TogglePreviewWindow, separator,
            C::ToggleScriptWindow, C::ToggleMouseWindow, separator,
            C::ToggleToolBar });
    build(UiText::Help, "helpMenu", { C::Manual, C::About });
    // The language menu holds only the two checkable entries from the exclusive group.
    build(UiText::Language, "languageMenu", { C::English, C::German });
    // clang-format on
}

// The buttons are the same QAction objects as the menu entries. For example, the insert commands
// with no handler are greyed in the Insert menu and on the tool bar alike. ToolBarSave appears
// only here, beside the menu's own Save.
void MainWindow::createToolBar()
{
    using C = Command;
    const std::optional<Command> separator;
    // QMainWindow::saveState and restoreState match tool bars by object name, so a stored layout
    // can find this bar again.
    m_toolBar = addToolBar(QStringLiteral("ToolBar"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    // The bar cannot be dragged off or to another edge; it can only be shown or hidden by its
    // command.
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    // clang-format off
    const std::initializer_list<std::optional<Command>> buttons = {
        C::ProjectOpen, C::ToolBarSave, C::MakeGame, separator,
        C::InsertPicture, C::InsertSound, C::InsertMusic, C::InsertVideo, separator,
        C::InsertRoom, C::InsertObject, C::InsertCharacter, C::InsertItem, C::InsertScript,
        separator,
        C::SetupCommands, C::SetupMouse, C::SetupGame, C::Fonts, C::LanguageTools, separator,
        C::WalkmapMode, C::DepthMode, C::ItemFieldMode, C::EffectsMode, C::CameraMode, separator,
        C::Manual,
    };
    // clang-format on
    for (const std::optional<Command> &b : buttons) {
        // Same convention as in createMenus: an empty entry adds a separator.
        if (b)
            m_toolBar->addAction(action(*b));
        else
            m_toolBar->addSeparator();
    }
}

// Worked cases: in English with the bar visible, german is false, visible == german is false, and
// TurnToolbarOff is chosen. In German with the bar visible, both sides are true, and TurnToolbarOn
// is chosen.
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
    // Flips the bar's state; everything below reads the new state from isHidden.
    m_toolBar->setHidden(!m_toolBar->isHidden());
    // The window is laid out again for the bar's new height before the caption and the docked
    // windows follow.
    formResize();
    // The caption is taken from the bar's new state, so it names the opposite of what just
    // happened.
    action(Command::ToggleToolBar)->setText(toolBarCaption(!m_toolBar->isHidden()));
    // The back panel changes its height at once, and the docked windows
    // stay reachable in it as after any resize.
    if (QLayout *l = layout())
        l->activate();
    // Only windows already created are kept inside; the others have nothing to move yet.
    for (DockedEditorWindow *w : m_windows) {
        if (w->created())
            w->keepInside(false);
    }
}

} // namespace bramblet
