#pragma once

#include "model/data/records.h"

#include <QList>
#include <QString>
#include <functional>

namespace bramblet {

struct Project;

// Every value of the game setup window, with the value a new project gets.
// A few values the window shows live in Project itself because the rest of
// the editor reads them as project state; the window edits them there:
//   project.loadingImage       (loading image edit)
//   project.textSceneImage     (text-scene background image name)
//   project.silentDelete       (no delete confirmations)
//   project.infoTextOn         (info line)
//   project.multipleChoiceFlag (multiple choice as symbols)
//   project.gameIconPath       (game icon)
//   project.rightClickMode     (stored beside the setup values, edited by the
//                               mouse cursor editor)
// Change them through the setters below so their side effects happen.
struct GameSettings
{
    // General
    QString projectName; // file name of the project; "New Project" in the UI language
    int resolutionLevel = 2; // 0..5, see resolutionLevels()
    bool aspect169 = true; // false: 4:3
    bool noAntialiasing = false;
    bool muteMusicDuringSpeech = true;
    QString settingsImage;
    bool textToggle = false; // text can be switched off in the game
    bool dragIcons = false; // dragged item icons are drawn
    bool groupIcons = false; // items are grouped
    bool actionText = true; // the action text line is shown
    QString actionTextHeight = QStringLiteral("0"); // kept as typed: a number, maybe negative
    bool fitImages = true; // editor option: a new object takes its first picture's size
    bool backups = true; // Save also writes a dated backup copy
    bool secureGameFiles = false;
    bool firstObjNumber = false; // editor option: the first placed instance is numbered too
    bool gamepad = false; // the gamepad moves the mouse
    bool autorun = false; // the player runs on double click

    // Script
    QString startScript;
    QString mainScript;
    int transition = 0; // 0..7

    // Taskbar
    bool taskbar = true;
    QString taskbarRoom;
    QString taskbarHeight = QStringLiteral("0"); // digits only
    int taskbarAppearsFrom = 0; // 0 bottom, 1 top
    bool taskbarHideWhenDown = true;
    int taskbarStyle = 0; // 0 always there, 1 direct popup, 2 scrolling popup
    int taskbarPopup = 0; // 0 automatic, 1 manual
    QString anywhereRoom;
    int taskbarTransparency = 0; // percent 0..100

    // Main menu (colours 0x00BBGGRR)
    TColor offSpeechColor = 0xFFFFFF;
    TColor infoTextColor = 0xFFFFFF;
    TColor menuBorderColor = 0x808000;
    TColor menuBgColor = 0x008000;
    TColor menuTextColor = 0x00FF00;
    bool customMenu = false;
    QString customMenuRoom;
    int menuFade = 0; // 0..2000

    // Text scenes
    int textSceneStyle = 0; // 0 solid, 1 50 % transparent, 2 additive, 3 none
    int textSceneBorder = 0; // 0 rectangle, 1 lines, 2 box, 3 none
    int textSceneFade = 0; // 0..2000
    TColor textSceneAreaColor = 0x808080;
    TColor textSceneSelectedColor = 0xC0C0C0;
    TColor textSceneBorderColor = 0x000000;
    TColor textSceneTextColor = 0xF0FBFF;
    bool useTextSceneImage = false; // its name is project.textSceneImage

    // Coin interface
    bool coinMenu = false;
    QString coinMenuRoom;
    bool coinPopup = true; // auto-popup on a right click
    int coinFade = 0; // 0..2000
    int coinMiddleTop = 65;
    int coinMiddleLeft = 90;

    GameSettings();
};

// One verb of the game: the word scripts use ("on (look)") and the text the
// player sees.
struct VerbRow
{
    QString command;
    QString displayed;
    bool operator==(const VerbRow &) const = default;
};

// A named true/false game variable and the value it starts with.
struct BoolEntry
{
    QString name;
    bool initial = false;
    bool operator==(const BoolEntry &) const = default;
};

inline constexpr int kVerbRows = 20;
// Rows 1..19 reach the keyword lists, the mouse cursor editor and the
// translation lists; row 20 is only saved.
inline constexpr int kOfferedVerbRows = 19;

// The commands and bools window's values.
struct CommandSettings
{
    Array1<VerbRow, kVerbRows> verbs; // rows 1..20; a row is used when `command` is not empty
    QString linkWord; // "with"
    QString giveWord; // "to"
    QString walkWord; // "Walk to"
    QList<BoolEntry> bools; // kept sorted by name, names unique ignoring ASCII case

    CommandSettings();
    bool operator==(const CommandSettings &) const = default;
};

// ---- Resolution ----------------------------------------------------------

struct ResolutionLevel
{
    const char *name;
    int resWidth;
    int resHeight;
    int viewWidth43;
    int viewWidth169;
    int screenRows;
};

inline constexpr int kResolutionLevels = 6;
const ResolutionLevel &resolutionLevel(int level); // level clamped to 0..5

// "Mid (840x480)": the level box's item for a level under an aspect.
QString resolutionItemLabel(int level, bool aspect169);

// Level change: sets resWidth, resHeight, viewWidth, screenRows, walkCell,
// walkCellDouble from settings.resolutionLevel and the aspect.
void applyResolutionLevel(Project &project);

// Aspect choice: stores it and applies the level; under 16:9 every used
// room's camera start is pulled back so the wider view stays in the room.
void applyAspect(Project &project, bool aspect169);

// The project file stores the level as a number: "200" for the 200-pixel
// level, else the width, of which the reader uses the first three digits.
QString resolutionFileValue(const Project &project);
// The level of such a number (200, 320, 640, 800, 102, 144), or -1.
int resolutionLevelFromFileNumber(int number);
// What the reader does with a known level: sets the level and every value
// that follows from it except viewWidth (the aspect, applied at the end of
// the open, sets that), without marking the project modified.
void applyFileResolution(Project &project, int level);

// The level box is only offered while the project has no room.
bool resolutionChangeAllowed(const Project &project);

// ---- Setters with side effects --------------------------------------------

// No modified flag: a machine-wide option as much as a project one.
void setSilentDelete(Project &project, bool on);
// These only set the value (the file reader uses them); the forms that
// take the open project (model/edit/settingsedits.h) also tell the change.
void setInfoTextOn(Project &project, bool on);
void setLoadingImage(Project &project, const QString &name);
void setMultipleChoice(Project &project, bool symbols);

// "Bramblet (name)"
QString mainWindowCaption(const QString &projectName);

// ---- Edit rules of the setup window ---------------------------------------

// A text after a filter, with the caret moved back by what the filter took
// out before it.
struct FilteredText
{
    QString text;
    int caret = 0;
};
// Runs `filter` over `text` and keeps the caret after the same character.
FilteredText filterKeepingCaret(const QString &text, int caret,
                                const std::function<QString(const QString &)> &filter);

QString digitsOnly(const QString &text);
// The action text height: digits, with at most one "-" in front.
QString actionTextHeightFilter(const QString &text);
// Leaving the action text height: a text without a digit becomes "0".
QString actionTextHeightOnExit(const QString &text);
// Leaving the taskbar height: empty is "0", then below 50 gives 50 and
// above half the game height gives half the game height.
QString taskbarHeightOnExit(const QString &text, int resHeight);
// An emptied project name is "New Project" again.
QString projectNameOnExit(const QString &text);

// The words beside the three fade bars: "<none>", "Very Fast" .. "Really Slow".
QString fadeSpeedLabel(int position);

// The coin marker may stray a little out of its panel, never farther.
int clampCoinMarkerTop(int top);
int clampCoinMarkerLeft(int left);

// Closing the setup window: the exit rules of the edits that may still have
// the focus. Answers whether to recommend a larger desktop (level 2 on a
// screen at most 1024 pixels wide).
bool finishGameSetup(Project &project, int screenWidth);

} // namespace bramblet
