#include "model/edit/projectreset.h"
#include "model/document/projectdocument.h"

#include "model/edit/handover.h"
#include "model/edit/imagecache.h"
#include "model/edit/media.h"
#include "model/texts/messages.h"
#include "model/data/project.h"
#include "model/texts/uitext.h"

namespace bramblet {

void ResetHooks::notify(ResetStage stage) const
{
    for (const auto &l : listeners) {
        if (l)
            l(stage);
    }
}

namespace {

// The roots stand in the order of their text numbers.
void resetTree(Tree &tree, int firstText, int lastText)
{
    tree.clear();
    for (int t = firstText; t <= lastText; ++t)
        tree.addRoot(uiText(t), kFolderImageIndex);
}

// The choices that belong to the author rather than to one project survive.
GameSettings resetGameSettings(const GameSettings &old)
{
    GameSettings s;
    s.aspect169 = old.aspect169;
    s.settingsImage = old.settingsImage;
    s.customMenu = old.customMenu;
    s.customMenuRoom = old.customMenuRoom;
    s.groupIcons = old.groupIcons;
    s.secureGameFiles = old.secureGameFiles;
    s.backups = old.backups;
    s.fitImages = old.fitImages;
    s.firstObjNumber = old.firstObjNumber;
    return s;
}

} // namespace

void resetMediaTree(Project &project)
{
    resetTree(project.mediaTree, 6, 9);
}

void resetProjectTree(Project &project)
{
    resetTree(project.projectTree, 1, 5);
}

void resetProject(ProjectDocument &document, const ResetHooks &hooks)
{
    Project &project = document.project();
    document.session().gameBuiltBefore = false;
    // A request still waiting names an element of the old project; "free"
    // replaces it, so every receiver lets its element go at its next poll.
    document.freeHandovers();
    hooks.notify(ResetStage::ReleaseEditors);

    for (RecentScript &r : project.recentScripts)
        r = RecentScript();

    for (SoundPreset &d : project.dspeffects) {
        d.name.clear();
        d.type = 1;
    }
    hooks.notify(ResetStage::SoundEffects);

    project.commandSettings = CommandSettings();
    hooks.notify(ResetStage::CommandSettings);

    setLoadingImage(project, QString());
    project.keywordLists.resetProjectWords();

    for (LanguageTexts &lang : project.languages) {
        lang.clearLists();
        lang.name.clear();
    }
    document.session().langListsFresh = false;
    hooks.notify(ResetStage::LanguageTool);

    document.session().projectFolder.clear();
    for (QString &f : project.gameFontNames)
        f.clear();
    project.fonts.clear();
    hooks.notify(ResetStage::Fonts);

    project.gameSettings = resetGameSettings(project.gameSettings);
    applyResolutionLevel(project);
    document.session().camPos = { 0, 0 };
    setSilentDelete(project, false);
    setInfoTextOn(project, true);
    project.textSceneImage.clear();
    hooks.notify(ResetStage::GameSetup);

    // Freeing a slot frees its record with every script it holds (placed
    // objects and walkmap cells go with their room).
    project.cutscenes.clear();
    project.roomChars.clear();
    project.rooms.clear();
    project.items.clear();
    project.characters.clear();
    project.objects.clear();

    project.rightClickMode = 0;
    project.mousecursor = defaultMouseCursor();
    hooks.notify(ResetStage::MouseCursor);

    for (MediaKind kind :
         { MediaKind::Images, MediaKind::Music, MediaKind::Sounds, MediaKind::Videos })
        project.pool(kind).clear();

    resetMediaTree(project);
    resetProjectTree(project);
    hooks.notify(ResetStage::Trees);

    if (hooks.imageCache)
        hooks.imageCache->releaseImagesExcept(ImageCache::systemPrefix);

    hooks.notify(ResetStage::StatusCounts);
    document.notify(ProjectChange::ProjectReset);
}

bool askToSaveChanges(ProjectDocument &document, Messages &messages,
                      const std::function<bool()> &save)
{
    const Project &project = document.project();
    if (!document.isModified())
        return true;
    const QString question =
        uiText(101) + u' ' + project.gameSettings.projectName + u' ' + uiText(102);
    switch (messages.confirm(question, true)) {
    case Messages::Answer::Cancel:
        return false;
    case Messages::Answer::Yes:
        return save && save();
    default:
        return true;
    }
}

bool projectNew(ProjectDocument &document, Messages &messages, const std::function<bool()> &save,
                const ResetHooks &hooks)
{
    if (!askToSaveChanges(document, messages, save))
        return false;
    resetProject(document, hooks);
    hooks.notify(ResetStage::StatusCounts);
    return true;
}

} // namespace bramblet
