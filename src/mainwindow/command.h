#pragma once

#include "editors/core/room/roommodes.h"
#include "startup/startup.h"

namespace bramblet {

// Every command of the main window's menus and tool bar. Each has one row
// in the action table (`mainwindowactions.cpp`), which gives its action its
// object name, caption, hint, icon and handler; `MainWindow::action` finds
// the action by this value. A new command gets a value here and a row there.
enum class Command {
    // Project menu.
    ProjectNew,
    ProjectOpen,
    ProjectSave,
    ProjectSaveAs,
    ProjectMerge,
    ProjectImport,
    ProjectExport,
    ImportCharacter,
    ImportRoom,
    LanguageTools,
    CheckScripts,
    MakeGame,
    MakeAndroidSet,
    RuntimeKit,
    Exit,
    // Insert menu.
    InsertPicture,
    InsertSound,
    InsertMusic,
    InsertVideo,
    InsertRoom,
    InsertObject,
    InsertCharacter,
    InsertItem,
    InsertScript,
    // Setup menu.
    SetupCommands,
    SetupMouse,
    SetupGame,
    WalkmapMode,
    DepthMode,
    ItemFieldMode,
    EffectsMode,
    CameraMode,
    Fonts,
    SoundPresets,
    // Window menu.
    CascadeWindows,
    TileWindows,
    ToggleRoomWindow,
    ToggleObjectWindow,
    ToggleCharacterWindow,
    ToggleItemWindow,
    TogglePreviewWindow,
    ToggleScriptWindow,
    ToggleMouseWindow,
    ToggleToolBar,
    // Help and language menus.
    Manual,
    About,
    English,
    German,
    // The tool bar's own Save, which follows the modified flag.
    ToolBarSave,
};
inline constexpr int kCommands = int(Command::ToolBarSave) + 1;

// The Window menu's show/hide command of a docked editor window.
constexpr Command toggleCommandOf(DockedWindow w)
{
    switch (w) {
    case DockedWindow::Preview:
        return Command::TogglePreviewWindow;
    case DockedWindow::Item:
        return Command::ToggleItemWindow;
    case DockedWindow::Script:
        return Command::ToggleScriptWindow;
    case DockedWindow::Object:
        return Command::ToggleObjectWindow;
    case DockedWindow::Character:
        return Command::ToggleCharacterWindow;
    case DockedWindow::Mouse:
        return Command::ToggleMouseWindow;
    case DockedWindow::Room:
        break;
    }
    return Command::ToggleRoomWindow;
}

// The Setup menu's command that switches a room-editor mode; `RoomMode::None`
// has none and answers the walkmap's.
constexpr Command modeCommandOf(RoomMode m)
{
    switch (m) {
    case RoomMode::Depth:
        return Command::DepthMode;
    case RoomMode::ItemField:
        return Command::ItemFieldMode;
    case RoomMode::Effects:
        return Command::EffectsMode;
    case RoomMode::Camera:
        return Command::CameraMode;
    case RoomMode::Walkmap:
    case RoomMode::None:
        break;
    }
    return Command::WalkmapMode;
}

} // namespace bramblet
