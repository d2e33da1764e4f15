#pragma once

#include "model/data/records.h"

#include <QString>
#include <optional>

namespace bramblet {

class ProjectDocument;
struct GameSettings;
struct Project;

// The game setup window without widgets: what its controls and its close do
// to the open project. Every change goes through the document's edit step,
// so it is told once, after it was stored; a handler that changes nothing
// tells nothing.
class GameSetupEditor
{
public:
    // The name fields: each holds a file, room or script name.
    enum class NameField {
        ProjectName,
        LoadingImage,
        SettingsImage,
        StartScript,
        MainScript,
        TaskbarRoom,
        AnywhereRoom,
        CustomMenuRoom,
        TextSceneImage,
        CoinMenuRoom,
    };

    // The two number fields that keep what is typed as text.
    enum class HeightField { ActionText, Taskbar };

    explicit GameSetupEditor(ProjectDocument &document);

    const Project &project() const;
    const GameSettings &settings() const;
    const QString &name(NameField field) const;
    const QString &height(HeightField field) const;

    // A switch, choice or slider of the game settings.
    bool setFlag(bool GameSettings::*field, bool on);
    bool setNumber(int GameSettings::*field, int value);
    // An editor option kept with the project (group icons, fit images,
    // backups, first object number, silent delete): stored and told, but
    // the project stays as modified as it was.
    bool setOption(bool GameSettings::*field, bool on);
    bool setSilentDelete(bool on);

    void setInfoTextOn(bool on);
    void setMultipleChoice(bool symbols);
    void setSecureGameFiles(bool on);
    void setResolutionLevel(int level);
    void setAspect(bool aspect169);

    // A name field while it is typed (already free of the characters a name
    // cannot hold), a height field (already filtered): every keystroke counts
    // as an edit.
    void typeName(NameField field, const QString &text);
    void typeHeight(HeightField field, const QString &text);
    // Leaving a field: its exit rule, told when it changed the value.
    // Each answers what the field shows now.
    QString leaveProjectName();
    QString leaveHeight(HeightField field);

    // A press on a colour field counts as an edit whether or not a colour
    // is chosen; a chosen one is stored in the same edit.
    void chooseColour(TColor GameSettings::*field, std::optional<TColor> chosen);
    // A click on the icon counts as an edit; an empty file is a cancelled
    // dialog.
    void chooseIcon(const QString &file);
    // Pressing the coin marker counts as an edit; moving it stores its
    // place, kept near its panel. Answers the stored place (left, top).
    void pressCoinMarker();
    TPoint moveCoinMarker(int left, int top);

    bool resolutionChangeAllowed() const;

    // Closing the window: the exit rules of the fields that may still have
    // the focus, told when they changed anything. Answers whether to
    // recommend a larger desktop.
    bool finish(int screenWidth);

private:
    ProjectDocument &m_document;
};

} // namespace bramblet
