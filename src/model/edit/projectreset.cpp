#include "model/edit/projectreset.h"
#include "model/document/projectdocument.h"

#include "model/data/project.h"
#include "model/document/handover.h"
#include "model/edit/imagecache.h"
#include "model/edit/media.h"
#include "model/texts/messages.h"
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
void resetTree(Tree &tree, UiText firstText, UiText lastText)
{
    tree.clear();
    for (int n = 0; n <= int(lastText) - int(firstText); ++n)
        tree.addRoot(uiText(uiTextAfter(firstText, n)), kFolderImageIndex);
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
    resetTree(project.mediaTree, UiText::Images, UiText::Video);
}

void resetProjectTree(Project &project)
{
    resetTree(project.projectTree, UiText::Character, UiText::Rooms);
}

namespace {

// The reset of the records alone. `reached` is told each stage once the
// records it names are reset, before the next are touched.
void resetRecords(Project &project, const std::function<void(ResetStage)> &reached)
{
    for (RecentScript &r : project.recentScripts)
        r = RecentScript();

    for (SoundPreset &d : project.dspeffects) {
        d.name.clear();
        d.type = 1;
    }
    reached(ResetStage::SoundEffects);

    project.commandSettings = CommandSettings();
    reached(ResetStage::CommandSettings);

    setLoadingImage(project, QString());
    project.keywordLists.resetProjectWords();

    for (LanguageTexts &lang : project.languages) {
        lang.clearLists();
        lang.name.clear();
    }
    reached(ResetStage::LanguageTool);

    for (QString &f : project.gameFontNames)
        f.clear();
    project.fonts.clear();
    reached(ResetStage::Fonts);

    project.gameSettings = resetGameSettings(project.gameSettings);
    applyResolutionLevel(project);
    setSilentDelete(project, false);
    setInfoTextOn(project, true);
    project.textSceneImage.clear();
    reached(ResetStage::GameSetup);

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
    reached(ResetStage::MouseCursor);

    for (MediaKind kind :
         { MediaKind::Images, MediaKind::Music, MediaKind::Sounds, MediaKind::Videos })
        project.pool(kind).clear();

    resetMediaTree(project);
    resetProjectTree(project);
    reached(ResetStage::Trees);
}

// The members a reset empties whatever they held, and that are costly to
// copy. Translation lists are not among them: their copies share the data.
template<typename Visit>
void visitEmptiedRecords(Project &a, Project &b, Visit visit)
{
    visit(a.items, b.items);
    visit(a.objects, b.objects);
    visit(a.characters, b.characters);
    visit(a.cutscenes, b.cutscenes);
    visit(a.rooms, b.rooms);
    visit(a.roomChars, b.roomChars);
    visit(a.fonts, b.fonts);
    visit(a.imagePool, b.imagePool);
    visit(a.soundPool, b.soundPool);
    visit(a.musicPool, b.musicPool);
    visit(a.videoPool, b.videoPool);
    visit(a.mediaTree, b.mediaTree);
    visit(a.projectTree, b.projectTree);
}

} // namespace

void resetProject(ProjectDocument &document, const ResetHooks &hooks)
{
    Project &project = document.wholeProject(WholeProjectKey());
    SessionState &session = document.session();
    session.gameBuiltBefore = false;
    // A request still waiting names an element of the old project; "free"
    // replaces it, so every receiver lets its element go at its next poll.
    document.freeHandovers();
    hooks.notify(ResetStage::ReleaseEditors);

    resetRecords(project, [&](ResetStage stage) {
        switch (stage) {
        case ResetStage::LanguageTool:
            session.langListsFresh = false;
            break;
        case ResetStage::Fonts:
            session.projectFolder.clear();
            break;
        case ResetStage::GameSetup:
            session.camPos = { 0, 0 };
            break;
        default:
            break;
        }
        hooks.notify(stage);
    });

    if (hooks.imageCache)
        hooks.imageCache->releaseImagesExcept(ImageCache::systemPrefix);

    hooks.notify(ResetStage::StatusCounts);
    document.notify(ProjectChange::ProjectReset);
}

Project resetCopyOf(Project &project)
{
    // The emptied records are lent to a scratch project while the rest is
    // copied, so not even a large project is copied whole. They go back
    // however the copy ends, a failed allocation included.
    struct Loan
    {
        Project &owner;
        Project lent;
        explicit Loan(Project &p)
            : owner(p)
        {
            exchangeRecords();
        }
        ~Loan() { exchangeRecords(); }
        void exchangeRecords()
        {
            visitEmptiedRecords(owner, lent, [](auto &a, auto &b) { std::swap(a, b); });
        }
    };
    Project copy = [&] {
        const Loan loan(project);
        return Project(project);
    }();
    resetRecords(copy, [](ResetStage) {});
    return copy;
}

bool askToSaveChanges(ProjectDocument &document, Messages &messages,
                      const std::function<bool()> &save)
{
    const Project &project = document.project();
    if (!document.isModified())
        return true;
    const QString question = uiText(UiText::SaveChangesFor) + u' '
        + project.gameSettings.projectName + u' ' + uiText(UiText::Question);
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
