/*
 * Tests the reset that returns a document to the new-project state. resetProject clears elements,
 * pools, languages and trees and rebuilds defaults, keeping a chosen few settings. It runs through
 * ResetStage steps in a fixed order and reports each one to hook listeners. The hooks can also
 * carry an image cache whose project pictures are then released. resetCopyOf builds the same reset
 * state as a separate Project and leaves the original untouched. projectNew asks to save unsaved
 * work first and resets only when the user agrees and any save completes. fillProject puts a value
 * into every part, so any field the reset misses shows up as a difference.
 */
#include "model/data/project.h"
#include "model/document/handover.h"
#include "model/document/projectdocument.h"
#include "model/edit/imagecache.h"
#include "model/edit/projectreset.h"
#include "model/edit/settingsedits.h"
#include "model/format/projectparts.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include "support/writableproject.h"
#include <QImage>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// A project with something in every part that a reset touches.
void fillProject(ProjectDocument &doc)
{
    // Session fields live on the document rather than in the Project, so they are set through
    // doc.session().
    Project &p = writableProject(doc);
    doc.session().gameBuiltBefore = true;
    p.recentScripts[2] = { "0intro", "intro", "speech(a;b)" };
    for (int s = 1; s <= 10; ++s) {
        p.dspeffects[s].name = QString("fx%1").arg(s);
        p.dspeffects[s].type = 4;
        // Preset values get their own mark per slot, so a test can tell whether they survive the
        // reset.
        p.dspeffects[s].values[4][2] = 100 + s;
    }
    p.commandSettings.verbs[1] = { "look", "Look at" };
    p.commandSettings.linkWord = "mit";
    p.commandSettings.bools = { { "door", true } };
    p.loadingImage = "loading";
    p.textSceneImage = "scroll";
    for (int n : { KwVerbs, KwBools, KwMusic, KwSounds, KwItems, KwScripts, KwRooms,
                   KwPlacedObjects, KwVariables, KwSoundEffects })
        p.keywordLists.addName(n, "something");
    p.languages[0].speech = QStringList { "Hi" };
    p.languages[1].name = "German";
    p.languages[1].speech = QStringList { "Hallo" };
    doc.session().langListsFresh = true;
    doc.session().projectFolder = "/home/me/games/quest";
    p.gameFontNames[3] = "Arial";
    p.fonts.fill(1, "Big");

    GameSettings &s = p.gameSettings;
    s.projectName = "Quest";
    s.resolutionLevel = 0;
    s.aspect169 = true;
    // The derived sizes are applied from the level and aspect, so the later size checks start from
    // sizes that differ from the defaults.
    applyResolutionLevel(doc);
    s.noAntialiasing = true;
    s.muteMusicDuringSpeech = false;
    s.settingsImage = "settings";
    s.textToggle = s.dragIcons = true;
    s.actionText = false;
    s.actionTextHeight = "-5";
    s.startScript = "start";
    s.mainScript = "main";
    s.transition = 5;
    s.taskbar = false;
    s.taskbarRoom = "bar";
    s.taskbarHeight = "60";
    s.taskbarAppearsFrom = 1;
    s.taskbarHideWhenDown = false;
    s.taskbarStyle = 2;
    s.taskbarPopup = 1;
    s.anywhereRoom = "any";
    s.taskbarTransparency = 40;
    s.offSpeechColor = s.infoTextColor = 0x123456;
    s.menuBorderColor = s.menuBgColor = s.menuTextColor = 1;
    s.customMenu = true;
    s.customMenuRoom = "menu";
    s.menuFade = s.textSceneFade = s.coinFade = 700;
    s.textSceneStyle = s.textSceneBorder = 3;
    s.textSceneAreaColor = s.textSceneSelectedColor = s.textSceneBorderColor =
        s.textSceneTextColor = 2;
    s.useTextSceneImage = true;
    s.coinMenu = true;
    s.coinMenuRoom = "coins";
    s.coinPopup = false;
    s.coinMiddleTop = s.coinMiddleLeft = 3;
    // This is a chained assignment, so every one of these flags becomes true.
    s.groupIcons = s.secureGameFiles = s.firstObjNumber = s.gamepad = s.autorun = true;
    s.backups = s.fitImages = false;
    p.gameIconPath = "/icons/quest.ico";
    p.multipleChoiceFlag = true;
    p.silentDelete = true;
    p.infoTextOn = false;

    p.cutscenes.fill(4, "intro")->script = QStringList { "x" };
    p.roomChars.fill(1, "Bob1");
    Room *room = p.rooms.fill(2, "Hall");
    room->placedObjects.fill(9, "Door1");
    room->walkmap.setScript(3, 3, { "y" });
    p.items.fill(5, "Key");
    p.characters.fill(6, "Bob");
    p.objects.fill(7, "Door");
    p.rightClickMode = 2;
    p.mousecursor.frame[3][4] = "hand";
    p.mousecursor.commands[3] = 6;
    p.mousecursor.usewheel = true;
    p.imagePool.fill(1, "hall")->folder = "/m/hall.png";
    p.soundPool.fill(14999, "door");
    p.musicPool.fill(2, "theme");
    p.videoPool.fill(3, "intro");
    // These extra roots must disappear, so the reset has to rebuild the trees rather than append
    // to them.
    p.mediaTree.addRoot("junk", 3);
    p.projectTree.addRoot("junk", 3);
    doc.session().camPos = { 40, 40 };
}

// Collects the root captions and checks that each root is a bare root with the fixed image indices
// and no children.
QStringList rootTexts(const Tree &t)
{
    QStringList r;
    for (int i = 0; i < t.rootCount(); ++i) {
        r.append(t.root(i)->text);
        EXPECT_EQ(t.root(i)->imageIndex, 11);
        EXPECT_EQ(t.root(i)->selectedIndex, 11);
        EXPECT_EQ(t.root(i)->childCount(), 0);
    }
    return r;
}

} // namespace

TEST(ProjectReset, FullProjectEndsInTheNewProjectState)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    fillProject(doc);
    resetProject(doc);

    EXPECT_FALSE(doc.session().gameBuiltBefore);
    EXPECT_TRUE(p.recentScripts[2].key.isEmpty());
    for (int s = 1; s <= kDspEffects; ++s) {
        EXPECT_TRUE(p.dspeffects[s].name.isEmpty());
        EXPECT_EQ(p.dspeffects[s].type, 1);
    }
    // Preset values outlive the reset.
    EXPECT_EQ(p.dspeffects[7].values[4][2], 107);

    const CommandSettings fresh;
    EXPECT_EQ(p.commandSettings.linkWord, fresh.linkWord);
    EXPECT_TRUE(p.commandSettings.bools.isEmpty());
    EXPECT_EQ(p.commandSettings.verbs[1], VerbRow());

    EXPECT_TRUE(p.loadingImage.isEmpty());
    EXPECT_TRUE(p.textSceneImage.isEmpty());
    EXPECT_EQ(p.keywordLists, KeywordLists());

    for (const LanguageTexts &l : p.languages) {
        EXPECT_TRUE(l.name.isEmpty());
        for (const QStringList *list : l.lists())
            EXPECT_TRUE(list->isEmpty());
    }
    EXPECT_TRUE(doc.session().projectFolder.isEmpty());
    for (const QString &f : p.gameFontNames)
        EXPECT_TRUE(f.isEmpty());
    EXPECT_EQ(p.fonts.count(), 0);

    // aspect169 survives the reset while the level returns to its default, so the width is the
    // wide one: 840, not 640.
    EXPECT_EQ(p.resWidth, 640);
    EXPECT_EQ(p.resHeight, 480);
    EXPECT_EQ(p.viewWidth, 840);
    EXPECT_EQ(p.screenRows, 24);
    EXPECT_EQ(p.walkCell, 20);
    EXPECT_DOUBLE_EQ(p.walkCellDouble, 10.0);
    EXPECT_EQ(doc.session().camPos, (TPoint { 0, 0 }));

    // Every setting is back to a new project's, except the kept choices.
    GameSettings expected;
    // The expected values are a default GameSettings with the kept choices laid over it. Flags
    // such as gamepad and autorun, which are set true in fillProject, must still come back false
    // or default.
    expected.settingsImage = "settings";
    expected.customMenu = true;
    expected.customMenuRoom = "menu";
    expected.groupIcons = expected.secureGameFiles = expected.firstObjNumber = true;
    expected.backups = expected.fitImages = false;
    const GameSettings &s = p.gameSettings;
// The macro streams the field name, so a failure names the setting that did not reset.
#define SAME(field) EXPECT_EQ(s.field, expected.field) << #field
    SAME(projectName);
    SAME(resolutionLevel);
    SAME(aspect169);
    SAME(noAntialiasing);
    SAME(muteMusicDuringSpeech);
    SAME(settingsImage);
    SAME(textToggle);
    SAME(dragIcons);
    SAME(groupIcons);
    SAME(actionText);
    SAME(actionTextHeight);
    SAME(fitImages);
    SAME(backups);
    SAME(secureGameFiles);
    SAME(firstObjNumber);
    SAME(gamepad);
    SAME(autorun);
    SAME(startScript);
    SAME(mainScript);
    SAME(transition);
    SAME(taskbar);
    SAME(taskbarRoom);
    SAME(taskbarHeight);
    SAME(taskbarAppearsFrom);
    SAME(taskbarHideWhenDown);
    SAME(taskbarStyle);
    SAME(taskbarPopup);
    SAME(anywhereRoom);
    SAME(taskbarTransparency);
    SAME(offSpeechColor);
    SAME(infoTextColor);
    SAME(menuBorderColor);
    SAME(menuBgColor);
    SAME(menuTextColor);
    SAME(customMenu);
    SAME(customMenuRoom);
    SAME(menuFade);
    SAME(textSceneStyle);
    SAME(textSceneBorder);
    SAME(textSceneFade);
    SAME(textSceneAreaColor);
    SAME(textSceneSelectedColor);
    SAME(textSceneBorderColor);
    SAME(textSceneTextColor);
    SAME(useTextSceneImage);
    SAME(coinMenu);
    SAME(coinMenuRoom);
    SAME(coinPopup);
    SAME(coinFade);
    SAME(coinMiddleTop);
    SAME(coinMiddleLeft);
#undef SAME
    EXPECT_EQ(s.projectName, uiText(UiText::NewProject));
    // The game icon and the multiple-choice flag are kept. silentDelete and infoTextOn go back to
    // their defaults.
    EXPECT_EQ(p.gameIconPath, "/icons/quest.ico");
    EXPECT_TRUE(p.multipleChoiceFlag);
    EXPECT_FALSE(p.silentDelete);
    EXPECT_TRUE(p.infoTextOn);

    EXPECT_EQ(p.cutscenes.count(), 0);
    EXPECT_EQ(p.roomChars.count(), 0);
    EXPECT_EQ(p.rooms.count(), 0);
    EXPECT_EQ(p.items.count(), 0);
    EXPECT_EQ(p.characters.count(), 0);
    EXPECT_EQ(p.objects.count(), 0);
    EXPECT_EQ(p.rightClickMode, 0);
    EXPECT_EQ(p.mousecursor.frame, defaultMouseCursor().frame);
    EXPECT_EQ(p.mousecursor.commands, defaultMouseCursor().commands);
    // Besides matching the defaults as a whole, one known default command is pinned so that an
    // empty default table cannot pass.
    EXPECT_EQ(p.mousecursor.commands[10], 2);
    EXPECT_FALSE(p.mousecursor.usewheel);
    for (MediaKind k :
         { MediaKind::Images, MediaKind::Music, MediaKind::Sounds, MediaKind::Videos })
        EXPECT_EQ(p.pool(k).count(), 0);
    // Slot numbering must start over at 1, not after the highest slot used before.
    EXPECT_EQ(p.imagePool.firstFree(), 1);

    EXPECT_EQ(rootTexts(p.mediaTree), (QStringList { "IMAGES", "MUSIC", "SOUNDS", "VIDEO" }));
    EXPECT_EQ(rootTexts(p.projectTree),
              (QStringList { "1) CHARACTER", "2) SCRIPTS", "3) ITEMS", "4) OBJECTS", "5) ROOMS" }));
}

// An Open reads the file into what the reset will leave, while the open
// project stays as it is until the file is known to be sound.
TEST(ProjectReset, ResetCopyIsWhatTheResetLeavesAndTheProjectStays)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    fillProject(doc);
    p.actionClipboard.full = true;
    p.actionClipboard.width = 33;
    p.roomCharSwap.source = "Bob";
    p.createPath = "/games/out";
    // The serialized parts serve as a fingerprint of the whole project before the copy is made.
    const ProjectParts before = writeProjectParts(p);

    const Project copy = resetCopyOf(p);
    const ProjectParts untouched = writeProjectParts(p);
    // resetCopyOf must not change the project it reads from.
    EXPECT_EQ(untouched.data, before.data);
    EXPECT_EQ(p.rooms.count(), 1);
    EXPECT_EQ(p.rooms.get(2)->walkmap.script(3, 3)->value(0), "y");
    EXPECT_EQ(p.mediaTree.rootCount(), 1);
    EXPECT_EQ(p.projectTree.rootCount(), 1);

    resetProject(doc);
    // The copy and the real reset must agree byte for byte in every serialized part.
    EXPECT_EQ(writeProjectParts(copy).data, writeProjectParts(p).data);
    // What no part holds.
    EXPECT_EQ(copy.keywordLists, p.keywordLists);
    EXPECT_EQ(copy.gameIconPath, p.gameIconPath);
    EXPECT_EQ(copy.createPath, "/games/out");
    EXPECT_EQ(copy.multipleChoiceFlag, p.multipleChoiceFlag);
    EXPECT_EQ(copy.silentDelete, p.silentDelete);
    EXPECT_EQ(copy.infoTextOn, p.infoTextOn);
    // Clipboard, room-character swap and create path are carried over into the copy, as this check
    // shows.
    EXPECT_TRUE(copy.actionClipboard.full);
    EXPECT_EQ(copy.actionClipboard.width, 33);
    EXPECT_EQ(copy.roomCharSwap.source, "Bob");
    EXPECT_EQ(copy.recentScripts[2].key, p.recentScripts[2].key);
    EXPECT_EQ(copy.loadingImage, p.loadingImage);
    EXPECT_EQ(rootTexts(copy.mediaTree), rootTexts(p.mediaTree));
    EXPECT_EQ(rootTexts(copy.projectTree), rootTexts(p.projectTree));
    // The language table is indexed 0 through kLanguages inclusive, so the loop bound is <=.
    for (int l = 0; l <= kLanguages; ++l) {
        EXPECT_EQ(copy.languages[l].name, p.languages[l].name);
        EXPECT_EQ(copy.languages[l].speech, p.languages[l].speech);
    }
}

TEST(ProjectReset, KeepsTheAspectAndAppliesItToTheWidth)
{
    for (bool wide : { false, true }) {
        ProjectDocument doc;
        Project &p = writableProject(doc);
        p.gameSettings.resolutionLevel = 0;
        // The level is set to 0 first, so the check below shows that the reset moves it back to 2
        // while the chosen aspect stays.
        applyAspect(doc, wide);
        resetProject(doc);
        EXPECT_EQ(p.gameSettings.aspect169, wide);
        EXPECT_EQ(p.viewWidth, wide ? 840 : 640);
        EXPECT_EQ(p.gameSettings.resolutionLevel, 2);
    }
}

TEST(ProjectReset, EditorsLetGoBeforeAnythingIsCleared)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    fillProject(doc);
    std::vector<ResetStage> stages;
    bool sawData = false;
    bool sawFree = false;
    ResetHooks hooks;
    hooks.listeners.push_back([&](ResetStage s) {
        // The listener runs during the reset itself, so it sees the project as it stands at each
        // stage.
        if (s == ResetStage::ReleaseEditors) {
            // An editor storing its element back now still finds every
            // array of the old project in place.
            sawData = p.items.count() == 1 && p.rooms.count() == 1
                && !p.dspeffects[1].name.isEmpty() && !p.commandSettings.bools.isEmpty();
            // The item editor polls once now and finds its "free".
            sawFree = handovers().item == Handovers::kFree;
        }
        stages.push_back(s);
    });
    // handovers() is global state shared by every test, so it is cleared before and after. This
    // keeps other tests from seeing these requests.
    handovers() = Handovers();
    handovers().write(HandoverSlot::Room, "Hall"); // a request still waiting
    handovers().write(HandoverSlot::Item, "Key");
    resetProject(doc, hooks);
    EXPECT_TRUE(sawData);
    // Every receiver is told to let its element go, and no request for an
    // element of the old project is left waiting.
    EXPECT_TRUE(sawFree);
    for (HandoverSlot h : { HandoverSlot::Media, HandoverSlot::Item, HandoverSlot::Object,
                            HandoverSlot::Character, HandoverSlot::Script, HandoverSlot::Room })
        EXPECT_EQ(handovers().slot(h), Handovers::kFree);
    handovers() = Handovers();
    // ReleaseEditors must come first, because an editor that stores its element back needs the old
    // arrays. StatusCounts comes last, after the trees are rebuilt.
    const std::vector<ResetStage> order = { ResetStage::ReleaseEditors,  ResetStage::SoundEffects,
                                            ResetStage::CommandSettings, ResetStage::LanguageTool,
                                            ResetStage::Fonts,           ResetStage::GameSetup,
                                            ResetStage::MouseCursor,     ResetStage::Trees,
                                            ResetStage::StatusCounts };
    EXPECT_EQ(stages, order);
}

TEST(ProjectReset, ReleasesProjectPicturesButNotTheEditorsOwn)
{
    CpuTextureStore store;
    // The loader returns a 2x2 red image for any path, so no file has to exist for the cache to
    // fill.
    ImageCache cache(&store, [](const QString &, QString *) {
        QImage img(2, 2, QImage::Format_ARGB32);
        img.fill(Qt::red);
        return img;
    });
    ASSERT_GT(cache.cacheImage("sys_cursor", "/x/cursor.png"), 0);
    ASSERT_GT(cache.cacheImage("roo_hall", "/x/hall.png"), 0);
    ASSERT_GT(cache.cacheImage("obj_door", "/x/door.png"), 0);
    ProjectDocument doc;
    ResetHooks hooks;
    hooks.imageCache = &cache;
    resetProject(doc, hooks);
    // The sys_ entry stays while the room and object pictures go. The store holding one texture
    // confirms that the others were freed, not just forgotten.
    EXPECT_GT(cache.findImage("sys_cursor"), 0);
    EXPECT_EQ(cache.findImage("roo_hall"), -1);
    EXPECT_EQ(cache.findImage("obj_door"), -1);
    EXPECT_EQ(store.count(), 1);
}

TEST(ProjectNew, AsksToSaveUnsavedChanges)
{
    const struct
    {
        bool modified;
        Messages::Answer answer;
        bool saveCompletes;
        bool done, saved, asked;
    } cases[] = {
        { true, Messages::Answer::Cancel, true, false, false, true },
        { true, Messages::Answer::Yes, true, true, true, true },
        // The save was cancelled or failed: the work must not be discarded.
        { true, Messages::Answer::Yes, false, false, true, true },
        { true, Messages::Answer::No, true, true, false, true },
        { false, Messages::Answer::Yes, true, true, false, false },
    };
    for (const auto &c : cases) {
        ProjectDocument doc;
        Project &p = writableProject(doc);
        p.gameSettings.projectName = "Quest";
        p.items.fill(1, "Key");
        // SettingsChanged marks the document modified and ProjectSaved clears the flag, so the
        // case decides whether a prompt is due.
        doc.notify(c.modified ? ProjectChange::SettingsChanged : ProjectChange::ProjectSaved);
        RecordingMessages m;
        m.answers = { c.answer };
        bool saved = false;
        int counts = 0;
        ResetHooks hooks;
        // This counts how often the StatusCounts stage is reached, which shows whether and how far
        // a reset ran.
        hooks.listeners.push_back([&](ResetStage s) { counts += s == ResetStage::StatusCounts; });
        const auto save = [&] {
            saved = true;
            return c.saveCompletes;
        };
        EXPECT_EQ(projectNew(doc, m, save, hooks), c.done);
        EXPECT_EQ(saved, c.saved);
        ASSERT_EQ(m.shown.size(), c.asked ? 1 : 0);
        if (c.asked) {
            // The prompt text embeds the project name given above.
            EXPECT_EQ(m.shown[0].text, "Save changes for Quest ?");
            EXPECT_EQ(m.shown[0].caption, uiText(UiText::Confirmation));
        }
        if (c.done) {
            EXPECT_EQ(p.items.count(), 0);
            EXPECT_FALSE(doc.isModified());
            // A completed New reaches StatusCounts twice in this run.
            EXPECT_EQ(counts, 2);
        } else {
            // Cancel, or a save that did not complete: nothing changes, the flag stays.
            EXPECT_EQ(p.items.count(), 1);
            EXPECT_TRUE(doc.isModified());
            EXPECT_EQ(counts, 0);
        }
    }
}
