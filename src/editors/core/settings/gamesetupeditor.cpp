/*
 * Turns the game setup window's actions into edits of the project through ProjectDocument::edit.
 * nameOf and heightOf map a field to its string in a const or a writable project, so reading and
 * writing share one mapping. storeText and storeSetting compare before writing and return false
 * when the value is unchanged. Typing, colour, icon and coin-marker presses go through edit
 * without that check. Editor options are told as EditorOptionsChanged and the other settings as
 * SettingsChanged, and several setters hand over to bramblet free functions of the same name.
 */
#include "editors/core/settings/gamesetupeditor.h"

#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/settingsedits.h"

namespace bramblet {

namespace {

// The text a name field holds, in a project writable or not.
template<typename P>
auto &nameOf(P &p, GameSetupEditor::NameField field)
{
    // With a const Project, `auto &` deduces const references, so the getters below get read-only
    // strings.
    auto &s = p.gameSettings;
    using F = GameSetupEditor::NameField;
    switch (field) {
    case F::ProjectName:
        return s.projectName;
    case F::LoadingImage:
        return p.loadingImage;
    case F::SettingsImage:
        return s.settingsImage;
    case F::StartScript:
        return s.startScript;
    case F::MainScript:
        return s.mainScript;
    case F::TaskbarRoom:
        return s.taskbarRoom;
    case F::AnywhereRoom:
        return s.anywhereRoom;
    case F::CustomMenuRoom:
        return s.customMenuRoom;
    case F::TextSceneImage:
        return p.textSceneImage;
    // CoinMenuRoom breaks out to the return after the switch, which also answers any value outside
    // the listed cases.
    case F::CoinMenuRoom:
        break;
    }
    return s.coinMenuRoom;
}

template<typename P>
auto &heightOf(P &p, GameSetupEditor::HeightField field)
{
    // Every field other than ActionText maps to taskbarHeight.
    return field == GameSetupEditor::HeightField::ActionText ? p.gameSettings.actionTextHeight
                                                             : p.gameSettings.taskbarHeight;
}

// Stores `value` in the text `field` picks, told when it differs.
template<typename Field>
bool storeText(ProjectDocument &document, Field field, const QString &value)
{
    // `field` is a callable that returns the string to write, so one helper serves any text
    // setting.
    return document.edit(ProjectChange::SettingsChanged, [&](Project &p) {
        QString &stored = field(p);
        if (stored == value)
            return false;
        stored = value;
        return true;
    });
}

template<typename T>
bool storeSetting(ProjectDocument &document, ProjectChange::Kind kind, T GameSettings::*field,
                  T value)
{
    // The member pointer picks the GameSettings field, and `kind` decides which change is told.
    return document.edit(kind, [&](Project &p) {
        T &stored = p.gameSettings.*field;
        if (stored == value)
            return false;
        stored = value;
        return true;
    });
}

} // namespace

GameSetupEditor::GameSetupEditor(ProjectDocument &document)
    : m_document(document)
{
}

const Project &GameSetupEditor::project() const
{
    return m_document.project();
}

const GameSettings &GameSetupEditor::settings() const
{
    return project().gameSettings;
}

const QString &GameSetupEditor::name(NameField field) const
{
    return nameOf(project(), field);
}

const QString &GameSetupEditor::height(HeightField field) const
{
    return heightOf(project(), field);
}

bool GameSetupEditor::setFlag(bool GameSettings::*field, bool on)
{
    return storeSetting(m_document, ProjectChange::SettingsChanged, field, on);
}

bool GameSetupEditor::setNumber(int GameSettings::*field, int value)
{
    return storeSetting(m_document, ProjectChange::SettingsChanged, field, value);
}

bool GameSetupEditor::setOption(bool GameSettings::*field, bool on)
{
    return storeSetting(m_document, ProjectChange::EditorOptionsChanged, field, on);
}

bool GameSetupEditor::setSilentDelete(bool on)
{
    return m_document.edit(ProjectChange::EditorOptionsChanged, [on](Project &p) {
        // An unchanged flag returns false; otherwise bramblet::setSilentDelete does the write
        // inside the same edit.
        if (p.silentDelete == on)
            return false;
        bramblet::setSilentDelete(p, on);
        return true;
    });
}

void GameSetupEditor::setInfoTextOn(bool on)
{
    bramblet::setInfoTextOn(m_document, on);
}

void GameSetupEditor::setMultipleChoice(bool symbols)
{
    bramblet::setMultipleChoice(m_document, symbols);
}

void GameSetupEditor::setSecureGameFiles(bool on)
{
    bramblet::setSecureGameFiles(m_document, on);
}

void GameSetupEditor::setResolutionLevel(int level)
{
    bramblet::setResolutionLevel(m_document, level);
}

void GameSetupEditor::setAspect(bool aspect169)
{
    applyAspect(m_document, aspect169);
}

void GameSetupEditor::typeName(NameField field, const QString &text)
{
    m_document.edit(ProjectChange::SettingsChanged, [&](Project &p) { nameOf(p, field) = text; });
}

void GameSetupEditor::typeHeight(HeightField field, const QString &text)
{
    m_document.edit(ProjectChange::SettingsChanged, [&](Project &p) { heightOf(p, field) = text; });
}

QString GameSetupEditor::leaveProjectName()
{
    // The exit name is worked out from the stored name and written only when it differs, then
    // returned for the field to show.
    const QString kept = projectNameOnExit(settings().projectName);
    storeText(
        m_document, [](Project &p) -> QString & { return p.gameSettings.projectName; }, kept);
    return kept;
}

QString GameSetupEditor::leaveHeight(HeightField field)
{
    const QString &typed = height(field);
    // Only the taskbar height is checked against the project's resHeight; the action-text height
    // has no such bound.
    const QString kept = field == HeightField::ActionText
        ? actionTextHeightOnExit(typed)
        : taskbarHeightOnExit(typed, project().resHeight);
    storeText(
        m_document, [field](Project &p) -> QString & { return heightOf(p, field); }, kept);
    return kept;
}

void GameSetupEditor::chooseColour(TColor GameSettings::*field, std::optional<TColor> chosen)
{
    m_document.edit(ProjectChange::SettingsChanged, [&](Project &p) {
        // With no colour chosen, the callback changes nothing, but the edit still runs.
        if (chosen)
            p.gameSettings.*field = *chosen;
    });
}

void GameSetupEditor::chooseIcon(const QString &file)
{
    m_document.edit(ProjectChange::SettingsChanged, [&](Project &p) {
        // An empty file name likewise leaves the icon path as it was.
        if (!file.isEmpty())
            p.gameIconPath = file;
    });
}

void GameSetupEditor::pressCoinMarker()
{
    // Pressing the marker is an edit with no change, like a table click in the commands window.
    m_document.edit(ProjectChange::SettingsChanged, [](Project &) {});
}

TPoint GameSetupEditor::moveCoinMarker(int left, int top)
{
    // Both coordinates are clamped before the edit, and the clamped place is returned even when it
    // equals the stored one.
    const TPoint place { clampCoinMarkerLeft(left), clampCoinMarkerTop(top) };
    m_document.edit(ProjectChange::SettingsChanged, [&](Project &p) {
        GameSettings &s = p.gameSettings;
        if (s.coinMiddleLeft == place.x && s.coinMiddleTop == place.y)
            return false;
        s.coinMiddleLeft = place.x;
        s.coinMiddleTop = place.y;
        return true;
    });
    return place;
}

bool GameSetupEditor::resolutionChangeAllowed() const
{
    return bramblet::resolutionChangeAllowed(project());
}

bool GameSetupEditor::finish(int screenWidth)
{
    bool advise = false;
    m_document.edit(ProjectChange::SettingsChanged, [&](Project &p) {
        const GameSettings &s = p.gameSettings;
        // The three strings are copied first because `s` refers to the settings finishGameSetup
        // may change; only these three fields decide whether a change is told. The function
        // returns finishGameSetup's answer.
        const QString before[] = { s.projectName, s.actionTextHeight, s.taskbarHeight };
        advise = finishGameSetup(p, screenWidth);
        return before[0] != s.projectName || before[1] != s.actionTextHeight
            || before[2] != s.taskbarHeight;
    });
    return advise;
}

} // namespace bramblet
