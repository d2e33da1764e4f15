/*
 * Builds the defaults of the setup and command windows, maps the six resolution levels to project
 * sizes and file numbers, and holds the exit and filter rules of the setup window's edits.
 * resolutionLevel clamps any index into the table, and both applyResolutionLevel and
 * applyFileResolution finish with setDerivedFromWidth so walkCell and walkCellDouble follow
 * resWidth. applyAspect applies the level first, so viewWidth is current before room positions are
 * clamped against it.
 */
#include "model/data/gamesettings.h"

#include "model/data/project.h"
#include "model/texts/uitext.h"

#include <algorithm>

namespace bramblet {

GameSettings::GameSettings()
    : projectName(uiText(UiText::NewProject))
{
}

CommandSettings::CommandSettings()
    : linkWord(uiText(UiText::With))
    , giveWord(uiText(UiText::To_334))
    , walkWord(uiText(UiText::WalkTo))
{
}

namespace {
// Columns follow ResolutionLevel: name, resWidth, resHeight, viewWidth43, viewWidth169,
// screenRows; the 4:3 view width equals resWidth on every row.
constexpr ResolutionLevel kLevels[kResolutionLevels] = {
    { "Lowest", 320, 200, 320, 420, 20 },    { "Low", 320, 240, 320, 420, 24 },
    { "Mid", 640, 480, 640, 840, 24 },       { "High", 800, 600, 800, 1050, 24 },
    { "Higher", 1024, 768, 1024, 1344, 24 }, { "Ultra", 1440, 1080, 1440, 1890, 24 },
};

// walkCell and walkCellDouble follow the width.
void setDerivedFromWidth(Project &project)
{
    // Example: Mid has resWidth 640, so walkCell is 20 and walkCellDouble 10.0.
    project.walkCell = project.resWidth / 32;
    project.walkCellDouble = project.resWidth / 64.0;
}
} // namespace

const ResolutionLevel &resolutionLevel(int level)
{
    // An out-of-range level lands on the nearest end: -3 reads as Lowest, 9 as Ultra.
    return kLevels[std::clamp(level, 0, kResolutionLevels - 1)];
}

QString resolutionItemLabel(int level, bool aspect169)
{
    const int index = std::clamp(level, 0, kResolutionLevels - 1);
    // The localized level names, in the same order as kLevels.
    const QString names[kResolutionLevels] = {
        uiText(UiText::Lowest), uiText(UiText::Low),    uiText(UiText::Mid),
        uiText(UiText::High),   uiText(UiText::Higher), uiText(UiText::Ultra),
    };
    const ResolutionLevel &l = resolutionLevel(index);
    // Example: level 2 under 16:9 gives the Mid name with 840x480; under 4:3 it gives 640x480.
    return QStringLiteral("%1 (%2x%3)")
        .arg(names[index])
        .arg(aspect169 ? l.viewWidth169 : l.viewWidth43)
        .arg(l.resHeight);
}

void applyResolutionLevel(Project &project)
{
    const GameSettings &s = project.gameSettings;
    const ResolutionLevel &l = resolutionLevel(s.resolutionLevel);
    project.viewWidth = s.aspect169 ? l.viewWidth169 : l.viewWidth43;
    project.resWidth = l.resWidth;
    project.resHeight = l.resHeight;
    project.screenRows = l.screenRows;
    setDerivedFromWidth(project);
}

void applyAspect(Project &project, bool aspect169)
{
    project.gameSettings.aspect169 = aspect169;
    applyResolutionLevel(project);
    if (!aspect169)
        return;
    // Each used room's camera x is clamped to 0..width-viewWidth, in 64-bit so the subtraction
    // cannot overflow; the lower bound is checked last, so a room narrower than the view ends at
    // 0. Example: width 1000, view 840, x 300 becomes 160.
    project.rooms.forEachUsed([&](int, Room &room) {
        // A width read from a file may lie anywhere in the int range.
        const qint64 rightmost = qint64(room.width) - project.viewWidth;
        qint64 x = room.position.x;
        if (x > rightmost)
            x = rightmost;
        if (x < 0)
            x = 0;
        room.position.x = int(x);
    });
}

QString resolutionFileValue(const Project &project)
{
    // The 200-pixel-high level is written as 200; every other level writes its full width, such as
    // 1024 or 1440.
    if (project.resHeight == 200)
        return QStringLiteral("200");
    return QString::number(project.resWidth);
}

int resolutionLevelFromFileNumber(int number)
{
    // 102 and 144 are 1024 and 1440 cut to three digits; 320 means Low, because Lowest is written
    // as 200.
    switch (number) {
    case 200:
        return 0;
    case 320:
        return 1;
    case 640:
        return 2;
    case 800:
        return 3;
    case 102:
        return 4;
    case 144:
        return 5;
    default:
        return -1;
    }
}

void applyFileResolution(Project &project, int level)
{
    // An unknown level, such as -1 from resolutionLevelFromFileNumber, leaves the project
    // untouched.
    if (level < 0 || level >= kResolutionLevels)
        return;
    const ResolutionLevel &l = kLevels[level];
    project.gameSettings.resolutionLevel = level;
    project.resWidth = l.resWidth;
    project.resHeight = l.resHeight;
    project.screenRows = l.screenRows;
    setDerivedFromWidth(project);
}

bool resolutionChangeAllowed(const Project &project)
{
    return project.rooms.count() == 0;
}

void setSilentDelete(Project &project, bool on)
{
    project.silentDelete = on;
}

void setInfoTextOn(Project &project, bool on)
{
    project.infoTextOn = on;
}

void setLoadingImage(Project &project, const QString &name)
{
    project.loadingImage = name;
}

void setMultipleChoice(Project &project, bool symbols)
{
    project.multipleChoiceFlag = symbols;
}

QString mainWindowCaption(const QString &projectName)
{
    return QStringLiteral("Bramblet (") + projectName + u')';
}

FilteredText filterKeepingCaret(const QString &text, int caret,
                                const std::function<QString(const QString &)> &filter)
{
    FilteredText r;
    r.text = filter(text);
    // Every filter here only drops characters, so what survives before the
    // caret is the filtered left part.
    r.caret = std::min(int(filter(text.left(std::max(caret, 0))).size()), int(r.text.size()));
    return r;
}

QString digitsOnly(const QString &text)
{
    QString r;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            r += c;
    }
    return r;
}

QString actionTextHeightFilter(const QString &text)
{
    // Only a leading minus survives; a minus anywhere else is dropped, so "-1-2" gives "-12".
    const bool negative = text.startsWith(u'-');
    return (negative ? QStringLiteral("-") : QString()) + digitsOnly(text);
}

QString actionTextHeightOnExit(const QString &text)
{
    // Keeps the text as typed when any digit is present, so "-" alone becomes "0" but "-5" stays.
    return digitsOnly(text).isEmpty() ? QStringLiteral("0") : text;
}

QString taskbarHeightOnExit(const QString &text, int resHeight)
{
    const QString digits = digitsOnly(text);
    const int half = resHeight / 2;
    // A run of digits too long for an int is certainly above the limit.
    const int v = digits.isEmpty() ? 0 : parseInt(digits).value_or(half + 1);
    // Example with resHeight 480: half is 240; "30" gives 50, "300" gives 240, and an empty text
    // reads as 0 and then gives 50.
    if (v < 50)
        return QStringLiteral("50");
    if (v > half)
        return QString::number(half);
    return QString::number(v);
}

QString projectNameOnExit(const QString &text)
{
    return text.isEmpty() ? uiText(UiText::NewProject) : text;
}

QString fadeSpeedLabel(int position)
{
    // Thresholds run from slowest down; a position of 0 or below reads as none. Example: 700 is
    // Average, 299 is Very Fast.
    if (position >= 1450)
        return uiText(UiText::ReallySlow);
    if (position >= 1000)
        return uiText(UiText::Slow);
    if (position >= 650)
        return uiText(UiText::Average);
    if (position >= 300)
        return uiText(UiText::Fast);
    if (position > 0)
        return uiText(UiText::VeryFast);
    return uiText(UiText::None);
}

int clampCoinMarkerTop(int top)
{
    // The marker may sit up to 10 pixels outside its range; farther out it snaps just past the
    // bound: -20 gives -11, 150 gives 139.
    if (top < -10 || top > 138)
        return top <= 0 ? -11 : 139;
    return top;
}

int clampCoinMarkerLeft(int left)
{
    if (left < -10 || left > 188)
        return left <= 0 ? -11 : 189;
    return left;
}

bool finishGameSetup(Project &project, int screenWidth)
{
    GameSettings &s = project.gameSettings;
    s.projectName = projectNameOnExit(s.projectName);
    s.actionTextHeight = actionTextHeightOnExit(s.actionTextHeight);
    // The taskbar limit reads project.resHeight, so it follows the last applied level rather than
    // resolutionLevel alone.
    s.taskbarHeight = taskbarHeightOnExit(s.taskbarHeight, project.resHeight);
    return s.resolutionLevel == 2 && screenWidth <= 1024;
}

} // namespace bramblet
