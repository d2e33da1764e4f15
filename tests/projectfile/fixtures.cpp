/*
 * Provides shared fixtures for the project-file tests. It builds either a reset project or a rich
 * one with unusual values in many fields, converts part text to and from code-page bytes, and
 * packs or unpacks the four project parts in ZIP archives. It also compares parts with a readable
 * failure message and runs the advtool binary. richProject and readParts both start from
 * freshProject, so any field they do not set keeps the value the reset gave it. archiveParts and
 * expectSameBytes report through non-fatal gtest failures, and writeArchive reports through a
 * fatal one.
 */
#include "projectfile/fixtures.h"

#include "model/document/projectdocument.h"

#include "base/text.h"
#include "model/data/commandsettings.h"
#include "model/edit/projectreset.h"
#include "model/texts/uitext.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace bramblet {

std::unique_ptr<Project> freshProject()
{
    // The UI language is fixed before the reset, so each fresh project is built under the same
    // language setting.
    setUiLanguage("EN");
    auto p = std::make_unique<Project>();
    // The reset works on a ProjectDocument, so the bare project is wrapped for it and moved back
    // out afterwards. The temporary document is destroyed on return.
    ProjectDocument document(std::move(p));
    resetProject(document);
    return std::make_unique<Project>(std::move(document.project()));
}

std::unique_ptr<ProjectDocument> freshDocument()
{
    // Wraps a newly reset project, so nothing is shared between calls.
    return std::make_unique<ProjectDocument>(freshProject());
}

std::unique_ptr<ProjectDocument> richDocument(const QString &iconPath)
{
    auto document = std::make_unique<ProjectDocument>(richProject(iconPath));
    // Raised once after wrapping, because the settings were written to the bare project before any
    // document existed.
    document->notify(ProjectChange::SettingsChanged);
    return document;
}

// Builds a frame whose coordinates all follow from n: x1 = n, y1 = -n, x2 = 2n and y2 = 7. For
// example, n = 3 gives 3, -3, 6, 7.
AnimationFrame frame(const QString &a, const QString &b, int n, const QString &script)
{
    AnimationFrame f;
    f.image1 = a;
    f.image2 = b;
    f.x1 = n;
    f.y1 = -n;
    f.x2 = n * 2;
    f.y2 = 7;
    f.scriptLine = script;
    return f;
}

// Sets many fields to distinctive values (negative numbers, non-ASCII names, empty scripts, gaps
// between slots), so a round trip that loses or swaps any of them shows.
std::unique_ptr<Project> richProject(const QString &iconPath)
{
    auto pp = freshProject();
    Project &p = *pp;
    GameSettings &g = p.gameSettings;
    g.projectName = "Castle";
    g.resolutionLevel = 3;
    // The aspect, loading image, silent delete, info text and multiple choice settings go through
    // helpers rather than direct field writes.
    applyAspect(p, false);
    // A fixed absolute path, so any output that contains it is the same on every run.
    p.createPath = "/home/author/Games/Castle";
    p.gameIconPath = iconPath;
    setLoadingImage(p, "loading");
    g.settingsImage = "settings";
    g.useTextSceneImage = true;
    p.textSceneImage = "scroll";
    g.startScript = "intro";
    g.mainScript = "main";
    g.anywhereRoom = "Everywhere";
    g.transition = 5;
    g.textToggle = true;
    g.dragIcons = true;
    g.actionText = false;
    g.taskbar = true;
    g.noAntialiasing = true;
    g.taskbarAppearsFrom = 1;
    g.groupIcons = true;
    g.secureGameFiles = true;
    g.taskbarPopup = 1;
    g.gamepad = true;
    g.autorun = true;
    g.actionTextHeight = "-12";
    g.customMenu = true;
    g.customMenuRoom = "Menu";
    g.taskbarHeight = "64";
    g.taskbarRoom = "Bar";
    g.taskbarStyle = 2;
    setSilentDelete(p, true);
    setInfoTextOn(p, false);
    g.taskbarHideWhenDown = false;
    p.rightClickMode = 1;
    p.mousecursor.usewheel = true;
    g.menuFade = 300;
    g.textSceneFade = 1450;
    g.taskbarTransparency = 40;
    g.menuBorderColor = 0x102030;
    g.menuBgColor = 0x405060;
    g.menuTextColor = 0x708090;
    g.offSpeechColor = 0x0000FF;
    g.infoTextColor = 0x00FFFF;
    g.textSceneStyle = 2;
    g.textSceneBorder = 3;
    g.textSceneBorderColor = 0x111111;
    g.textSceneAreaColor = 0x222222;
    g.textSceneSelectedColor = 0x333333;
    g.textSceneTextColor = 0x444444;
    setMultipleChoice(p, true);
    g.muteMusicDuringSpeech = false;
    g.coinMenu = true;
    g.coinPopup = false;
    g.coinMenuRoom = "Coins";
    g.coinFade = 650;
    g.coinMiddleTop = -11;
    g.coinMiddleLeft = 189;

    GameFont arial;
    arial.name = "Arial";
    arial.bold = true;
    arial.size = 14;
    arial.style = 3;
    arial.charset = 9;
    arial.shadow = 2;
    arial.fill = 1;
    arial.fading = 1200;
    arial.spacing = -2;
    p.fonts.fill(1, arial);
    // serif starts as a copy of arial, so the two fonts differ only in the fields changed below.
    GameFont serif = arial;
    serif.name = "Times New Roman";
    serif.bold = false;
    serif.italic = true;
    serif.charset = 0;
    serif.spacing = 5;
    p.fonts.fill(2, serif);
    for (int n = 1; n <= 6; ++n)
        p.gameFontNames[n] = QStringLiteral("font %1").arg(n);

    p.dspeffects[1].name = "Cave";
    p.dspeffects[1].type = 1;
    p.dspeffects[3].name = "Robot";
    p.dspeffects[3].type = 4;
    for (int r = 1; r <= 6; ++r)
        for (int v = 1; v <= 6; ++v)
            p.dspeffects[3].values[r][v] = r * 10 - v;

    CommandSettings &c = p.commandSettings;
    c.linkWord = "mit";
    c.giveWord = "an";
    c.walkWord = "Gehe zu";
    // Two flags, one true and one false.
    insertBool(c, { "doorOpen", true });
    insertBool(c, { "x1", false });
    c.verbs[1] = { "look", "Look at" };
    c.verbs[2] = { "take", "Pick up" };
    c.verbs[3] = { "use", "Use" };

    // Trees with folders and a depth jump.
    TreeNode *images = p.mediaTree.root(0);
    TreeNode *bg = p.mediaTree.addChild(images, "Backgrounds", 11);
    p.mediaTree.addChild(bg, "hall", 4);
    p.mediaTree.addChild(images, "loading", 4);
    p.mediaTree.addChild(p.mediaTree.root(2), "door", 6);
    p.mediaTree.addChild(p.mediaTree.root(3), "intro", 20);
    TreeNode *rooms = p.projectTree.root(4);
    TreeNode *act1 = p.projectTree.addChild(rooms, "Act 1", 11);
    p.projectTree.addChild(act1, "Hall", 5);
    p.projectTree.addChild(rooms, "Zürich", 5);
    p.projectTree.addChild(p.projectTree.root(0), "Hero", 15);

    // Fills a pool slot and sets its folder to the given path. The paths below mix Unix and
    // Windows forms.
    auto add = [&](MediaPool &pool, int slot, const QString &name, const QString &path) {
        pool.fill(slot, name)->folder = path;
    };
    add(p.imagePool, 1, "hall", "/media/gfx/hall.png");
    add(p.imagePool, 2, "loading", "C:\\Games\\Old\\loading.jpg");
    add(p.soundPool, 1, "door", "/media/sfx/door.wav");
    add(p.musicPool, 1, "theme", "/media/music/theme.xm");
    add(p.videoPool, 1, "intro", "/media/video/intro.ogv");
    add(p.videoPool, 2, "flash", "/media/video/flash.swf");

    MouseCursor &m = p.mousecursor;
    m.frame[1][1] = "arrow";
    m.frame[1][2] = "arrow2";
    m.frame[4][25] = "eye";
    m.commands[4] = 3;
    m.animspeed[4] = 7;
    m.clickpoint[4] = { 3, 4 };
    m.itempoint[4] = { 30, 31 };

    ItemDefinition *key = p.items.fill(1, "Key €");
    key->animspeed[1] = 9;
    key->animspeed[10] = 99;
    key->frame[1][1][1] = "key1";
    // The second entry of this frame holds script text rather than an image name.
    key->frame[1][1][2] = "setbool(doorOpen;true)";
    key->frame[10][25][1] = "key25";
    key->script = QStringList { "on(click)", "{", "  speech(Hero;A key.)", "}" };
    // An empty script list, in contrast to the key's four-line script.
    p.items.fill(2, "Rope")->script = QStringList();

    ObjectDefinition *door = p.objects.fill(1, "Door");
    door->width = 120;
    door->height = 240;
    door->pivot = { 60, 230 };
    door->drawadd = true;
    door->animspeed[2] = 5;
    door->frame[1][1] = frame("door_closed", "", 1, "");
    door->frame[2][30] = frame("door_open", "door_glow", 3, "playsound(door;50)");
    ObjectDefinition *lamp = p.objects.fill(2, "Lamp");
    lamp->width = 10;
    lamp->height = 10;

    CharacterDefinition *hero = p.characters.fill(1, "Hero");
    hero->textcolor = TColor(qint32(-16777201));
    hero->walkspeed = 6;
    hero->dontzoom = true;
    hero->useleft = true;
    hero->memres = true;
    hero->ghost = true;
    hero->walksound = "steps";
    // Every extra action name and every action's size is filled, so each slot of these arrays has
    // content.
    for (int n = 1; n <= kExtraActions; ++n)
        hero->extranames[n] = QStringLiteral("Action %1").arg(n);
    hero->selfont = 2;
    hero->charzoom = 150;
    // Width is 50+a, height 100+a and speed a; for example, action 4 is 54 by 104 at speed 4.
    for (int a = 1; a <= kCharActions; ++a) {
        hero->width[a] = quint16(50 + a);
        hero->height[a] = quint16(100 + a);
        hero->middle[a] = { 25, 99 };
        hero->animspeed[a] = quint8(a);
    }
    hero->frame[4][2] = frame("walk1", "shadow", 2, "setnum(steps;1)");

    PlacedCharacter *hero1 = p.roomChars.fill(1, "Hero");
    hero1->source = "Hero";
    hero1->iswhere = "Hall";
    hero1->position = { 100, 200 };
    hero1->startdirection = 3;
    hero1->moveable = true;
    hero1->script = QStringList { "on(click)", "  speech(Hero;Me.)" };
    // A second placed character reuses the Hero definition under another name and in another room.
    PlacedCharacter *ghost = p.roomChars.fill(2, "Ghost");
    ghost->source = "Hero";
    ghost->iswhere = "Zürich";
    ghost->locked = true;
    ghost->script = QStringList();

    Room *hall = p.rooms.fill(1, "Hall");
    hall->width = 1600;
    hall->height = 600;
    hall->position = { 250, 75 };
    hall->deepline1 = 20;
    hall->deepline2 = 60;
    hall->zoomfactor = 5;
    hall->mainimage = "hall";
    hall->paraimage = "hall_para";
    hall->doubleWalkmap = true;
    hall->light = { 10, 20, 30 };
    // Three shapes: only shape 2 is inactive, only shape 3 uses the room position, only shape 1
    // names a room, and the style runs from 0 to 2.
    for (int s = 1; s <= 3; ++s) {
        EffectShape &fx = hall->fxshape[s];
        fx.active = s != 2;
        fx.useroompos = s == 3;
        fx.style = EffectStyle(s - 1);
        fx.roomname = s == 1 ? "Mirror" : "";
        fx.middle = 15 + s;
        fx.mirrorview = { -10 * s, -7 };
        fx.strength = 100 + s;
        // For s = 1 the corners are (105,100), (206,100), (205,203) and (105,200), an uneven
        // quadrilateral.
        fx.corners[1] = { 105 * s, 100 };
        fx.corners[2] = { 105 * s + 101, 100 };
        fx.corners[3] = { 105 * s + 100, 203 };
        fx.corners[4] = { 105 * s, 200 };
        // Derived from the corners, so the drag centre stays consistent with the shape.
        fx.dragCentre = shapeCentre(fx.corners);
    }
    hall->has_itemmap = true;
    hall->itemmap = { 40, 500, 8, 2 };
    hall->itemwidth = 0.5;
    hall->itemheight = 1.25;
    hall->itemspacing = 4;
    // Unblocks rows 40 to kWalkStoredRows in every column and leaves rows below 40 as the reset
    // left them.
    for (int x = 1; x <= kWalkColumns; ++x)
        for (int y = 40; y <= kWalkStoredRows; ++y)
            hall->walkmap.setBlocked(x, y, false);
    // Three cell scripts: one ordinary, one empty and one whose only line starts with "//".
    hall->walkmap.setScript(3, 12, { "on(enter)", "  loadroom(Zürich)" });
    hall->walkmap.setScript(150, 96, {});
    hall->walkmap.setScript(192, 1, { "// a comment that looks like a header" });
    // The room script includes an empty line and a comment line.
    hall->script = QStringList { "on(enter)", "{", "  playmusic(theme)",
                                 "}",         "",  "//Room Zürich is next door" };
    PlacedObject *door1 = hall->placedObjects.fill(1, "door1");
    door1->source = "Door";
    door1->position = { 400, 220 };
    door1->state = 2;
    door1->viewstyle = ViewStyle::Middle;
    door1->viewpoint = 30;
    door1->middleplus = 61;
    door1->locked = true;
    door1->script = QStringList { "on(click)", "  setobj(door1;2)" };
    // Slot 3 is filled while slot 2 stays empty.
    PlacedObject *lamp1 = hall->placedObjects.fill(3, "lamp1");
    lamp1->source = "Lamp";
    lamp1->state = 1;
    lamp1->viewstyle = ViewStyle::InFront;
    lamp1->viewpoint = 4;
    lamp1->middleplus = 8;
    lamp1->script = QStringList();

    // Rooms fill slots 1 and 3, leaving slot 2 empty.
    Room *zurich = p.rooms.fill(3, "Zürich");
    zurich->width = 800;
    zurich->height = 600;
    zurich->script = QStringList();

    // Cutscenes fill slots 1 and 4; one has a non-ASCII speech line and the other an empty script.
    p.cutscenes.fill(1, "intro")->script =
        QStringList { "speech(Hero;Wo bin ich¯ Straße;dontwait)", "wait(2)" };
    p.cutscenes.fill(4, "main")->script = QStringList();

    LanguageTexts &origin = p.languages[0];
    // The origin language in slot 0 has a speech list that ends in an empty entry.
    origin.speech = QStringList { "A key.", "Me.", "" };
    origin.showinfo = QStringList { "Hall" };
    origin.commands = QStringList { "Look at", "Pick up", "Use" };
    for (const QString &name : { QStringLiteral("Deutsch"), QStringLiteral("Français") }) {
        // Deutsch goes in slot 2 and Français in slot 5, leaving gaps between the filled language
        // slots.
        const int slot = name == u"Deutsch" ? 2 : 5;
        LanguageTexts &l = p.languages[slot];
        l.name = name;
        l.speech = QStringList { name + " 1", "*NEU*Me.", "" };
        l.commands = QStringList { "x", "y", "z" };
    }
    return pp;
}

QByteArray partBytes(const QStringList &lines)
{
    // Joins the lines with CRLF, then converts them to Windows-1252 bytes; partLines undoes both
    // steps.
    return toCp1252(joinLinesCrlf(lines));
}

QStringList partLines(const QByteArray &bytes)
{
    return splitLines(fromCp1252(bytes));
}

StoredParts stored(const ProjectParts &parts)
{
    StoredParts s;
    // Copies the first four data entries, so parts must hold at least four.
    for (int i = 0; i < 4; ++i)
        s[size_t(i)] = parts.data[size_t(i)];
    return s;
}

std::unique_ptr<Project> readParts(const StoredParts &parts)
{
    // Reads into a fresh project, so anything the parts do not carry keeps its reset value.
    auto p = freshProject();
    readProjectParts(*p, parts);
    return p;
}

void writeArchive(const QString &path, const QList<ZipMember> &members)
{
    ArchiveWriteFailure failure;
    // gtest's ASSERT works only in functions returning void. On failure it ends this helper, not
    // the calling test.
    ASSERT_TRUE(writeZipArchive(path, members, ZipMethod::Deflated, 9, &failure))
        << int(failure.kind);
}

QList<ZipMember> partMembers(const QString &name, const ProjectParts &parts)
{
    QList<ZipMember> m;
    for (int i = 0; i < 4; ++i)
        m << ZipMember { name + QStringLiteral(".00%1").arg(i + 1), parts.data[size_t(i)] };
    return m;
}

std::array<QByteArray, 4> archiveParts(const QString &path, const QString &name)
{
    std::array<QByteArray, 4> out;
    ZipReader zip;
    ZipError error;
    // On a failed open all four entries stay empty and the failure is non-fatal, so the caller
    // carries on.
    if (!zip.open(path, &error)) {
        ADD_FAILURE() << error.detail.toStdString();
        return out;
    }
    for (int i = 0; i < 4; ++i) {
        // Each member is looked up by name, so member order inside the archive does not matter.
        const int index = zip.indexOf(name + QStringLiteral(".00%1").arg(i + 1));
        if (index < 0) {
            ADD_FAILURE() << "member " << i + 1 << " missing";
            continue;
        }
        // A failed read also gives empty bytes.
        out[size_t(i)] = zip.read(index, &error).value_or(QByteArray());
    }
    return out;
}

// Compares line by line first, so a failure names the first differing line.
void expectSameBytes(const QByteArray &actual, const QByteArray &expected, int part)
{
    SCOPED_TRACE(QStringLiteral("part %1").arg(part).toStdString());
    const QStringList a = partLines(actual), e = partLines(expected);
    // Stops at the first differing line and reports its 1-based number. Lines past the end of the
    // shorter list are left to the size check.
    for (qsizetype i = 0; i < std::min(a.size(), e.size()); ++i) {
        if (a[i] != e[i]) {
            ADD_FAILURE() << "line " << i + 1 << ": " << a[i].toStdString()
                          << " != " << e[i].toStdString();
            break;
        }
    }
    EXPECT_EQ(a.size(), e.size());
    // The full byte comparison catches any difference that the line comparison missed.
    EXPECT_TRUE(actual == expected);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives empty bytes, the same result as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList folderListing(const QString &folder)
{
    QStringList out;
    // Recurses into subfolders and includes hidden and system files.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Each entry reads "relative/path size".
        out << QDir(folder).relativeFilePath(path) + QStringLiteral(" ")
                + QString::number(QFileInfo(path).size());
    }
    // Sorted, so the listing does not depend on the iterator's order.
    out.sort();
    return out;
}

ToolRun runAdvtool(QStringList args, const QString &workDir)
{
    // --workdir and the folder go right after the first argument, so args must hold at least one
    // element.
    args.insert(1, "--workdir");
    args.insert(2, workDir);
    QProcess p;
    p.start(QStringLiteral(BRAMBLET_BIN_DIR) + "/advtool", args);
    // Waits up to 60 seconds. A timeout is a non-fatal failure, and whatever output was produced
    // so far is still returned.
    EXPECT_TRUE(p.waitForFinished(60000));
    // A crashed run reports exit code -1.
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
             QString::fromUtf8(p.readAllStandardOutput()),
             QString::fromUtf8(p.readAllStandardError()) };
}

} // namespace bramblet
