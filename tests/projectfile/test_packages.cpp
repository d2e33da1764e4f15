// Character, room and project packages: export, import and what a crafted
// or damaged package can never do.

#include "projectfile/fixtures.h"

#include "base/files.h"
#include "base/settingsfile.h"
#include "model/document/projectdocument.h"
#include "model/edit/media.h"
#include "model/format/packageformat.h"
#include "model/format/treetext.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "platform/zipwriter.h"
#include "projectfile/packages.h"
#include "projectfile/packagesupport.h"
#include "projectfile/projectfile.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/rawzip.h"
#include "support/writableproject.h"

using namespace bramblet;
using testfiles::handMadeArchive;
using testfiles::rawArchive;

namespace {
// Called with the new name after every rename(2) the program makes, while
// a test has set it: there a test sees a file at the very moment it first
// stands under its name.
std::function<void(const char *)> g_renamed;
} // namespace

// Every file the editor writes whole appears by a rename; this one is the
// C library's, observed.
extern "C" int rename(const char *from, const char *to) noexcept
{
    using Rename = int (*)(const char *, const char *);
    static const auto next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    const int result = next(from, to);
    if (result == 0 && g_renamed)
        g_renamed(to);
    return result;
}

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray zipOf(const QList<ZipMember> &members, int level = 0)
{
    ArchiveWriteFailure failure;
    auto z = buildZipArchive(members, level > 0 ? ZipMethod::Deflated : ZipMethod::Stored,
                             std::max(level, 1), &failure);
    EXPECT_TRUE(z) << failure.systemReason.toStdString();
    return z.value_or(QByteArray());
}

QMap<QString, QByteArray> membersOf(const QByteArray &archive)
{
    QMap<QString, QByteArray> m;
    ZipReader zip;
    ZipError error;
    if (!zip.openData(archive, &error))
        return m;
    for (int i = 0; i < zip.entries().size(); ++i)
        m.insert(zip.entries()[i].name, zip.read(i, &error).value_or(QByteArray()));
    return m;
}

// A scratch folder that another process made and holds, as a second
// editor does while it imports. Ended by force, the process leaves the
// folder behind as a killed editor does. With `startProgram` it first
// starts a program, as the editor starts the game, which runs on after it
// is killed, until the test ends.
class ScratchFolderElsewhere
{
public:
    explicit ScratchFolderElsewhere(const QString &workDir, bool startProgram = false)
    {
        // Close-on-exec, so the program only has the ends given to it.
        int report[2];
        int hold[2];
        if (::pipe2(report, O_CLOEXEC) != 0)
            return;
        if (::pipe2(hold, O_CLOEXEC) != 0 || (m_process = m_pid = ::fork()) < 0) {
            ::close(report[0]);
            ::close(report[1]);
            return;
        }
        if (m_pid == 0) {
            packaging::ScratchFolder folder(workDir, "import");
            QFile pictures(folder.filePath("pictures"));
            if (folder.problem().isEmpty() && pictures.open(QIODevice::WriteOnly))
                pictures.write("left");
            pictures.close();
            const QByteArray line = folder.path().toUtf8() + '\n';
            (void)!::write(report[1], line.constData(), line.size());
            ::close(hold[1]);
            if (startProgram && ::fork() == 0) {
                // Says it runs, then reads until the test lets go.
                ::dup2(hold[0], STDIN_FILENO);
                ::dup2(report[1], STDOUT_FILENO);
                ::execl("/bin/sh", "sh", "-c", "echo started; exec cat >/dev/null", nullptr);
                ::_exit(127);
            }
            ::close(report[1]);
            // Holds the folder until it is killed (or the test is gone).
            char c;
            (void)!::read(hold[0], &c, 1);
            ::_exit(0);
        }
        ::close(report[1]);
        ::close(hold[0]);
        m_hold = hold[1];
        m_path = QString::fromUtf8(readLine(report[0]));
        if (startProgram && readLine(report[0]) != "started")
            m_path.clear();
        ::close(report[0]);
    }
    ~ScratchFolderElsewhere()
    {
        end();
        if (m_hold >= 0)
            ::close(m_hold);
    }
    ScratchFolderElsewhere(const ScratchFolderElsewhere &) = delete;
    ScratchFolderElsewhere &operator=(const ScratchFolderElsewhere &) = delete;

    // Empty when the process could not make it (or start its program).
    const QString &path() const { return m_path; }
    // Its number, also once it is gone.
    pid_t process() const { return m_process; }
    // Kills the process; it no longer runs when this returns.
    void end()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    static QByteArray readLine(int fd)
    {
        QByteArray line;
        char c;
        while (::read(fd, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    pid_t m_pid = -1;
    pid_t m_process = -1;
    int m_hold = -1;
    QString m_path;
};

class PackageExchange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setUiLanguage("EN");
        ASSERT_TRUE(m_dir.isValid());
        m_work = m_dir.filePath("work");
        m_media = m_dir.filePath("media");
        m_out = m_dir.filePath("out");
        QDir().mkpath(m_work);
        QDir().mkpath(m_out);
    }

    // A picture file and its image pool entry.
    void addImage(Project &p, const QString &name, const QString &file)
    {
        const QString path = m_media + "/" + file;
        writeFile(path, "picture " + file.toUtf8());
        p.imagePool.fill(p.imagePool.firstFree(), name)->folder = path;
        p.mediaTree.addChild(p.mediaTree.root(0), name, TreeImage::image);
    }

    // The exporting project: a character with frames and a room with
    // placed objects, cell scripts and effect shapes.
    std::unique_ptr<ProjectDocument> source()
    {
        auto doc = freshDocument();
        Project *p = &writableProject(*doc);
        addImage(*p, "hero_stand", "hero_stand.png");
        addImage(*p, "hero_walk", "Hero_Walk.bmp");
        addImage(*p, "hall", "hall.png");
        addImage(*p, "door_closed", "door_closed.png");
        addImage(*p, "door_open", "door_open.png");

        CharacterDefinition *hero = p->characters.fill(1, "Hero");
        hero->textcolor = 0x00FF8040;
        hero->walkspeed = 7;
        hero->width[1] = 40;
        hero->height[1] = 90;
        hero->middle[1] = { 20, 88 };
        hero->animspeed[1] = 4;
        hero->frame[1][1] = frame("hero_stand", "", 1, "");
        hero->frame[1][2] = frame("hero_walk", "hero_stand", 2, "playsound(step;50)");
        hero->frame[36][30] = frame("Hero_Walk", "", 3, "");
        hero->extranames[3] = "Dance";
        hero->memres = true; // not carried

        ObjectDefinition *door = p->objects.fill(4, "Door");
        door->width = 120;
        door->height = 240;
        door->drawadd = true;
        door->animspeed[2] = 5;
        door->frame[1][1] = frame("door_closed", "", 1, "");
        door->frame[2][30] = frame("door_open", "", 3, "setbool(open;true)");

        Room *hall = p->rooms.fill(1, "Hall");
        hall->width = 1280;
        hall->height = 480;
        hall->position = { 40, 20 };
        hall->deepline1 = 100;
        hall->deepline2 = 400;
        hall->zoomfactor = 5;
        hall->mainimage = "hall";
        hall->doubleWalkmap = true;
        hall->has_itemmap = true;
        hall->itemmap = { 1, 2, 3, 4 };
        hall->itemwidth = 0.5;
        hall->itemheight = 1.25;
        hall->fxshape[2].active = true;
        hall->fxshape[2].useroompos = true;
        hall->fxshape[2].style = EffectStyle::ParticleBarrier;
        hall->fxshape[2].roomname = "Cellar";
        hall->fxshape[2].strength = 77;
        hall->fxshape[2].corners[1] = { 1, 2 };
        hall->fxshape[2].corners[3] = { 9, 8 };
        hall->walkmap.setAllBlocked(false);
        hall->walkmap.setBlocked(5, 6, true);
        hall->walkmap.setScript(192, 96, { "speech(Hero;Corner)" });
        hall->walkmap.setScript(3, 4, { "// a comment", "x" });
        hall->script = QStringList { "on(enter)", "{", "}" };
        PlacedObject o;
        o.instance = "FrontDoor";
        o.source = "Door";
        o.position = { 300, 200 };
        o.state = 2;
        o.viewstyle = ViewStyle::Middle;
        o.viewpoint = 33;
        o.locked = true;
        o.script = QStringList { "on(click)", "{ speech(Hero;Locked.) }" };
        hall->placedObjects.fill(3, o);
        return doc;
    }

    // Notes in `seen` what the work folder's temp folder holds as each
    // message `r` records shows.
    void watchTemp(RecordingMessages &r, QStringList &seen)
    {
        r.beforeShowing = [this, &seen] {
            seen << QDir(m_work + "/temp")
                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                        .join(u',');
        };
    }

    // The source project saved in "proj" and exported into m_out as
    // Hero.adc, Hall.adr and Castle.adz.
    std::unique_ptr<ProjectDocument> exportEveryKind()
    {
        auto srcDoc = source();
        writableProject(*srcDoc).gameSettings.projectName = "Castle";
        QDir().mkpath(m_dir.filePath("proj"));
        srcDoc->session().projectFolder = m_dir.filePath("proj");
        RecordingMessages m;
        Packages out(*srcDoc, m, m_work);
        EXPECT_TRUE(out.exportCharacter("Hero", m_out + "/Hero.adc"));
        EXPECT_TRUE(out.exportRoom("Hall", m_out + "/Hall.adr"));
        ProjectFile file(*srcDoc, m, m_work);
        EXPECT_TRUE(out.exportProject(file, m_out + "/Castle.adz")) << m.lastText().toStdString();
        return srcDoc;
    }

    QTemporaryDir m_dir;
    QString m_work, m_media, m_out;
};

} // namespace

// An export without a file asks for one under the export title, offering
// the element's name.
TEST_F(PackageExchange, TheExchangeDialogsCarryTheirTitles)
{
    auto srcDoc = source();
    RecordingMessages m;
    Packages packages(*srcDoc, m, m_work);
    const struct
    {
        const char *name;
        std::function<bool(const QString &)> exportIt;
        const char *filter;
    } cases[] = {
        { "Hero", [&](const QString &name) { return packages.exportCharacter(name); }, "*.adc" },
        { "Hall", [&](const QString &name) { return packages.exportRoom(name); }, "*.adr" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m.dialogs.clear();
        m.fileAnswers << m_out + u'/' + QLatin1String(c.name);
        ASSERT_TRUE(c.exportIt(QLatin1String(c.name)));
        ASSERT_EQ(m.dialogs.size(), 1);
        EXPECT_EQ(m.dialogs[0].caption, uiText(UiText::Export));
        EXPECT_TRUE(m.dialogs[0].filter.contains(QLatin1String(c.filter)));
        EXPECT_EQ(QFileInfo(m.dialogs[0].suggested).completeBaseName(), QLatin1String(c.name));
    }
}

TEST_F(PackageExchange, CharacterComesBackUnderItsFileName)
{
    auto srcDoc = source();
    Project *src = &writableProject(*srcDoc);
    RecordingMessages m1;
    Packages out(*srcDoc, m1, m_work);
    ASSERT_TRUE(out.exportCharacter("Hero", m_out + "/Friend")); // extension added
    ASSERT_TRUE(QFileInfo::exists(m_out + "/Friend.adc"));
    EXPECT_EQ(m1.lastText(), uiText(UiText::Done));
    // Only the package stands in its folder: nothing staged beside it.
    EXPECT_EQ(QDir(m_out).entryList(QDir::Files | QDir::Hidden), QStringList { "Friend.adc" });

    const auto members = membersOf(fileBytes(m_out + "/Friend.adc"));
    EXPECT_EQ(members.keys(), (QList<QString> { "char.dat", "gfx.chr", "list.gfx" }));
    EXPECT_EQ(membersOf(members["gfx.chr"]).keys(),
              (QList<QString> { "Hero_Walk.bmp", "hero_stand.png" }));
    // One line per picture use, repeats kept.
    EXPECT_EQ(partLines(members["list.gfx"]).size(), 4);

    auto dstDoc = freshDocument();
    Project *dst = &writableProject(*dstDoc);
    addImage(*dst, "hero_walk", "other_walk.bmp"); // already known: keeps its path
    RecordingMessages m2;
    Packages in(*dstDoc, m2, m_work);
    ASSERT_TRUE(in.importCharacter(m_out + "/Friend.adc")) << m2.lastText().toStdString();
    const CharacterDefinition *c = dst->characters.get(dst->characters.findFirst("Friend"));
    ASSERT_TRUE(c);
    const CharacterDefinition &hero = src->characters.at(1);
    EXPECT_EQ(c->textcolor, hero.textcolor);
    EXPECT_EQ(c->walkspeed, 7);
    EXPECT_EQ(c->frame, hero.frame);
    EXPECT_EQ(c->middle[1], (TPoint { 20, 88 }));
    EXPECT_EQ(c->extranames[3], "Dance");
    EXPECT_EQ(c->extranames[17], uiText(UiText::Extra17StandLeft));
    EXPECT_FALSE(c->memres);
    EXPECT_EQ(c->charzoom, 100);
    EXPECT_TRUE(dstDoc->isModified());
    EXPECT_FALSE(dstDoc->session().projectBusy);

    // The new picture points into the import folder; the known one stays.
    const QString folder = m_work + "/Imported Chars/Friend";
    EXPECT_EQ(dst->imagePool.at(dst->imagePool.findFirst("hero_stand")).folder,
              folder + "/hero_stand.png");
    EXPECT_EQ(fileBytes(folder + "/hero_stand.png"), "picture hero_stand.png");
    EXPECT_EQ(dst->imagePool.at(dst->imagePool.findFirst("hero_walk")).folder,
              m_media + "/other_walk.bmp");
    TreeNode *node = findTreeNode(&dst->mediaTree, "Friend", TreeImage::folder);
    ASSERT_TRUE(node);
    ASSERT_EQ(node->childCount(), 1);
    EXPECT_EQ(node->child(0)->text, "hero_stand");
    EXPECT_TRUE(findTreeNode(&dst->projectTree, "Friend", TreeImage::character));

    // A second import of that name is refused and changes nothing.
    RecordingMessages m3;
    Packages again(*dstDoc, m3, m_work);
    EXPECT_FALSE(again.importCharacter(m_out + "/Friend.adc"));
    EXPECT_EQ(m3.lastText(), "Friend " + uiText(UiText::AlreadyExists));
    EXPECT_EQ(dst->characters.count(), 1);
}

namespace {

// Each member's compression method (0 stored, 8 deflated).
QMap<QString, int> methodsOf(const QByteArray &archive)
{
    QMap<QString, int> m;
    ZipReader zip;
    ZipError error;
    if (zip.openData(archive, &error)) {
        for (const ZipEntry &e : zip.entries())
            m.insert(e.name, e.method);
    }
    return m;
}

} // namespace

TEST_F(PackageExchange, MembersHaveTheirLayoutAndCompression)
{
    auto doc = source();
    Project *p = &writableProject(*doc);
    p->characters.fill(2, "Nobody");
    p->rooms.fill(2, "Void");
    RecordingMessages m;
    Packages out(*doc, m, m_work);
    ASSERT_TRUE(out.exportCharacter("Nobody", m_out + "/Nobody.adc"));
    ASSERT_TRUE(out.exportRoom("Void", m_out + "/Void.adr"));
    ASSERT_TRUE(out.exportCharacter("Hero", m_out + "/Hero.adc"));
    ASSERT_TRUE(out.exportRoom("Hall", m_out + "/Hall.adr"));

    // An empty character: header, colour, speed, 36 actions of 4 + 30 x 3 + 1
    // lines, then the extra names.
    const QStringList chr = partLines(membersOf(fileBytes(m_out + "/Nobody.adc"))["char.dat"]);
    ASSERT_EQ(chr.size(), 3424);
    EXPECT_EQ(chr[0], "//Character Nobody");
    EXPECT_EQ(chr[3423].count(u';'), 20);
    EXPECT_EQ(chr[3 + 4], QString()) << "action 1, frame 1, image1";
    EXPECT_EQ(chr[3 + 4 + 2], "0;0;0;0;");

    // An empty room: header, seven numbers, two pictures, the walkmap flag,
    // the three shapes, the item field and the walkmap line.
    const QStringList room = partLines(membersOf(fileBytes(m_out + "/Void.adr"))["room.dat"]);
    ASSERT_EQ(room.size(), 1 + 7 + 2 + 1 + 1 + 3 * 8 + 2 + 1);
    EXPECT_EQ(room[0], "//Room Void");
    EXPECT_TRUE(room[10].startsWith("doppelwm"));
    EXPECT_EQ(room[11], "fxshape");
    EXPECT_EQ(room.last().size(), 192 * 96 * 2);

    // The outer archive deflates its members; the picture archive inside
    // stores them.
    for (const char *package : { "Hero.adc", "Hall.adr" }) {
        SCOPED_TRACE(package);
        const QByteArray bytes = fileBytes(m_out + "/" + package);
        const QMap<QString, int> outer = methodsOf(bytes);
        ASSERT_FALSE(outer.isEmpty());
        for (auto it = outer.begin(); it != outer.end(); ++it)
            EXPECT_EQ(it.value(), 8) << it.key().toStdString();
        const QString inner = QString(package).endsWith("adc") ? "gfx.chr" : "gfx.roo";
        const QMap<QString, int> pictures = methodsOf(membersOf(bytes)[inner]);
        ASSERT_FALSE(pictures.isEmpty());
        for (auto it = pictures.begin(); it != pictures.end(); ++it)
            EXPECT_EQ(it.value(), 0) << it.key().toStdString();
    }
}

TEST_F(PackageExchange, RoomComesBackWithObjectsScriptsAndShapes)
{
    auto srcDoc = source();
    Project *src = &writableProject(*srcDoc);
    RecordingMessages m1;
    Packages out(*srcDoc, m1, m_work);
    ASSERT_TRUE(out.exportRoom("Hall", m_out + "/Hall.adr"));

    auto dstDoc = freshDocument();
    Project *dst = &writableProject(*dstDoc);
    dst->objects.fill(1, "door"); // another case: the package's Door is renamed
    RecordingMessages m2;
    Packages in(*dstDoc, m2, m_work);
    ASSERT_TRUE(in.importRoom(m_out + "/Hall.adr")) << m2.lastText().toStdString();
    const Room *room = dst->rooms.get(dst->rooms.findFirst("Hall"));
    ASSERT_TRUE(room);
    const Room &hall = src->rooms.at(1);
    EXPECT_EQ(room->width, 1280);
    EXPECT_EQ(room->position, (TPoint { 40, 20 }));
    EXPECT_EQ(room->zoomfactor, 5);
    EXPECT_TRUE(room->doubleWalkmap);
    EXPECT_EQ(room->itemmap, hall.itemmap);
    EXPECT_EQ(room->itemwidth, 0.5);
    EXPECT_EQ(room->itemheight, 1.25);
    EXPECT_EQ(room->fxshape[2].roomname, "Cellar");
    EXPECT_EQ(room->fxshape[2].strength, 77);
    EXPECT_TRUE(room->fxshape[2].useroompos);
    EXPECT_EQ(room->fxshape[2].corners, hall.fxshape[2].corners);
    EXPECT_EQ(room->fxshape[2].dragCentre, shapeCentre(hall.fxshape[2].corners));
    EXPECT_EQ(room->light, RgbColor());
    EXPECT_EQ(room->script, hall.script);
    EXPECT_TRUE(room->walkmap.blocked(5, 6));
    EXPECT_FALSE(room->walkmap.blocked(5, 7));
    ASSERT_TRUE(room->walkmap.script(192, 96));
    EXPECT_EQ(*room->walkmap.script(192, 96), QStringList { "speech(Hero;Corner)" });
    // A script line that looks like a header comes back behind one blank.
    EXPECT_EQ(*room->walkmap.script(3, 4), (QStringList { " // a comment", "x" }));
    EXPECT_EQ(room->walkmap.scriptCount(), 2);

    ASSERT_EQ(room->placedObjects.count(), 1);
    const PlacedObject &o = room->placedObjects.at(1);
    EXPECT_EQ(o.instance, "FrontDoor");
    EXPECT_EQ(o.source, "Door1");
    EXPECT_EQ(o.position, (TPoint { 300, 200 }));
    EXPECT_EQ(o.state, 2);
    EXPECT_EQ(o.viewpoint, 33);
    EXPECT_EQ(o.middleplus, 66);
    EXPECT_TRUE(o.locked);
    EXPECT_EQ(o.script, hall.placedObjects.at(3).script);

    const ObjectDefinition *door = dst->objects.get(dst->objects.findFirst("Door1"));
    ASSERT_TRUE(door);
    EXPECT_EQ(door->frame, src->objects.at(4).frame);
    EXPECT_EQ(door->animspeed, src->objects.at(4).animspeed);
    EXPECT_TRUE(door->drawadd);
    EXPECT_EQ(door->pivot, (TPoint { 60, 120 }));
    EXPECT_TRUE(findTreeNode(&dst->projectTree, "Door1", TreeImage::object));
    EXPECT_TRUE(findTreeNode(&dst->projectTree, "Hall", TreeImage::room));
    EXPECT_TRUE(dst->keywordLists.contains(KwRooms, "Hall"));
    EXPECT_TRUE(dst->keywordLists.contains(KwPlacedObjects, "FrontDoor"));
    for (const char *pic : { "hall", "door_closed", "door_open" })
        EXPECT_EQ(dst->imagePool.at(dst->imagePool.findFirst(pic)).folder,
                  m_work + "/Imported Rooms/Hall/" + pic + ".png");
}

TEST_F(PackageExchange, RenamedDefinitionsAreFollowedOnceEach)
{
    // The package holds door and door1; the project has door. door must not
    // become door1 and then be taken along when door1 is renamed.
    auto srcDoc = freshDocument();
    Project *src = &writableProject(*srcDoc);
    src->objects.fill(1, "door")->width = 1;
    src->objects.fill(2, "door1")->width = 2;
    Room *r = src->rooms.fill(1, "Yard");
    for (int i = 0; i < 2; ++i) {
        PlacedObject o;
        o.instance = i ? "b" : "a";
        o.source = i ? "door1" : "door";
        r->placedObjects.fill(i + 1, o);
    }
    RecordingMessages m;
    ASSERT_TRUE(Packages(*srcDoc, m, m_work).exportRoom("Yard", m_out + "/Yard.adr"));

    auto dstDoc = freshDocument();
    Project *dst = &writableProject(*dstDoc);
    dst->objects.fill(1, "door")->width = 9;
    Room *other = dst->rooms.fill(1, "Street");
    PlacedObject taken;
    taken.instance = "A";
    taken.source = "door";
    other->placedObjects.fill(1, taken);
    ASSERT_TRUE(Packages(*dstDoc, m, m_work).importRoom(m_out + "/Yard.adr"));
    const Room &yard = dst->rooms.at(dst->rooms.findFirst("Yard"));
    auto widthOf = [&](const QString &instance) {
        const PlacedObject &o = yard.placedObjects.at(yard.placedObjects.findFirst(instance));
        return dst->objects.at(dst->objects.findFirst(o.source)).width;
    };
    // "a" clashed with "A" in another room and was made unique.
    EXPECT_EQ(widthOf("a1"), 1);
    EXPECT_EQ(widthOf("b"), 2);
    EXPECT_EQ(dst->objects.at(1).width, 9);
    EXPECT_EQ(dst->objects.count(), 3);
    EXPECT_TRUE(m.shown.size() >= 2);
}

TEST_F(PackageExchange, OldRoomPackagesAndStrayNumbersAreRead)
{
    // 96 x 48 walkmap, two-digit cell headers, no doppelwm/fxshape lines, a
    // header for a cell outside the map, a short walkmap line and a
    // placement of a definition the package does not carry.
    QString walkmap;
    for (int x = 1; x <= 96; ++x)
        for (int y = 1; y <= 48; ++y)
            walkmap += (x == 2 && y == 3) ? "01" : "00";
    const QStringList roomDat = {
        "//Room Old", "640", "480", "0", "0",           "5",     "10",
        "3",          "bg",  "",    "0", "0;0;0;0;1;1", walkmap, ";;Roomobject ghost",
        "Nothing",    "1",   "2",   "0", "0",           "0",     "0"
    };
    const QStringList scripts = { "//Room Old",           "say",  "//Walkmap 0203Old", "cell",
                                  "//Walkmap #300001Old", "stray" };
    writeFile(m_out + "/Old.adr",
              zipOf({ { "room.dat", partBytes(roomDat) },
                      { "script.dat", partBytes(scripts) },
                      { "gfx.roo", zipOf({}) },
                      { "list.gfx", {} } }));
    auto dstDoc = freshDocument();
    Project *dst = &writableProject(*dstDoc);
    RecordingMessages m;
    ASSERT_TRUE(Packages(*dstDoc, m, m_work).importRoom(m_out + "/Old.adr"))
        << m.lastText().toStdString();
    const Room &room = dst->rooms.at(dst->rooms.findFirst("Old"));
    EXPECT_FALSE(room.walkmap.blocked(96, 48));
    EXPECT_TRUE(room.walkmap.blocked(97, 48));
    EXPECT_TRUE(room.walkmap.blocked(96, 49));
    ASSERT_TRUE(room.walkmap.script(2, 3));
    EXPECT_EQ(*room.walkmap.script(2, 3), QStringList { "cell" });
    EXPECT_EQ(room.walkmap.scriptCount(), 1);
    EXPECT_EQ(room.placedObjects.count(), 0); // its definition is missing
    EXPECT_EQ(room.fxshape[1].strength, 125);
    EXPECT_EQ(room.script, QStringList { "say" });
    bool noted = false;
    for (const auto &s : m.shown)
        noted = noted || (s.text.contains("ghost") && s.text.contains("outside") == false)
            || s.text.contains("ghost");
    EXPECT_TRUE(noted);

    // A line shorter than its grid leaves the rest blocked.
    QStringList shortDat = roomDat;
    shortDat[12] = QString("00").repeated(10);
    writeFile(m_out + "/Short.adr",
              zipOf({ { "room.dat", partBytes(shortDat) },
                      { "script.dat", partBytes({ "//Room Short" }) },
                      { "gfx.roo", zipOf({}) },
                      { "list.gfx", {} } }));
    ASSERT_TRUE(Packages(*dstDoc, m, m_work).importRoom(m_out + "/Short.adr"));
    const Room &s = dst->rooms.at(dst->rooms.findFirst("Short"));
    EXPECT_FALSE(s.walkmap.blocked(1, 10));
    EXPECT_TRUE(s.walkmap.blocked(1, 11));
}

TEST_F(PackageExchange, UnsafePackagesAreRefusedAndWriteNothing)
{
    auto srcDoc = source();
    RecordingMessages m;
    ASSERT_TRUE(Packages(*srcDoc, m, m_work).exportCharacter("Hero", m_out + "/Good.adc"));
    const auto good = membersOf(fileBytes(m_out + "/Good.adc"));

    const struct
    {
        const char *member;
        bool inner; // inside gfx.chr
        bool link;
        const char *shown = nullptr; // as the message shows it, when not as it is
    } cases[] = {
        { "../evil.png", true, false },
        { "sub/evil.png", true, false },
        { "sub\\evil.png", true, false },
        { "/tmp/evil.png", true, false },
        { "C:evil.png", true, false },
        { "..", true, false },
        { "evil.png", true, true },
        { "../char.dat", false, false },
        { "char.dat", false, true },
        { "../\x1b[2J\nevil.png", true, false, "\"../\\x1B[2J\\x0Aevil.png\" is not a plain" },
        { "\x7f.png", true, true, "\"\\x7F.png\" is a link" },
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        const QString member = QString::fromUtf8(c.member);
        QList<ZipMember> outer;
        for (auto it = good.begin(); it != good.end(); ++it) {
            if (it.key() == "gfx.chr" && c.inner)
                outer << ZipMember { it.key(),
                                     rawArchive({ { "ok.png", "x" }, { member, "evil" } },
                                                c.link ? member : QString()) };
            else if (!(it.key() == member && c.link))
                outer << ZipMember { it.key(), it.value() };
        }
        if (!c.inner)
            outer << ZipMember { member, "evil" };
        const QString name = QStringLiteral("Bad%1").arg(++n);
        const QString package = m_out + "/" + name + ".adc";
        writeFile(package, rawArchive(outer, c.inner ? QString() : (c.link ? member : QString())));
        QFile::setPermissions(package, QFile::ReadOwner);

        auto dstDoc = freshDocument();
        Project *dst = &writableProject(*dstDoc);
        const QStringList before = folderListing(m_dir.path());
        RecordingMessages bad;
        EXPECT_FALSE(Packages(*dstDoc, bad, m_work).importCharacter(package));
        EXPECT_TRUE(bad.lastText().contains(c.shown ? QString::fromUtf8(c.shown) : member))
            << bad.lastText().toStdString();
        EXPECT_TRUE(bad.lastText().contains(name + ".adc")) << bad.lastText().toStdString();
        EXPECT_EQ(folderListing(m_dir.path()), before);
        EXPECT_EQ(dst->characters.count(), 0);
        EXPECT_EQ(QFile::permissions(package) & 0x7077, QFile::ReadOwner);
        EXPECT_FALSE(dstDoc->session().projectBusy);
    }
}

TEST_F(PackageExchange, ALinkBesideAFileOfItsNameIsTheReasonGiven)
{
    const QString package = m_out + "/Twin.adc";
    writeFile(package, testfiles::sameNameArchive("char.dat", "elsewhere", "data", true));
    for (const char *lang : { "EN", "DE" }) {
        SCOPED_TRACE(lang);
        auto dstDoc = freshDocument(); // in English
        setUiLanguage(lang);
        RecordingMessages bad;
        EXPECT_FALSE(Packages(*dstDoc, bad, m_work).importCharacter(package));
        const QString text = bad.lastText();
        EXPECT_TRUE(text.contains(QStringLiteral("\"char.dat\""))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(lang) == u"DE" ? QStringLiteral("Verknüpfung")
                                                               : QStringLiteral("link")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("already exists"))) << text.toStdString();
        EXPECT_EQ(dstDoc->project().characters.count(), 0);
        EXPECT_FALSE(dstDoc->isModified());
    }
    setUiLanguage("EN");
}

TEST_F(PackageExchange, DamagedPackagesChangeNothing)
{
    auto srcDoc = source();
    RecordingMessages m;
    ASSERT_TRUE(Packages(*srcDoc, m, m_work).exportCharacter("Hero", m_out + "/Good.adc"));
    auto good = membersOf(fileBytes(m_out + "/Good.adc"));
    QByteArray cut = good["char.dat"];
    cut.truncate(cut.size() / 2);
    const struct
    {
        const char *name;
        QByteArray package;
        const char *shown;
    } cases[] = {
        { "not an archive", "just text", "Short.adc" },
        { "member missing",
          zipOf({ { "char.dat", good["char.dat"] }, { "gfx.chr", good["gfx.chr"] } }), "list.gfx" },
        { "text cut short",
          zipOf({ { "char.dat", cut }, { "gfx.chr", good["gfx.chr"] }, { "list.gfx", {} } }),
          "char.dat" },
        { "inner archive damaged",
          zipOf({ { "char.dat", good["char.dat"] },
                  { "gfx.chr", "PK not really" },
                  { "list.gfx", {} } }),
          "gfx.chr" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(m_out + "/Short.adc", c.package);
        auto dstDoc = freshDocument();
        Project *dst = &writableProject(*dstDoc);
        const QStringList before = folderListing(m_dir.path());
        RecordingMessages r;
        EXPECT_FALSE(Packages(*dstDoc, r, m_work).importCharacter(m_out + "/Short.adc"));
        EXPECT_TRUE(r.lastText().contains(c.shown)) << r.lastText().toStdString();
        EXPECT_EQ(dst->characters.count(), 0);
        EXPECT_EQ(dst->imagePool.count(), 0);
        EXPECT_FALSE(dstDoc->isModified());
        EXPECT_EQ(folderListing(m_dir.path()), before);
    }
}

TEST_F(PackageExchange, AMemberOfAbsurdSizeRefusesThePackage)
{
    auto srcDoc = source();
    RecordingMessages m;
    ASSERT_TRUE(Packages(*srcDoc, m, m_work).exportCharacter("Hero", m_out + "/Good.adc"));
    auto good = membersOf(fileBytes(m_out + "/Good.adc"));
    // A stored picture whose headers claim 2 GiB.
    QByteArray inner = zipOf({ { "huge.png", "tiny" } });
    const quint32 claimed = 0x80000000u;
    for (const char *signature : { "PK\x03\x04", "PK\x01\x02" }) {
        const qsizetype at = inner.indexOf(QByteArray(signature, 4));
        ASSERT_GE(at, 0);
        const qsizetype field = at + (signature[2] == 3 ? 22 : 24);
        for (int b = 0; b < 4; ++b)
            inner[field + b] = char((claimed >> (8 * b)) & 0xff);
    }
    writeFile(m_out + "/Huge.adc",
              zipOf({ { "char.dat", good["char.dat"] },
                      { "gfx.chr", inner },
                      { "list.gfx", good["list.gfx"] } }));
    auto dstDoc = freshDocument();
    const QStringList before = folderListing(m_dir.path());
    RecordingMessages r;
    EXPECT_FALSE(Packages(*dstDoc, r, m_work).importCharacter(m_out + "/Huge.adc"));
    EXPECT_TRUE(r.lastText().contains("huge.png")) << r.lastText().toStdString();
    EXPECT_EQ(folderListing(m_dir.path()), before);
    EXPECT_EQ(dstDoc->project().characters.count(), 0);
}

// The headers of the member `name` claim `size` bytes, whatever it holds.
void claimSize(QByteArray &archive, const QByteArray &name, quint32 size)
{
    const struct
    {
        const char *signature;
        int sizeField, nameLength, nameAt;
    } headers[] = { { "PK\x03\x04", 22, 26, 30 }, { "PK\x01\x02", 24, 28, 46 } };
    for (const auto &h : headers) {
        for (qsizetype at = archive.indexOf(QByteArray(h.signature, 4)); at >= 0;
             at = archive.indexOf(QByteArray(h.signature, 4), at + 4)) {
            const int length =
                quint8(archive[at + h.nameLength]) | (quint8(archive[at + h.nameLength + 1]) << 8);
            if (archive.mid(at + h.nameAt, length) != name)
                continue;
            for (int b = 0; b < 4; ++b)
                archive[at + h.sizeField + b] = char((size >> (8 * b)) & 0xff);
        }
    }
}

TEST_F(PackageExchange, OnlyTheMembersTheImportUsesAreReadAndTheyHaveATotalLimit)
{
    auto srcDoc = source();
    RecordingMessages m;
    ASSERT_TRUE(Packages(*srcDoc, m, m_work).exportCharacter("Hero", m_out + "/Good.adc"));
    auto good = membersOf(fileBytes(m_out + "/Good.adc"));

    // Members the import never uses, each claiming nearly 1 GiB, are not
    // even read.
    QByteArray padded = zipOf({ { "char.dat", good["char.dat"] },
                                { "gfx.chr", good["gfx.chr"] },
                                { "list.gfx", good["list.gfx"] },
                                { "junk1", "x" },
                                { "junk2", "x" },
                                { "junk3", "x" } });
    for (const char *junk : { "junk1", "junk2", "junk3" })
        claimSize(padded, junk, 0x3FF00000u);
    writeFile(m_out + "/Padded.adc", padded);
    {
        auto dstDoc = freshDocument();
        RecordingMessages r;
        EXPECT_TRUE(Packages(*dstDoc, r, m_work).importCharacter(m_out + "/Padded.adc"))
            << r.lastText().toStdString();
        EXPECT_EQ(dstDoc->project().characters.findFirst("Padded"), 1);
        EXPECT_TRUE(QFileInfo::exists(m_work + "/Imported Chars/Padded/hero_stand.png"));
    }

    // Pictures that are each acceptable but too large together.
    QByteArray inner = zipOf({ { "a.png", "tiny" }, { "b.png", "tiny" } });
    claimSize(inner, "a.png", 0x30000000u);
    claimSize(inner, "b.png", 0x30000000u);
    writeFile(m_out + "/Heavy.adc",
              zipOf({ { "char.dat", good["char.dat"] },
                      { "gfx.chr", inner },
                      { "list.gfx", good["list.gfx"] } }));
    auto dstDoc = freshDocument();
    const QStringList before = folderListing(m_dir.path());
    RecordingMessages r;
    EXPECT_FALSE(Packages(*dstDoc, r, m_work).importCharacter(m_out + "/Heavy.adc"));
    EXPECT_TRUE(r.lastText().contains("too large together")) << r.lastText().toStdString();
    EXPECT_TRUE(r.lastText().contains("gfx.chr")) << r.lastText().toStdString();
    EXPECT_EQ(folderListing(m_dir.path()), before);
    EXPECT_EQ(dstDoc->project().characters.count(), 0);
    EXPECT_FALSE(dstDoc->isModified());
}

TEST_F(PackageExchange, TheLimitsHoldForThePackageAndTheArchiveInsideIt)
{
    auto srcDoc = source();
    RecordingMessages m;
    ASSERT_TRUE(Packages(*srcDoc, m, m_work).exportCharacter("Hero", m_out + "/Good.adc"));
    auto good = membersOf(fileBytes(m_out + "/Good.adc"));
    // Deflated twice, the picture is larger than the archive that holds it,
    // which is larger than the package: each archive alone is within the
    // limit, all of it together is not.
    const QByteArray picture = QByteArray("hero ").repeated(900);
    const QByteArray inner = zipOf({ { "hero_stand.png", picture } }, 9);
    writeFile(m_out + "/Nest.adc",
              zipOf({ { "char.dat", good["char.dat"] },
                      { "gfx.chr", inner },
                      { "list.gfx", good["list.gfx"] } },
                    9));
    const qint64 texts = good["char.dat"].size() + good["list.gfx"].size();
    // A picture counts with the whole blocks it takes on disk. The picture
    // archive's scratch copy counts while it is written, but is gone when
    // the import ends: the picture, written from it, takes its place, so
    // what stays on disk counts once.
    const qint64 pictureOnDisk = 8192;
    const qint64 total = texts + pictureOnDisk;
    ASSERT_LT(inner.size(), picture.size());
    ASSERT_GT(pictureOnDisk, picture.size());
    // Three one-byte pictures, a block on disk each.
    const QByteArray list = "C:\\m\\p1.png\r\nC:\\m\\p2.png\r\nC:\\m\\p3.png\r\n";
    const QByteArray tiny = zipOf({ { "p1.png", "1" }, { "p2.png", "2" }, { "p3.png", "3" } });
    writeFile(
        m_out + "/Tiny.adc",
        zipOf({ { "char.dat", good["char.dat"] }, { "gfx.chr", tiny }, { "list.gfx", list } }));
    const qint64 tinyFits = good["char.dat"].size() + list.size() + 3 * 4096;
    // Members beyond the limit, counted before a directory is read: a
    // picture archive that really holds one more than an image pool, and
    // a package with 100,000 members beside its own (in a ZIP64 end
    // record, as more than 65535 members need). A ZIP64 end record that
    // claims a million in a directory with no room for them is refused by
    // libzip before it sets up one; a package whose ZIP64 record claims
    // 2049 in a directory with room for them is refused when their entries
    // would take more than the import's limit, 64 KiB.
    const QByteArray claimed = handMadeArchive({ { "p1.png", "1" } }, 2, 1000000, true);
    const auto hoard = [&](qint64 declared) {
        const QString room(50000, u'r');
        return handMadeArchive({ { "char.dat", good["char.dat"] },
                                 { "gfx.chr", good["gfx.chr"] },
                                 { "list.gfx", good["list.gfx"] },
                                 { room + "1", "" },
                                 { room + "2", "" } },
                               0, declared, true);
    };
    const qint64 hoardLimit = 65536;
    writeFile(m_out + "/Hoard.adc", hoard(2049));
    writeFile(m_out + "/Heap.adc", hoard(2048));
    writeFile(
        m_out + "/Claim.adc",
        zipOf({ { "char.dat", good["char.dat"] }, { "gfx.chr", claimed }, { "list.gfx", list } },
              9));
    writeFile(m_out + "/Throng.adc",
              zipOf({ { "char.dat", good["char.dat"] },
                      { "gfx.chr", handMadeArchive({}, Packages::kImportFileLimit + 1) },
                      { "list.gfx", list } },
                    9));
    writeFile(m_out + "/Padded.adc",
              handMadeArchive({ { "char.dat", good["char.dat"] },
                                { "gfx.chr", good["gfx.chr"] },
                                { "list.gfx", good["list.gfx"] } },
                              100000, -1, true));
    // The fuzz target's own limits, small enough that no input keeps it
    // writing for long under the sanitizers.
    const qint64 fuzzLimit = qint64(64) << 20;
    const int fuzzFiles = 4096;
    // The same at full size: 2.6 KB that unpack to nearly 1 GiB of pictures
    // in an archive of 1 MB, and 12 KB that would write 4097 files, one
    // more than the fuzz target lets an import take. The fuzz target's
    // first byte chooses the kind.
    for (const char *seed : { "nested", "many_files" }) {
        const QByteArray bytes =
            fileBytes(BRAMBLET_SOURCE_DIR "/tests/fuzz/corpus/package_import/" + QString(seed));
        ASSERT_GT(bytes.size(), 1);
        ASSERT_LT(bytes.size(), 64 * 1024);
        writeFile(m_out + (seed == QByteArray("nested") ? "/Deep.adc" : "/Crowd.adc"),
                  bytes.mid(1));
    }

    const struct
    {
        const char *name;
        const char *package;
        qint64 limit;
        const char *shown; // "" when the import goes through
        qint64 counted; // 0: not checked
        int files = Packages::kImportFileLimit;
        const char *refusal = nullptr; // the whole message, when checked
    } cases[] = {
        { "everything fits", "Nest", total, "", 0 },
        { "the pictures are one byte too many", "Nest", total - 1, "Nest.adc (gfx.chr)", total },
        { "the picture's bytes fit, its blocks do not", "Nest", texts + picture.size(),
          "Nest.adc (gfx.chr)", total },
        { "the archive is one byte too many", "Nest", texts + inner.size() - 1, "Nest.adc",
          texts + inner.size() },
        { "the texts are one byte too many", "Nest", texts - 1, "Nest.adc", texts },
        { "nearly 1 GiB nested", "Deep", fuzzLimit, "Deep.adc (gfx.chr)", 0, fuzzFiles },
        { "tiny pictures at both limits", "Tiny", tinyFits, "", 0, 6 },
        { "tiny pictures one byte short of their last block", "Tiny", tinyFits - 1,
          "Tiny.adc (gfx.chr)", tinyFits, 6,
          "The package \"Tiny.adc (gfx.chr)\" cannot be imported: its parts are too large "
          "together (%1 bytes)." },
        { "the package itself holds one file too many", "Tiny", tinyFits, "Tiny.adc", 0, 2,
          "The package \"Tiny.adc\" cannot be imported: it holds 3 files; one import takes at "
          "most 2." },
        { "the package and its picture archive each within, together one over", "Tiny", tinyFits,
          "Tiny.adc", 0, 5,
          "The package \"Tiny.adc\" cannot be imported: it holds 6 files; one import takes at "
          "most 5." },
        { "more files than the fuzz target allows", "Crowd", fuzzLimit, "Crowd.adc", 0, fuzzFiles,
          "The package \"Crowd.adc\" cannot be imported: it holds 4100 files; one import takes "
          "at most 4096." },
        { "a picture archive that claims a million files", "Claim", Packages::kImportLimit,
          "Claim.adc (gfx.chr)", 0, Packages::kImportFileLimit,
          "The package \"Claim.adc (gfx.chr)\" cannot be imported: the archive is damaged." },
        { "a package whose claim takes more than the limit", "Hoard", hoardLimit, "Hoard.adc", 0, 5,
          "The package \"Hoard.adc\" cannot be imported: it holds 2049 files; one import takes "
          "at most 5." },
        { "a package whose claim takes the limit", "Heap", hoardLimit, "Heap.adc", 0, 5,
          "The package \"Heap.adc\" cannot be imported: the archive is damaged." },
        { "one file more than an image pool holds", "Throng", Packages::kImportLimit, "Throng.adc",
          0, Packages::kImportFileLimit,
          "The package \"Throng.adc\" cannot be imported: it holds 15008 files; one import "
          "takes at most 15004." },
        { "100,000 members beside the package's own", "Padded", Packages::kImportLimit,
          "Padded.adc", 0, Packages::kImportFileLimit,
          "The package \"Padded.adc\" cannot be imported: it holds 100003 files; one import "
          "takes at most 15004." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QLatin1String(c.package);
        QDir(m_work + "/Imported Chars").removeRecursively();
        auto dstDoc = freshDocument();
        std::vector<ProjectChange> changes;
        QObject::connect(dstDoc.get(), &ProjectDocument::changed,
                         [&](const ProjectChange &change) { changes.push_back(change); });
        const QStringList before = folderListing(m_dir.path());
        RecordingMessages r;
        Packages in(*dstDoc, r, m_work);
        in.importLimit = c.limit;
        in.importFileLimit = c.files;
        const bool fits = QByteArray(c.shown).isEmpty();
        EXPECT_EQ(in.importCharacter(m_out + "/" + name + ".adc"), fits)
            << r.lastText().toStdString();
        if (fits) {
            const QString folder = m_work + "/Imported Chars/" + name;
            if (name == u"Tiny") {
                for (const char *p : { "p1.png", "p2.png", "p3.png" })
                    EXPECT_TRUE(QFileInfo::exists(folder + "/" + p)) << p;
            } else {
                EXPECT_EQ(fileBytes(folder + "/hero_stand.png"), picture);
            }
            EXPECT_EQ(dstDoc->project().characters.findFirst(name), 1);
            ASSERT_FALSE(changes.empty());
            EXPECT_EQ(changes.back().kind, ProjectChange::ElementCreated);
            EXPECT_EQ(changes.back().name, name);
            EXPECT_TRUE(dstDoc->isModified());
            continue;
        }
        const QString text = r.lastText();
        if (c.refusal) {
            const QString refusal = QString::fromUtf8(c.refusal);
            EXPECT_EQ(text, c.counted > 0 ? refusal.arg(c.counted) : refusal);
        } else {
            EXPECT_TRUE(text.contains("too large together")) << text.toStdString();
        }
        if (c.counted > 0) {
            EXPECT_TRUE(text.contains(QString::number(c.counted))) << text.toStdString();
        }
        EXPECT_TRUE(text.contains(u'"' + QLatin1String(c.shown) + "\" cannot"))
            << text.toStdString();
        EXPECT_EQ(folderListing(m_dir.path()), before);
        EXPECT_FALSE(QFileInfo::exists(m_work + "/Imported Chars/" + name));
        EXPECT_EQ(dstDoc->project().characters.count(), 0);
        EXPECT_EQ(dstDoc->project().imagePool.count(), 0);
        EXPECT_TRUE(changes.empty());
        EXPECT_FALSE(dstDoc->isModified());
    }
}

// The export counts what the import in another project will take, by the
// import's own rule, and refuses before it writes anything what that
// import would refuse. A picture of 4096 bytes fills its block; one byte
// more takes a second. A picture used twice, and a second file of the same
// name, are written once and count once.
TEST_F(PackageExchange, TheExportRefusesWhatTheImportWouldRefuse)
{
    const struct
    {
        const char *name; // of the element and its package
        const char *extension;
        const char *grown; // the picture of 4096 or 4097 bytes
        const char *imagesMember;
        QStringList texts;
        std::function<void(Project &)> namesTwice;
        std::function<bool(Packages &, const QString &)> exportIt;
        std::function<bool(Packages &, const QString &)> importIt;
        std::function<int(const Project &)> count;
        const char *folder;
    } kinds[] = {
        { "Hero",
          ".adc",
          "hero_stand.png",
          "gfx.chr",
          { "char.dat", "list.gfx" },
          [&](Project &p) {
              addImage(p, "hero_big", "big/hero_stand.png");
              writeFile(m_media + "/big/hero_stand.png", QByteArray(20000, 'b'));
              p.characters.at(1).frame[36][29] = frame("hero_big", "hero_stand", 1, "");
          },
          [](Packages &p, const QString &f) { return p.exportCharacter("Hero", f); },
          [](Packages &p, const QString &f) { return p.importCharacter(f); },
          [](const Project &p) { return p.characters.count(); },
          "Imported Chars" },
        { "Hall",
          ".adr",
          "door_open.png",
          "gfx.roo",
          { "room.dat", "script.dat", "list.gfx" },
          [&](Project &p) {
              addImage(p, "hall_big", "big/hall.png");
              writeFile(m_media + "/big/hall.png", QByteArray(20000, 'b'));
              p.rooms.at(1).paraimage = "hall_big";
          },
          [](Packages &p, const QString &f) { return p.exportRoom("Hall", f); },
          [](Packages &p, const QString &f) { return p.importRoom(f); },
          [](const Project &p) { return p.rooms.count(); },
          "Imported Rooms" },
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString fileName = QLatin1String(kind.name) + QLatin1String(kind.extension);
        // The texts' size, from a package written without a limit.
        qint64 texts = 0;
        QStringList written; // the pictures in the package
        {
            auto srcDoc = source();
            kind.namesTwice(writableProject(*srcDoc));
            RecordingMessages m;
            Packages out(*srcDoc, m, m_work);
            ASSERT_TRUE(kind.exportIt(out, m_dir.filePath("probe")));
            const auto members = membersOf(fileBytes(m_dir.filePath("probe") + kind.extension));
            QFile::remove(m_dir.filePath("probe") + kind.extension);
            for (const QString &text : kind.texts)
                texts += members.value(text).size();
            // Every picture takes one block here; of two files of a name
            // the first is written, not the large one.
            const auto inner = membersOf(members.value(QLatin1String(kind.imagesMember)));
            ASSERT_EQ(inner.value(QLatin1String(kind.grown)).size(),
                      fileBytes(m_media + u'/' + QLatin1String(kind.grown)).size());
            for (const QByteArray &picture : inner)
                ASSERT_LT(picture.size(), 4096);
            written = inner.keys();
        }
        const qint64 limit = texts + written.size() * 4096;
        const struct
        {
            const char *name;
            int grownSize;
            bool allFull; // every picture is of 4096 bytes
            bool fits;
        } cases[] = {
            { "exactly the limit", 4096, false, true },
            { "one block more", 4097, false, false },
            // The pictures fill the limit and no more, but the archive
            // that holds them is larger, and the import takes its copy.
            { "every picture fills its block", 4096, true, false },
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            QDir(m_work).removeRecursively();
            QDir(m_out).removeRecursively();
            QDir().mkpath(m_work);
            QDir().mkpath(m_out);
            auto srcDoc = source();
            kind.namesTwice(writableProject(*srcDoc));
            if (c.allFull) {
                for (const QString &picture : written)
                    writeFile(m_media + u'/' + picture, QByteArray(4096, 'f'));
            }
            writeFile(m_media + u'/' + QLatin1String(kind.grown), QByteArray(c.grownSize, 'g'));
            std::vector<ProjectChange> told;
            QObject::connect(srcDoc.get(), &ProjectDocument::changed,
                             [&](const ProjectChange &change) { told.push_back(change); });
            const bool modified = srcDoc->isModified();
            const QStringList before = folderListing(m_dir.path());
            RecordingMessages m;
            Packages out(*srcDoc, m, m_work);
            out.importLimit = limit;
            const QString package = m_out + u'/' + fileName;
            qint64 counted = 0; // what the refusals name
            EXPECT_EQ(kind.exportIt(out, package), c.fits) << m.lastText().toStdString();
            EXPECT_TRUE(told.empty());
            EXPECT_EQ(srcDoc->isModified(), modified);
            EXPECT_FALSE(srcDoc->session().projectBusy);
            if (!c.fits) {
                const QString refusal = m.lastText();
                // No package, and nothing left in the work folder's temp.
                EXPECT_EQ(folderListing(m_dir.path()), before);
                EXPECT_EQ(QDir(m_work + "/temp")
                              .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                          QStringList());
                // Written all the same, the import would refuse it.
                RecordingMessages probe;
                Packages unbounded(*srcDoc, probe, m_work);
                ASSERT_TRUE(kind.exportIt(unbounded, package));
                const qint64 archive =
                    membersOf(fileBytes(package)).value(QLatin1String(kind.imagesMember)).size();
                if (c.allFull)
                    ASSERT_GT(archive, written.size() * 4096);
                counted = c.allFull ? texts + archive : limit + 4096;
                EXPECT_EQ(refusal,
                          QStringLiteral("Nothing was exported: the package would take %1 on "
                                         "disk in the project that imports it, %2 more than one "
                                         "import takes (%3). Use fewer or smaller pictures, then "
                                         "export it again.")
                              .arg(readableSize(counted), readableSize(counted - limit),
                                   readableSize(limit)));
                // One block too many reads as such.
                if (!c.allFull) {
                    EXPECT_TRUE(refusal.contains(QStringLiteral(", 4.00 kB more than")))
                        << refusal.toStdString();
                }
            } else {
                EXPECT_EQ(m.lastText(), uiText(UiText::Done));
            }
            auto dstDoc = freshDocument();
            RecordingMessages r;
            Packages in(*dstDoc, r, m_work);
            in.importLimit = limit;
            EXPECT_EQ(kind.importIt(in, package), c.fits) << r.lastText().toStdString();
            EXPECT_EQ(kind.count(dstDoc->project()), c.fits ? 1 : 0);
            if (c.fits) {
                EXPECT_EQ(fileBytes(m_work + u'/' + QLatin1String(kind.folder) + u'/'
                                    + QLatin1String(kind.name) + u'/' + QLatin1String(kind.grown)),
                          QByteArray(c.grownSize, 'g'));
            } else {
                EXPECT_TRUE(r.lastText().contains(QString::number(counted)))
                    << r.lastText().toStdString();
            }
        }
    }
}

// The export's refusal in German: what the package would take, what it
// takes beyond one import and that import's limit, in that order and as
// German writes sizes.
TEST_F(PackageExchange, TheExportsSizeRefusalReadsInGerman)
{
    auto srcDoc = source();
    RecordingMessages m;
    ASSERT_TRUE(Packages(*srcDoc, m, m_work).exportCharacter("Hero", m_out + "/Hero.adc"));
    const auto members = membersOf(fileBytes(m_out + "/Hero.adc"));
    // Two small pictures, a block each, beside the texts.
    ASSERT_EQ(membersOf(members["gfx.chr"]).size(), 2);
    const qint64 counted = members["char.dat"].size() + members["list.gfx"].size() + 2 * 4096;
    const qint64 limit = 5000;

    setUiLanguage("DE");
    const auto english = qScopeGuard([] { setUiLanguage("EN"); });
    const QStringList before = folderListing(m_dir.path());
    RecordingMessages r;
    Packages out(*srcDoc, r, m_work);
    out.importLimit = limit;
    EXPECT_FALSE(out.exportCharacter("Hero", m_out + "/Hero.adc"));
    ASSERT_EQ(r.shown.size(), 1);
    EXPECT_EQ(r.shown[0].text,
              QStringLiteral("Es wurde nichts exportiert: Das Paket würde in dem Projekt, das es "
                             "importiert, %1 auf der Festplatte belegen, %2 mehr, als ein Import "
                             "aufnimmt (%3). Verwenden Sie weniger oder kleinere Bilder und "
                             "exportieren Sie es dann erneut.")
                  .arg(readableSize(counted), readableSize(counted - limit), readableSize(limit)));
    EXPECT_TRUE(r.shown[0].text.contains(u',')) << r.shown[0].text.toStdString();
    EXPECT_EQ(folderListing(m_dir.path()), before);
}

// A character or room that brings more pictures new to the project than its
// image pool has room for is refused before anything is written, with the
// package's name and both counts, worded for one picture and for a pool
// without room left, in both languages; with room for exactly its pictures
// it is imported. Pictures the pool knows already take no room.
TEST_F(PackageExchange, AnImportBeyondTheImagePoolIsRefusedAsAWhole)
{
    exportEveryKind();
    const struct
    {
        const char *package;
        std::function<bool(Packages &, const QString &)> importIt;
        std::function<int(const Project &)> count;
        const char *folder;
    } kinds[] = {
        // One picture new to the importing pool.
        { "Hero.adc", [](Packages &p, const QString &f) { return p.importCharacter(f); },
          [](const Project &p) { return p.characters.count(); }, "Imported Chars/Hero" },
        // Three.
        { "Hall.adr", [](Packages &p, const QString &f) { return p.importRoom(f); },
          [](const Project &p) { return p.rooms.count(); }, "Imported Rooms/Hall" },
    };
    const struct
    {
        int kind;
        int room;
        const char *language;
        const char *refusal; // nullptr: imported
    } cases[] = {
        { 0, 0, "EN",
          "The package \"Hero.adc\" cannot be imported: it brings one picture this project does "
          "not hold yet, and the project has no room left for it (a project holds at most 15000 "
          "pictures); nothing was imported." },
        { 0, 0, "DE",
          "Das Paket \"Hero.adc\" kann nicht importiert werden: es bringt ein Bild mit, das "
          "dieses Projekt noch nicht enthält, und das Projekt hat keinen Platz mehr dafür (ein "
          "Projekt enthält höchstens 15000 Bilder); es wurde nichts importiert." },
        { 0, 1, "EN", nullptr },
        { 1, 0, "EN",
          "The package \"Hall.adr\" cannot be imported: it brings 3 pictures this project does "
          "not hold yet, and the project has no room left for them (a project holds at most "
          "15000 pictures); nothing was imported." },
        { 1, 0, "DE",
          "Das Paket \"Hall.adr\" kann nicht importiert werden: es bringt 3 Bilder mit, die "
          "dieses Projekt noch nicht enthält, und das Projekt hat keinen Platz mehr dafür (ein "
          "Projekt enthält höchstens 15000 Bilder); es wurde nichts importiert." },
        { 1, 1, "EN",
          "The package \"Hall.adr\" cannot be imported: it brings 3 pictures this project does "
          "not hold yet, and the project has room for only one more (a project holds at most "
          "15000 pictures); nothing was imported." },
        { 1, 1, "DE",
          "Das Paket \"Hall.adr\" kann nicht importiert werden: es bringt 3 Bilder mit, die "
          "dieses Projekt noch nicht enthält, und das Projekt hat nur noch für ein weiteres Platz "
          "(ein Projekt enthält höchstens 15000 Bilder); es wurde nichts importiert." },
        { 1, 2, "EN",
          "The package \"Hall.adr\" cannot be imported: it brings 3 pictures this project does "
          "not hold yet, and the project has room for only 2 more (a project holds at most 15000 "
          "pictures); nothing was imported." },
        { 1, 2, "DE",
          "Das Paket \"Hall.adr\" kann nicht importiert werden: es bringt 3 Bilder mit, die "
          "dieses Projekt noch nicht enthält, und das Projekt hat nur noch für 2 weitere Platz "
          "(ein Projekt enthält höchstens 15000 Bilder); es wurde nichts importiert." },
        { 1, 3, "EN", nullptr },
    };
    for (const auto &c : cases) {
        const auto &kind = kinds[c.kind];
        SCOPED_TRACE(std::string(kind.package) + ", room for " + std::to_string(c.room) + ", "
                     + c.language);
        QDir(m_work).removeRecursively();
        QDir().mkpath(m_work);
        auto dstDoc = freshDocument();
        Project &p = writableProject(*dstDoc);
        // The pool full but for `room` slots; one of its pictures is
        // the package's own and counts for nothing.
        p.imagePool.fill(1, "hero_stand")->folder = m_media + "/hero_stand.png";
        for (int slot = 2; slot <= kMediaEntries - c.room; ++slot)
            p.imagePool.fill(slot, QStringLiteral("moss%1").arg(slot))->folder =
                m_media + QStringLiteral("/moss%1.png").arg(slot);
        dstDoc->notify(ProjectChange::ProjectSaved);
        std::vector<ProjectChange::Kind> told;
        QObject::connect(dstDoc.get(), &ProjectDocument::changed,
                         [&](const ProjectChange &change) { told.push_back(change.kind); });
        setUiLanguage(QLatin1String(c.language));
        RecordingMessages m;
        Packages in(*dstDoc, m, m_work);
        const bool fits = c.refusal == nullptr;
        EXPECT_EQ(kind.importIt(in, m_out + u'/' + QLatin1String(kind.package)), fits);
        setUiLanguage("EN");
        EXPECT_EQ(kind.count(dstDoc->project()), fits ? 1 : 0);
        EXPECT_EQ(dstDoc->project().imagePool.count(), kMediaEntries - (fits ? 0 : c.room));
        EXPECT_EQ(dstDoc->isModified(), fits);
        EXPECT_EQ(QFileInfo::exists(m_work + u'/' + QLatin1String(kind.folder)), fits);
        if (fits)
            continue;
        EXPECT_TRUE(told.empty());
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].text, QString::fromUtf8(c.refusal));
        EXPECT_EQ(m.shown[0].icon, Messages::Icon::Error);
    }
}

// Pictures travel stored in their archive, so whatever bytes a picture
// holds stand as they are near that archive's end, where libzip looks for
// end records: a picture whose last bytes read as an end record declaring
// tens of thousands of members (as picture data can by chance) is no
// reason to refuse the package the export wrote.
TEST_F(PackageExchange, APictureEndingInAnEndRecordExportsAndImportsAgain)
{
    const struct
    {
        const char *name; // of the element and its package
        const char *extension;
        const char *picture;
        const char *imagesMember;
        quint64 declared;
        std::function<bool(Packages &, const QString &)> exportIt;
        std::function<bool(Packages &, const QString &)> importIt;
        const char *folder;
    } kinds[] = {
        { "Hero", ".adc", "hero_stand.png", "gfx.chr", 60000,
          [](Packages &p, const QString &f) { return p.exportCharacter("Hero", f); },
          [](Packages &p, const QString &f) { return p.importCharacter(f); }, "Imported Chars" },
        { "Hall", ".adr", "door_open.png", "gfx.roo", 65535,
          [](Packages &p, const QString &f) { return p.exportRoom("Hall", f); },
          [](Packages &p, const QString &f) { return p.importRoom(f); }, "Imported Rooms" },
    };
    std::mt19937 noise(7);
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QByteArray record = testfiles::endRecord(kind.declared, 0, 0);
        QByteArray picture(3000, Qt::Uninitialized);
        for (char &c : picture)
            c = char(noise());
        picture += record;
        auto srcDoc = source();
        writeFile(m_media + u'/' + QLatin1String(kind.picture), picture);
        RecordingMessages m;
        Packages out(*srcDoc, m, m_work);
        const QString package = m_out + u'/' + QLatin1String(kind.name) + kind.extension;
        ASSERT_TRUE(kind.exportIt(out, package)) << m.lastText().toStdString();
        EXPECT_EQ(m.lastText(), uiText(UiText::Done));
        // The record stands within the part of the picture archive libzip
        // searches.
        const QByteArray archive =
            membersOf(fileBytes(package)).value(QLatin1String(kind.imagesMember));
        ASSERT_TRUE(archive.right(0x10000 + 42).contains(record));

        auto dstDoc = freshDocument();
        std::vector<ProjectChange> changes;
        QObject::connect(dstDoc.get(), &ProjectDocument::changed,
                         [&](const ProjectChange &change) { changes.push_back(change); });
        RecordingMessages r;
        Packages in(*dstDoc, r, m_work);
        ASSERT_TRUE(kind.importIt(in, package)) << r.lastText().toStdString();
        EXPECT_EQ(fileBytes(m_work + u'/' + QLatin1String(kind.folder) + u'/'
                            + QLatin1String(kind.name) + u'/' + QLatin1String(kind.picture)),
                  picture);
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back().kind, ProjectChange::ElementCreated);
        EXPECT_EQ(changes.back().name, QLatin1String(kind.name));
        EXPECT_TRUE(dstDoc->isModified());
    }
}

// A picture's bytes can hold end records that the import's count takes: a
// ZIP64 record of 65 members behind a directory of as many, placed where
// the picture lands in the archive the import opens (the picture archive
// of a character or room, the package itself for a project, whose media
// are stored all the way out). With a limit one below what the import
// counts in all its archives, which the picture's archive alone is within,
// the export refuses in its own words and leaves no package; with the
// import's usual limit it is written and says so, and an import held to
// the same limit refuses it.
TEST_F(PackageExchange, APackageTheImportWouldRefuseIsNotExported)
{
    const struct
    {
        const char *file; // the package
        const char *picture;
        const char *imagesMember; // the archive the picture lands in; the package when empty
        std::function<bool(Packages &, ProjectFile &, const QString &)> exportIt;
        std::function<bool(Packages &, ProjectFile &, const QString &)> importIt;
        QString done;
        // The directory entries the import reads in all its archives: the
        // picture's beside the archive's own, and the other archives'.
        int members;
    } kinds[] = {
        { "Hero.adc", "hero_stand.png", "gfx.chr",
          [](Packages &p, ProjectFile &, const QString &f) { return p.exportCharacter("Hero", f); },
          [](Packages &p, ProjectFile &, const QString &f) { return p.importCharacter(f); },
          uiText(UiText::Done), 70 },
        { "Hall.adr", "door_open.png", "gfx.roo",
          [](Packages &p, ProjectFile &, const QString &f) { return p.exportRoom("Hall", f); },
          [](Packages &p, ProjectFile &, const QString &f) { return p.importRoom(f); },
          uiText(UiText::Done), 72 },
        { "Castle.adz", "hall.png", "",
          [](Packages &p, ProjectFile &file, const QString &f) { return p.exportProject(file, f); },
          [](Packages &p, ProjectFile &file, const QString &f) { return p.importProject(file, f); },
          "Project was exported to Castle.adz .", 73 },
    };
    const int entries = 65;
    const qsizetype pictureSize = entries * 46 + 56 + 20 + 22;
    const QByteArray placeholder(pictureSize, 'p');
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.file);
        QDir(m_work).removeRecursively();
        QDir().mkpath(m_work);
        const QString package = m_out + u'/' + QLatin1String(kind.file);
        auto srcDoc = source();
        writableProject(*srcDoc).gameSettings.projectName = "Castle";
        QDir().mkpath(m_dir.filePath("proj"));
        srcDoc->session().projectFolder = m_dir.filePath("proj");
        // Where the picture lands: as the package is written alike for a
        // picture of the same name and size, a placeholder shows it.
        const QString picturePath = m_media + u'/' + QLatin1String(kind.picture);
        writeFile(picturePath, placeholder);
        qint64 at = -1;
        {
            RecordingMessages m;
            Packages probe(*srcDoc, m, m_work);
            ProjectFile file(*srcDoc, m, m_work);
            ASSERT_TRUE(kind.exportIt(probe, file, package)) << m.lastText().toStdString();
            QByteArray archive = fileBytes(package);
            if (*kind.imagesMember)
                archive = membersOf(archive).value(QLatin1String(kind.imagesMember));
            at = archive.indexOf(placeholder);
            ASSERT_GE(at, 0);
            ASSERT_TRUE(QFile::remove(package));
        }
        testfiles::HandMadeMembers directory;
        for (int i = 0; i < entries; ++i)
            directory.add(QByteArray(), QByteArray());
        ASSERT_EQ(directory.directory.size(), entries * 46);
        const quint64 recordAt = quint64(at + directory.directory.size());
        const QByteArray crafted = directory.directory
            + testfiles::zip64EndRecord(entries, quint64(directory.directory.size()), quint64(at))
            + testfiles::zip64End(recordAt);
        ASSERT_EQ(crafted.size(), pictureSize);
        writeFile(picturePath, crafted);

        // A project is saved before its export begins, whatever comes of
        // it; the refusal tells nothing beyond what a written package does.
        std::vector<ProjectChange::Kind> told;
        QObject::connect(srcDoc.get(), &ProjectDocument::changed,
                         [&](const ProjectChange &change) { told.push_back(change.kind); });
        const bool modified = srcDoc->isModified();
        const QStringList before = folderListing(m_dir.path());
        RecordingMessages m;
        Packages out(*srcDoc, m, m_work);
        // The picture's archive alone is within the limit; with the
        // archives the import reads beside it, one member is over.
        out.importFileLimit = out.projectImportFileLimit = kind.members - 1;
        ProjectFile file(*srcDoc, m, m_work);
        EXPECT_FALSE(kind.exportIt(out, file, package));
        // Which record tips the count over decides whether the import
        // would call it too many files or damaged; the export says which.
        EXPECT_TRUE(m.lastText().startsWith(
            QStringLiteral("Nothing was exported: the import would refuse the package \"%1\" as "
                           "it was written: ")
                .arg(kind.file)))
            << m.lastText().toStdString();
        EXPECT_TRUE(m.lastText().endsWith(
            QStringLiteral(" Change the files that go into it, then export it again.")))
            << m.lastText().toStdString();
        const auto toldRefusing = told;
        EXPECT_EQ(srcDoc->isModified(), modified);
        EXPECT_FALSE(srcDoc->session().projectBusy);
        // No package, and nothing left in the work folder's temp.
        EXPECT_EQ(folderListing(m_dir.path()), before);
        EXPECT_EQ(QDir(m_work + "/temp")
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList());

        told.clear();
        RecordingMessages usual;
        Packages exporter(*srcDoc, usual, m_work);
        ProjectFile usualFile(*srcDoc, usual, m_work);
        ASSERT_TRUE(kind.exportIt(exporter, usualFile, package)) << usual.lastText().toStdString();
        EXPECT_EQ(usual.lastText(), kind.done);
        EXPECT_EQ(toldRefusing, told);
        EXPECT_EQ(told.empty(), *kind.imagesMember != 0);
        auto dstDoc = freshDocument();
        RecordingMessages r;
        Packages in(*dstDoc, r, m_work);
        in.importFileLimit = in.projectImportFileLimit = kind.members - 1;
        ProjectFile dstFile(*dstDoc, r, m_work);
        EXPECT_FALSE(kind.importIt(in, dstFile, package));
        EXPECT_TRUE(r.lastText().startsWith(
            QStringLiteral("The package \"%1").arg(kind.file)))
            << r.lastText().toStdString();
        QFile::remove(package);
    }
}

// A picture whose file name the import refuses as a member name ("C:" is a
// drive on Windows) is refused by the export too, which names it; without
// it the export is written.
TEST_F(PackageExchange, APictureNameTheImportRefusesIsNotExported)
{
    for (const bool odd : { true, false }) {
        SCOPED_TRACE(odd);
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        auto srcDoc = source();
        if (odd) {
            Project &p = writableProject(*srcDoc);
            addImage(p, "hero_odd", "C:hero.png");
            p.characters.at(1).frame[2][1] = frame("hero_odd", "", 1, "");
        }
        RecordingMessages m;
        Packages out(*srcDoc, m, m_work);
        EXPECT_EQ(out.exportCharacter("Hero", m_out + "/Hero.adc"), !odd);
        if (odd) {
            EXPECT_EQ(m.lastText(),
                      "Nothing was exported: the import would refuse the package \"Hero.adc\" as "
                      "it was written: its member \"C:hero.png\" is not a plain file name. Change "
                      "the files that go into it, then export it again.");
            EXPECT_EQ(QDir(m_out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList());
        } else {
            EXPECT_EQ(m.lastText(), uiText(UiText::Done));
        }
    }
}

// A room whose seven placed objects are animated in every frame of every
// state, with two pictures of their own in each: 4200 pictures and the
// room's, more than any character uses, and every one of them comes back.
TEST_F(PackageExchange, ARoomOfSevenFullyAnimatedObjectsComesBack)
{
    auto srcDoc = freshDocument();
    Project &p = writableProject(*srcDoc);
    auto addPicture = [&](const QString &name) {
        const QString path = m_media + "/" + name + ".png";
        writeFile(path, name.toUtf8());
        p.imagePool.fill(p.imagePool.firstFree(), name)->folder = path;
    };
    Room *room = p.rooms.fill(1, "Gallery");
    room->mainimage = "gallery";
    addPicture("gallery");
    for (int o = 1; o <= 7; ++o) {
        const QString name = QStringLiteral("Clock%1").arg(o);
        ObjectDefinition *clock = p.objects.fill(o, name);
        for (int state = 1; state <= kObjStates; ++state) {
            for (int f = 1; f <= kObjFrames; ++f) {
                const QString a = QStringLiteral("c%1_%2_%3a").arg(o).arg(state).arg(f);
                const QString b = QStringLiteral("c%1_%2_%3b").arg(o).arg(state).arg(f);
                addPicture(a);
                addPicture(b);
                clock->frame[state][f] = frame(a, b, f, "");
            }
        }
        PlacedObject placed;
        placed.instance = name + "OnTheWall";
        placed.source = name;
        room->placedObjects.fill(o + 2, placed);
    }
    ASSERT_EQ(p.imagePool.count(), 4201);
    RecordingMessages m;
    ASSERT_TRUE(Packages(*srcDoc, m, m_work).exportRoom("Gallery", m_out + "/Gallery.adr"))
        << m.lastText().toStdString();

    auto dstDoc = freshDocument();
    std::vector<ProjectChange> changes;
    QObject::connect(dstDoc.get(), &ProjectDocument::changed,
                     [&](const ProjectChange &change) { changes.push_back(change); });
    RecordingMessages r;
    ASSERT_TRUE(Packages(*dstDoc, r, m_work).importRoom(m_out + "/Gallery.adr"))
        << r.lastText().toStdString();
    const Project &q = dstDoc->project();
    EXPECT_EQ(q.imagePool.count(), 4201);
    const QString folder = m_work + "/Imported Rooms/Gallery";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 4201);
    EXPECT_EQ(fileBytes(folder + "/c7_10_30b.png"), "c7_10_30b");
    EXPECT_EQ(q.imagePool.get(findMediaByName(q.imagePool, "c6_9_29a"))->folder,
              folder + "/c6_9_29a.png");
    const ObjectDefinition *clock = q.objects.get(q.objects.findFirst("Clock7"));
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->frame[10][30].image2, "c7_10_30b");
    const Room *imported = q.rooms.get(q.rooms.findFirst("Gallery"));
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->placedObjects.count(), 7);
    EXPECT_EQ(q.objects.count(), 7);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().kind, ProjectChange::ElementCreated);
    EXPECT_EQ(changes.back().name, "Gallery");
    EXPECT_TRUE(dstDoc->isModified());
}

namespace {

// The captions of a node's children, in the tree's order.
QStringList childTexts(const TreeNode *node)
{
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts << node->child(i)->text;
    return texts;
}

} // namespace

TEST_F(PackageExchange, ImportsSortTheTreesTheyTouchAndTellWhatTheyAdded)
{
    auto srcDoc = source();
    RecordingMessages m;
    Packages out(*srcDoc, m, m_work);
    const QString guenther = QString::fromUtf8("Günther");
    ASSERT_TRUE(out.exportCharacter("Hero", m_out + "/" + guenther + ".adc"));
    ASSERT_TRUE(out.exportRoom("Hall", m_out + "/Keller.adr"));

    // Every level the imports add to holds names before and after theirs.
    auto dstDoc = freshDocument();
    Project &dst = writableProject(*dstDoc);
    Tree &tree = dst.projectTree;
    for (const char *name : { "Bert", "Moritz" }) {
        dst.characters.fill(dst.characters.firstFree(), name);
        tree.addChild(tree.root(int(ElementKind::Character)), name, TreeImage::character);
    }
    for (const char *name : { "Atrium", "Zelle" }) {
        dst.rooms.fill(dst.rooms.firstFree(), name);
        tree.addChild(tree.root(int(ElementKind::Room)), name, TreeImage::room);
    }
    for (const char *name : { "Anchor", "Window" }) {
        dst.objects.fill(dst.objects.firstFree(), name);
        tree.addChild(tree.root(int(ElementKind::Object)), name, TreeImage::object);
    }
    dst.mediaTree.addChild(dst.mediaTree.root(0), "Alpha", TreeImage::folder);
    addImage(dst, "kiwi", "kiwi.png");
    dst.mediaTree.addChild(dst.mediaTree.root(0), "Zoo", TreeImage::folder);
    dst.gameSettings.backups = false;
    // Saved and opened again first, so only the imports make a difference.
    auto saveIn = [&](ProjectDocument &doc, const char *folder) {
        doc.session().projectFolder = m_dir.filePath(folder);
        QDir().mkpath(doc.session().projectFolder);
        RecordingMessages r;
        EXPECT_TRUE(ProjectFile(doc, r, m_work).save()) << r.lastText().toStdString();
        return doc.session().projectFolder + "/" + doc.project().gameSettings.projectName + ".adv";
    };
    auto openAgain = [&](const QString &path) {
        auto doc = freshDocument();
        RecordingMessages r;
        EXPECT_TRUE(ProjectFile(*doc, r, m_work).open(path, false)) << r.lastText().toStdString();
        return doc;
    };
    dstDoc = openAgain(saveIn(*dstDoc, "before"));
    const Tree &projectTree = dstDoc->project().projectTree;
    const Tree &mediaTree = dstDoc->project().mediaTree;
    const TreeNode *images = mediaTree.root(0);

    // What a listener sees at each notice.
    struct Told
    {
        ProjectChange change;
        int pictures;
        bool folderShown, elementThere;
    };
    std::vector<Told> told;
    QObject::connect(dstDoc.get(), &ProjectDocument::changed, [&](const ProjectChange &change) {
        const Project &p = dstDoc->project();
        told.push_back({ change, p.imagePool.count(),
                         findTreeNode(&p.mediaTree, change.name.isEmpty() ? guenther : "Keller",
                                      TreeImage::folder)
                             != nullptr,
                         p.characters.containsCI(guenther) });
    });

    RecordingMessages r;
    Packages in(*dstDoc, r, m_work);
    ASSERT_TRUE(in.importCharacter(m_out + "/" + guenther + ".adc")) << r.lastText().toStdString();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].change.kind, ProjectChange::MediaChanged);
    EXPECT_EQ(told[0].pictures, 3); // kiwi, hero_stand, Hero_Walk
    EXPECT_TRUE(told[0].folderShown);
    EXPECT_FALSE(told[0].elementThere);
    EXPECT_EQ(told[1].change.kind, ProjectChange::ElementCreated);
    EXPECT_EQ(told[1].change.element, std::optional<ElementKind>(ElementKind::Character));
    EXPECT_EQ(told[1].change.name, guenther);
    EXPECT_TRUE(told[1].elementThere);
    EXPECT_TRUE(dstDoc->isModified());

    told.clear();
    ASSERT_TRUE(in.importRoom(m_out + "/Keller.adr")) << r.lastText().toStdString();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].change.kind, ProjectChange::MediaChanged);
    EXPECT_EQ(told[0].pictures, 6); // and hall, door_closed, door_open
    EXPECT_EQ(told[1].change.kind, ProjectChange::ElementCreated);
    EXPECT_EQ(told[1].change.element, std::optional<ElementKind>(ElementKind::Room));
    EXPECT_EQ(told[1].change.name, "Keller");

    EXPECT_EQ(childTexts(projectTree.root(int(ElementKind::Character))),
              (QStringList { "Bert", guenther, "Moritz" }));
    EXPECT_EQ(childTexts(projectTree.root(int(ElementKind::Room))),
              (QStringList { "Atrium", "Keller", "Zelle" }));
    EXPECT_EQ(childTexts(projectTree.root(int(ElementKind::Object))),
              (QStringList { "Anchor", "Door", "Window" }));
    EXPECT_EQ(childTexts(images), (QStringList { "Alpha", guenther, "Keller", "kiwi", "Zoo" }));
    EXPECT_EQ(childTexts(findTreeNode(&mediaTree, guenther, TreeImage::folder)),
              (QStringList { "hero_stand", "hero_walk" }));
    EXPECT_EQ(childTexts(findTreeNode(&mediaTree, "Keller", TreeImage::folder)),
              (QStringList { "door_closed", "door_open", "hall" }));

    // What the trees show is what the file keeps: save, open, save again.
    const QString name = dstDoc->project().gameSettings.projectName;
    const QString imported = saveIn(*dstDoc, "imported");
    const auto first = archiveParts(imported, name);
    const auto second = archiveParts(saveIn(*openAgain(imported), "again"), name);
    for (int part = 0; part < 4; ++part)
        expectSameBytes(second[size_t(part)], first[size_t(part)], part + 1);
}

TEST_F(PackageExchange, AnImportWithoutPicturesMakesItsFolderUnlessALinkStandsThere)
{
    // A character and a room that use no picture at all.
    auto srcDoc = freshDocument();
    writableProject(*srcDoc).characters.fill(2, "Ghost")->walkspeed = 3;
    writableProject(*srcDoc).rooms.fill(3, "Void")->width = 700;
    RecordingMessages m;
    Packages out(*srcDoc, m, m_work);
    ASSERT_TRUE(out.exportCharacter("Ghost", m_out + "/Ghost.adc"));
    ASSERT_TRUE(out.exportRoom("Void", m_out + "/Void.adr"));
    ASSERT_TRUE(membersOf(membersOf(fileBytes(m_out + "/Void.adr"))["gfx.roo"]).isEmpty());

    const QString outside = m_dir.filePath("outside");
    QDir().mkpath(outside);
    const struct
    {
        const char *package;
        const char *folder;
        ElementKind kind;
    } cases[] = {
        { "Ghost.adc", "Imported Chars/Ghost", ElementKind::Character },
        { "Void.adr", "Imported Rooms/Void", ElementKind::Room },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.package);
        const QString folder = m_work + "/" + c.folder;
        auto import = [&](ProjectDocument &doc, RecordingMessages &r) {
            Packages in(doc, r, m_work);
            return c.kind == ElementKind::Room ? in.importRoom(m_out + "/" + c.package)
                                               : in.importCharacter(m_out + "/" + c.package);
        };
        // A link where the folder goes: refused, nothing made where it leads.
        QDir().mkpath(QFileInfo(folder).absolutePath());
        ASSERT_TRUE(QFile::link(outside, folder));
        {
            auto dstDoc = freshDocument();
            std::vector<ProjectChange> changes;
            QObject::connect(dstDoc.get(), &ProjectDocument::changed,
                             [&](const ProjectChange &change) { changes.push_back(change); });
            RecordingMessages r;
            EXPECT_FALSE(import(*dstDoc, r));
            // The folder is named once.
            EXPECT_EQ(r.lastText(), '"' + folder + "\" could not be written: it is a link");
            EXPECT_EQ(dstDoc->project().characters.count() + dstDoc->project().rooms.count(), 0);
            EXPECT_TRUE(changes.empty());
            EXPECT_FALSE(dstDoc->isModified());
            EXPECT_TRUE(QDir(outside).isEmpty());
        }
        // Without it, the folder is made though no picture lands in it.
        ASSERT_TRUE(QFile::remove(folder));
        auto dstDoc = freshDocument();
        std::vector<ProjectChange> changes;
        QObject::connect(dstDoc.get(), &ProjectDocument::changed,
                         [&](const ProjectChange &change) { changes.push_back(change); });
        RecordingMessages r;
        ASSERT_TRUE(import(*dstDoc, r)) << r.lastText().toStdString();
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_FALSE(QFileInfo(folder).isSymLink());
        EXPECT_TRUE(QDir(folder).isEmpty());
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back().kind, ProjectChange::ElementCreated);
        EXPECT_EQ(changes.back().element, std::optional<ElementKind>(c.kind));
        EXPECT_TRUE(dstDoc->isModified());
    }
}

TEST_F(PackageExchange, LinksStandingInTheImportFoldersAreNeverWrittenThrough)
{
    auto srcDoc = exportEveryKind();
    ASSERT_FALSE(HasFailure());

    const QString outside = m_dir.filePath("outside");
    writeFile(outside + "/victim", "precious");
    auto outsideUntouched = [&] {
        EXPECT_EQ(fileBytes(outside + "/victim"), "precious");
        EXPECT_EQ(
            QDir(outside).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
            QStringList { "victim" });
    };

    // A link where a picture lands is replaced by the picture.
    QDir().mkpath(m_work + "/Imported Chars/Hero");
    const QString picture = m_work + "/Imported Chars/Hero/hero_stand.png";
    ASSERT_TRUE(QFile::link(outside + "/victim", picture));
    {
        auto dstDoc = freshDocument();
        RecordingMessages r;
        EXPECT_TRUE(Packages(*dstDoc, r, m_work).importCharacter(m_out + "/Hero.adc"))
            << r.lastText().toStdString();
        EXPECT_FALSE(QFileInfo(picture).isSymLink());
        EXPECT_EQ(fileBytes(picture), "picture hero_stand.png");
        outsideUntouched();
    }

    // A link standing for the room's folder refuses the import.
    QDir().mkpath(m_work + "/Imported Rooms");
    ASSERT_TRUE(QFile::link(outside, m_work + "/Imported Rooms/Hall"));
    {
        auto dstDoc = freshDocument();
        RecordingMessages r;
        EXPECT_FALSE(Packages(*dstDoc, r, m_work).importRoom(m_out + "/Hall.adr"));
        EXPECT_TRUE(r.lastText().contains("Hall")) << r.lastText().toStdString();
        EXPECT_EQ(dstDoc->project().rooms.count(), 0);
        EXPECT_FALSE(dstDoc->isModified());
        outsideUntouched();
    }

    // A link standing for the import folder itself: nothing is made where
    // it leads.
    const QString work2 = m_dir.filePath("work2");
    QDir().mkpath(work2);
    ASSERT_TRUE(QFile::link(outside, work2 + "/Imported Chars"));
    {
        auto dstDoc = freshDocument();
        RecordingMessages r;
        EXPECT_FALSE(Packages(*dstDoc, r, work2).importCharacter(m_out + "/Hero.adc"));
        EXPECT_EQ(r.lastText(),
                  '"' + work2 + "/Imported Chars/Hero\" could not be written: \"" + work2
                      + "/Imported Chars\" is a link");
        EXPECT_EQ(dstDoc->project().characters.count(), 0);
        outsideUntouched();
    }

    // The same for the project file a project package brings.
    QDir().mkpath(m_work + "/Imported Projects/Castle");
    const QString project = m_work + "/Imported Projects/Castle/Castle.adv";
    ASSERT_TRUE(QFile::link(outside + "/victim", project));
    {
        auto dstDoc = freshDocument();
        RecordingMessages r;
        r.answers << Messages::Answer::No;
        ProjectFile dstFile(*dstDoc, r, m_work);
        EXPECT_TRUE(Packages(*dstDoc, r, m_work).importProject(dstFile, m_out + "/Castle.adz"))
            << r.lastText().toStdString();
        EXPECT_FALSE(QFileInfo(project).isSymLink());
        outsideUntouched();
    }
}

// Every archive of a project package, the package itself, its media
// archives and each folder's archive inside them, takes its members from
// one budget for the whole import: the member that passes it refuses the
// whole package, however few the archive that brings it holds, before the
// open project is touched and with nothing left on disk; at the budget it
// is imported.
TEST_F(PackageExchange, AProjectPackageTakesItsMembersFromOneBudget)
{
    auto srcDoc = source();
    Project &p = writableProject(*srcDoc);
    // Beside the five pictures under the root, folders of 3, 2 and 4.
    const struct
    {
        const char *folder;
        QStringList pictures;
    } folders[] = {
        { "Moor", { "moss", "fern", "reed" } },
        { "Fen", { "sedge", "rush" } },
        { "Wood", { "gorse", "heath", "oak", "ash" } },
    };
    for (const auto &f : folders) {
        TreeNode *node =
            p.mediaTree.addChild(p.mediaTree.root(0), QLatin1String(f.folder), TreeImage::folder);
        for (const QString &picture : f.pictures) {
            const QString path = m_media + u'/' + picture + ".png";
            writeFile(path, "picture " + picture.toUtf8());
            p.imagePool.fill(p.imagePool.firstFree(), picture)->folder = path;
            p.mediaTree.addChild(node, picture, TreeImage::image);
        }
    }
    p.gameSettings.projectName = "Castle";
    QDir().mkpath(m_dir.filePath("proj"));
    srcDoc->session().projectFolder = m_dir.filePath("proj");
    const QString package = m_out + "/Castle.adz";
    {
        RecordingMessages m;
        ProjectFile file(*srcDoc, m, m_work);
        ASSERT_TRUE(Packages(*srcDoc, m, m_work).exportProject(file, package))
            << m.lastText().toStdString();
    }
    const auto outer = membersOf(fileBytes(package));
    const auto gfx = membersOf(outer["gfx.dat"]);
    ASSERT_EQ(outer.keys(), (QList<QString> { "Castle.adv", "gfx.dat" }));
    ASSERT_EQ(gfx.keys(), (QList<QString> { "Fen.zip", "IMAGES.zip", "Moor.zip", "Wood.zip" }));
    // 2 in the package, 4 in gfx.dat, 5 + 2 + 3 + 4 pictures.
    const int all = 20;
    const QString refused = "The package \"Castle.adz\" cannot be imported: it holds %1 files; one "
                            "import takes at most %2.";
    const struct
    {
        const char *what;
        int limit;
        QString message; // empty: imported
    } cases[] = {
        { "the package one member over", 1, refused.arg(2).arg(1) },
        { "gfx.dat one over, every folder's archive within", 5, refused.arg(6).arg(5) },
        { "the folders' archives each within, together over", all - 1,
          refused.arg(all).arg(all - 1) },
        { "every member within the budget", all, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_work + "/Imported Projects").removeRecursively();
        QDir().mkpath(m_work + "/temp");
        auto dstDoc = freshDocument();
        writableProject(*dstDoc).characters.fill(1, "Keeper");
        dstDoc->notify(ProjectChange::ProjectSaved);
        std::vector<ProjectChange> changes;
        QObject::connect(dstDoc.get(), &ProjectDocument::changed,
                         [&](const ProjectChange &change) { changes.push_back(change); });
        const QStringList before = folderListing(m_dir.path());
        RecordingMessages r;
        // The refusal waits for OK; the copies made until then are gone.
        QStringList temp;
        watchTemp(r, temp);
        ProjectFile dstFile(*dstDoc, r, m_work);
        Packages in(*dstDoc, r, m_work);
        in.projectImportFileLimit = c.limit;
        EXPECT_EQ(in.importProject(dstFile, package), c.message.isEmpty())
            << r.lastText().toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dstDoc->project().characters.findFirst("Hero"));
            for (const char *file : { "IMAGES/hall.png", "Fen/rush.png", "Wood/ash.png" }) {
                EXPECT_TRUE(
                    QFileInfo::exists(m_work + "/Imported Projects/Castle/" + QLatin1String(file)))
                    << file;
            }
            continue;
        }
        EXPECT_EQ(r.lastText(), c.message);
        EXPECT_TRUE(dstDoc->project().characters.findFirst("Keeper"));
        EXPECT_TRUE(changes.empty());
        EXPECT_FALSE(dstDoc->isModified());
        EXPECT_EQ(folderListing(m_dir.path()), before);
        EXPECT_FALSE(QFileInfo::exists(m_work + "/Imported Projects/Castle"));
        EXPECT_EQ(temp, QStringList { QString() });
        EXPECT_TRUE(QDir(m_work + "/temp").isEmpty());
    }
}

// The budget is what the export writes for a full project, not what one
// pool holds: a project with more media files in all than an image pool
// holds comes back whole through its package, at the default limits.
TEST_F(PackageExchange, AProjectWithMoreMediaThanOnePoolHoldsComesBackWhole)
{
    auto srcDoc = freshDocument();
    Project &p = writableProject(*srcDoc);
    const int images = kMediaEntries / 2 + 1;
    const int sounds = kMediaEntries / 2;
    const auto nameOf = [](int i) { return QStringLiteral("m%1").arg(i, 5, 10, QLatin1Char('0')); };
    for (int i = 1; i <= images + sounds; ++i) {
        const bool image = i <= images;
        const QString name = nameOf(i);
        const QString path = m_media + u'/' + name + (image ? ".png" : ".wav");
        writeFile(path, name.toUtf8());
        MediaPool &pool = image ? p.imagePool : p.soundPool;
        pool.fill(pool.firstFree(), name)->folder = path;
        const MediaKind kind = image ? MediaKind::Images : MediaKind::Sounds;
        p.mediaTree.addChild(p.mediaTree.root(int(kind)), name,
                             image ? TreeImage::image : TreeImage::sound);
    }
    p.gameSettings.projectName = "Atlas";
    QDir().mkpath(m_dir.filePath("proj"));
    srcDoc->session().projectFolder = m_dir.filePath("proj");
    const QString package = m_out + "/Atlas.adz";
    {
        RecordingMessages m;
        ProjectFile file(*srcDoc, m, m_work);
        ASSERT_TRUE(Packages(*srcDoc, m, m_work).exportProject(file, package))
            << m.lastText().toStdString();
    }
    auto dstDoc = freshDocument();
    RecordingMessages r;
    ProjectFile dstFile(*dstDoc, r, m_work);
    ASSERT_TRUE(Packages(*dstDoc, r, m_work).importProject(dstFile, package))
        << r.lastText().toStdString();
    const Project &q = dstDoc->project();
    const QString folder = m_work + "/Imported Projects/Atlas/";
    // The last of each kind, which the budget would cut off first.
    for (const auto &[pool, name, file] :
         { std::tuple { &q.imagePool, nameOf(images), QString("IMAGES/%1.png") },
           std::tuple { &q.soundPool, nameOf(images + sounds), QString("SOUNDS/%1.wav") } }) {
        const MediaEntry *entry = pool->get(pool->findFirst(name));
        ASSERT_TRUE(entry) << name.toStdString();
        EXPECT_EQ(entry->folder, folder + file.arg(name)) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(entry->folder)) << name.toStdString();
    }
    EXPECT_FALSE(dstDoc->isModified());
}

// The message that ends an export or import waits for OK: the scratch
// folder, which may hold a GiB of copied archives, is gone before it shows,
// and so it is before a refusal that comes once the folder holds copies:
// an export whose package cannot be begun, an import whose picture archive
// is not one, whose text is cut short or whose pictures the pool has no
// room for.
TEST_F(PackageExchange, TheScratchFolderIsGoneBeforeTheClosingMessage)
{
    auto srcDoc = exportEveryKind();
    ASSERT_FALSE(HasFailure());
    auto hero = membersOf(fileBytes(m_out + "/Hero.adc"));
    QByteArray cut = hero["char.dat"];
    cut.truncate(cut.size() / 2);
    writeFile(m_out + "/Broken.adc",
              zipOf({ { "char.dat", hero["char.dat"] },
                      { "gfx.chr", "not an archive" },
                      { "list.gfx", hero["list.gfx"] } }));
    writeFile(m_out + "/Cut.adc",
              zipOf({ { "char.dat", cut }, { "gfx.chr", hero["gfx.chr"] }, { "list.gfx", {} } }));
    const QString folder = m_work + "/Imported Projects/Castle";
    const QString nowhere = m_dir.filePath("nowhere");
    const struct
    {
        const char *name;
        std::function<bool(Packages &, ProjectFile &)> run;
        bool done;
        QString text; // the whole closing message, or what the refusal names
        int room = kMediaEntries; // in the importing image pool
    } cases[] = {
        { "character export",
          [&](Packages &p, ProjectFile &) {
              return p.exportCharacter("Hero", m_out + "/Again.adc");
          },
          true, "Done!" },
        { "room export",
          [&](Packages &p, ProjectFile &) { return p.exportRoom("Hall", m_out + "/Again.adr"); },
          true, "Done!" },
        { "project export",
          [&](Packages &p, ProjectFile &f) { return p.exportProject(f, m_out + "/Again.adz"); },
          true, uiText(UiText::ProjectWasExportedTo) + " Again.adz " + uiText(UiText::Dot_178) },
        { "character import",
          [&](Packages &p, ProjectFile &) { return p.importCharacter(m_out + "/Hero.adc"); }, true,
          "Done!" },
        { "room import",
          [&](Packages &p, ProjectFile &) { return p.importRoom(m_out + "/Hall.adr"); }, true,
          "Done!" },
        { "project import",
          [&](Packages &p, ProjectFile &f) { return p.importProject(f, m_out + "/Castle.adz"); },
          true,
          uiText(UiText::ProjectWasImportedTo) + " " + folder + " " + uiText(UiText::Dot_169) },
        { "character export refused",
          [&](Packages &p, ProjectFile &) {
              return p.exportCharacter("Hero", nowhere + "/Again.adc");
          },
          false, "Again.adc" },
        { "project export refused",
          [&](Packages &p, ProjectFile &f) { return p.exportProject(f, nowhere + "/Again.adz"); },
          false, "Again.adz" },
        { "picture archive damaged",
          [&](Packages &p, ProjectFile &) { return p.importCharacter(m_out + "/Broken.adc"); },
          false, "Broken.adc (gfx.chr)" },
        { "text cut short",
          [&](Packages &p, ProjectFile &) { return p.importCharacter(m_out + "/Cut.adc"); }, false,
          "char.dat" },
        { "no room in the image pool",
          [&](Packages &p, ProjectFile &) { return p.importCharacter(m_out + "/Hero.adc"); }, false,
          "it brings 2 pictures", 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool exporting = QByteArray(c.name).contains("export");
        auto dstDoc = freshDocument();
        Project &p = writableProject(*dstDoc);
        for (int slot = 1; slot <= kMediaEntries - c.room; ++slot)
            p.imagePool.fill(slot, QStringLiteral("moss%1").arg(slot));
        ProjectDocument &doc = exporting ? *srcDoc : *dstDoc;
        RecordingMessages r;
        QStringList seen;
        watchTemp(r, seen);
        Packages packages(doc, r, m_work);
        ProjectFile file(doc, r, m_work);
        EXPECT_EQ(c.run(packages, file), c.done) << r.lastText().toStdString();
        if (c.done) {
            EXPECT_EQ(r.lastText(), c.text);
        } else {
            EXPECT_TRUE(r.lastText().contains(c.text)) << r.lastText().toStdString();
            EXPECT_EQ(r.shown.size(), 1);
        }
        ASSERT_EQ(seen.size(), r.shown.size());
        EXPECT_EQ(seen.last(), QString());
    }
}

TEST_F(PackageExchange, ScratchFoldersAreNeverMadeThroughALink)
{
    auto srcDoc = exportEveryKind();
    ASSERT_FALSE(HasFailure());

    // The work folder's scratch folder leads elsewhere.
    const QString work = m_dir.filePath("linked");
    const QString outside = m_dir.filePath("outside");
    QDir().mkpath(work);
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::link(outside, work + "/temp"));
    const QString refusal = '"' + work + "/temp\" could not be written: it is a link";
    const struct
    {
        const char *name;
        std::function<bool(Packages &, ProjectFile &)> run;
    } cases[] = {
        { "character import",
          [&](Packages &p, ProjectFile &) {
              return p.importCharacter(m_out + "/Hero.adc");
          } },
        { "room import",
          [&](Packages &p, ProjectFile &) {
              return p.importRoom(m_out + "/Hall.adr");
          } },
        { "project import",
          [&](Packages &p, ProjectFile &f) {
              return p.importProject(f, m_out + "/Castle.adz");
          } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto dstDoc = freshDocument();
        std::vector<ProjectChange> changes;
        QObject::connect(dstDoc.get(), &ProjectDocument::changed,
                         [&](const ProjectChange &change) { changes.push_back(change); });
        RecordingMessages r;
        Packages in(*dstDoc, r, work);
        ProjectFile dstFile(*dstDoc, r, work);
        EXPECT_FALSE(c.run(in, dstFile));
        EXPECT_EQ(r.lastText(), refusal);
        EXPECT_TRUE(QDir(outside).isEmpty());
        EXPECT_TRUE(changes.empty());
        EXPECT_FALSE(dstDoc->isModified());
    }
    // An export builds its archives in the same place.
    RecordingMessages r;
    EXPECT_FALSE(Packages(*srcDoc, r, work).exportCharacter("Hero", m_out + "/Again.adc"));
    EXPECT_EQ(r.lastText(), refusal);
    EXPECT_FALSE(QFileInfo::exists(m_out + "/Again.adc"));
    EXPECT_TRUE(QDir(outside).isEmpty());
}

// A scratch folder's lock file is locked before it stands under its name:
// a cleanup in another editor that opens it the moment it appears finds it
// held, for the scratch folders of exports and imports alike.
TEST_F(PackageExchange, AScratchFoldersLockIsHeldWhenItsFileAppears)
{
    auto srcDoc = exportEveryKind();
    ASSERT_FALSE(HasFailure());
    QStringList found; // for each lock file, as it appeared
    g_renamed = [&](const char *to) {
        if (!QFile::decodeName(to).endsWith(QLatin1String("/owner.lock")))
            return;
        // An open of its own, as another process has: flock(2) locks of
        // two opens exclude each other within one process too.
        const int fd = ::open(to, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            found << "missing";
            return;
        }
        found << (::flock(fd, LOCK_EX | LOCK_NB) == 0 ? "free" : "held");
        ::close(fd);
    };
    const auto unhook = qScopeGuard([] { g_renamed = nullptr; });
    RecordingMessages m;
    Packages packages(*srcDoc, m, m_work);
    ASSERT_TRUE(packages.exportCharacter("Hero", m_out + "/Again.adc"))
        << m.lastText().toStdString();
    auto dstDoc = freshDocument();
    Packages in(*dstDoc, m, m_work);
    ASSERT_TRUE(in.importRoom(m_out + "/Hall.adr")) << m.lastText().toStdString();
    EXPECT_EQ(found, (QStringList { "held", "held" }));
}

TEST_F(PackageExchange, WhatImportsEndedByForceLeftIsRemovedAndNothingElse)
{
    auto srcDoc = source();
    RecordingMessages m;
    ASSERT_TRUE(Packages(*srcDoc, m, m_work).exportCharacter("Hero", m_out + "/Hero.adc"));

    const QString temp = m_work + "/temp";
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    // The editor's scratch folders: one of this process, one of another
    // editor that still imports, one of an editor that was killed and one
    // of an editor killed while the game it started runs on.
    packaging::ScratchFolder live(m_work, "import");
    ASSERT_EQ(live.problem(), QString());
    writeFile(live.filePath("pictures"), "in use");
    ScratchFolderElsewhere running(m_work);
    ScratchFolderElsewhere killed(m_work);
    ScratchFolderElsewhere gameRunsOn(m_work, true);
    // An editor that still imports in another process namespace (a sandbox
    // or container sharing the work folder): the number in its lock names
    // no process here. Rewritten in place, the file keeps its lock.
    ScratchFolderElsewhere hidden(m_work);
    for (const ScratchFolderElsewhere *other : { &running, &killed, &gameRunsOn, &hidden })
        ASSERT_FALSE(other->path().isEmpty());
    killed.end();
    gameRunsOn.end();
    const QByteArray killedLock = fileBytes(killed.path() + "/owner.lock");
    // The lock names its process and machine for a person who looks.
    ASSERT_TRUE(
        killedLock.contains('\n' + QByteArray::number(killed.process()) + '\n' + host + '\n'));
    // The killed editor's lock with line `index` changed.
    const auto killedLockWith = [&](int index, const QByteArray &line) {
        QList<QByteArray> lines = killedLock.split('\n');
        lines[index] = line;
        return lines.join('\n');
    };
    const QByteArray noProcess = "2147483646";
    writeFile(hidden.path() + "/owner.lock", killedLockWith(1, noProcess));

    // Locks in the editor's form that no one holds, whatever they name: a
    // copy of this process's own, as a lock from before a restart is or one
    // whose number was given again, one naming the first process, and one
    // of another machine. Locks in the form of the editor's previous build,
    // which held none: one naming this process, as that editor does while
    // it still runs, and one naming no process.
    const QByteArray previous = "Bramblet scratch folder\n";
    const QByteArray boot = QSysInfo::bootUniqueId();
    ASSERT_FALSE(boot.isEmpty());
    const struct
    {
        const char *name;
        QByteArray lock;
        bool kept;
    } unheld[] = {
        { "import-Boot01", fileBytes(live.filePath("owner.lock")), false },
        { "export-Pid001", killedLockWith(1, "1"), false },
        { "import-Far001", killedLockWith(2, "elsewhere"), false },
        { "import-Old001",
          previous + QByteArray::number(::getpid()) + '\n' + host + '\n' + boot + '\n', true },
        { "export-Old002", previous + noProcess + '\n' + host + '\n' + boot + '\n', true },
    };
    for (const auto &u : unheld) {
        writeFile(temp + '/' + u.name + "/owner.lock", u.lock);
        writeFile(temp + '/' + u.name + "/pictures", "left");
    }

    // The same lock reached only through links.
    const QString outside = m_dir.filePath("outside");
    writeFile(outside + "/owner.lock", killedLock);
    writeFile(outside + "/victim", "precious");

    // The author's folders named like scratch folders, each with a file and
    // whatever stands where the editor keeps its lock.
    const struct
    {
        const char *name;
        std::function<void(const QString &lock)> makeLock;
    } authors[] = {
        { "export-photos",
          [](const QString &) {
          } },
        { "import-backup",
          [](const QString &lock) {
              ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
          } },
        { "import-2024ab",
          [&](const QString &lock) {
              ASSERT_TRUE(QFile::link(outside + "/owner.lock", lock));
          } },
        // What another program's lock file holds, naming a process that is gone.
        { "import-Ab12Cd",
          [&](const QString &lock) {
              writeFile(lock, "2147483646\nbramblet\n" + host + "\n");
          } },
        // The killed editor's lock under another program's first line.
        { "export-Gh56Ij",
          [&](const QString &lock) {
              writeFile(lock, "Another program" + killedLock.mid(killedLock.indexOf('\n')));
          } },
        { "export-Ef34Gh",
          [](const QString &lock) {
              ASSERT_TRUE(QDir().mkpath(lock));
          } },
    };
    const auto entries = [](const QString &folder) {
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                   | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    };
    // What stands at a path, seen without following a link.
    const auto standing = [](const QString &path) -> std::string {
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return "nothing";
        if (S_ISFIFO(st.st_mode))
            return "fifo";
        if (S_ISDIR(st.st_mode))
            return "folder";
        if (S_ISLNK(st.st_mode))
            return "link to " + QFile::symLinkTarget(path).toStdString();
        return "file " + fileBytes(path).toStdString();
    };
    std::vector<std::string> locks;
    for (const auto &a : authors) {
        const QString folder = temp + '/' + a.name;
        writeFile(folder + "/keep", a.name);
        a.makeLock(folder + "/owner.lock");
        locks.push_back(standing(folder + "/owner.lock"));
    }
    // Names that only look like ours, even with the lock of a killed editor
    // in them, and a link named like one.
    writeFile(temp + "/import-Ab12Cd.txt", "a file of the user's");
    writeFile(temp + "/import-Toolong7/owner.lock", killedLock);
    writeFile(temp + "/imports/keep", "keep");
    writeFile(temp + "/Import-Xy12Zz/owner.lock", killedLock);
    writeFile(temp + "/temp.tmp", "keep");
    ASSERT_TRUE(QFile::link(outside, temp + "/import-Ln12Ab"));
    ASSERT_FALSE(HasFailure());

    QStringList kept = { "Import-Xy12Zz",        "import-Ab12Cd.txt", "import-Ln12Ab",
                         "import-Toolong7",      "imports",           "temp.tmp",
                         fileNameOf(live.path()) };
    for (const auto &a : authors)
        kept << a.name;
    for (const auto &u : unheld) {
        if (u.kept)
            kept << u.name;
    }
    const auto keptAsTheyWere = [&] {
        for (size_t i = 0; i < locks.size(); ++i) {
            const QString folder = temp + '/' + authors[i].name;
            SCOPED_TRACE(authors[i].name);
            EXPECT_EQ(fileBytes(folder + "/keep"), authors[i].name);
            EXPECT_EQ(standing(folder + "/owner.lock"), locks[i]);
            EXPECT_EQ(entries(folder).size(), locks[i] == "nothing" ? 1 : 2);
        }
        for (const auto &u : unheld) {
            if (!u.kept)
                continue;
            SCOPED_TRACE(u.name);
            EXPECT_EQ(fileBytes(temp + '/' + u.name + "/owner.lock"), u.lock);
            EXPECT_EQ(fileBytes(temp + '/' + u.name + "/pictures"), "left");
        }
        EXPECT_EQ(fileBytes(live.filePath("pictures")), "in use");
        EXPECT_EQ(fileBytes(temp + "/import-Toolong7/owner.lock"), killedLock);
        EXPECT_EQ(fileBytes(temp + "/Import-Xy12Zz/owner.lock"), killedLock);
        EXPECT_EQ(entries(outside), QStringList({ "owner.lock", "victim" }));
        EXPECT_EQ(fileBytes(outside + "/owner.lock"), killedLock);
        EXPECT_EQ(fileBytes(outside + "/victim"), "precious");
    };

    // An import removes only what the killed editors left and the folders
    // whose lock no one holds; the lock of this process's own folder is
    // not let go by the import's look at it either.
    auto dstDoc = freshDocument();
    RecordingMessages r;
    ASSERT_TRUE(Packages(*dstDoc, r, m_work).importCharacter(m_out + "/Hero.adc"))
        << r.lastText().toStdString();
    QStringList keptAtImport = kept;
    keptAtImport << fileNameOf(running.path()) << fileNameOf(hidden.path());
    keptAtImport.sort();
    EXPECT_EQ(entries(temp), keptAtImport);
    keptAsTheyWere();
    EXPECT_EQ(fileBytes(running.path() + "/pictures"), "left");
    EXPECT_EQ(fileBytes(hidden.path() + "/pictures"), "left");

    // The start of the editor does the same, once the other editors are
    // killed as well.
    running.end();
    hidden.end();
    Packages(*dstDoc, r, m_work).removeLeftScratchFolders();
    kept.sort();
    EXPECT_EQ(entries(temp), kept);
    keptAsTheyWere();
}

TEST_F(PackageExchange, PackageNamesMustGiveAName)
{
    auto srcDoc = source();
    RecordingMessages m;
    ASSERT_TRUE(Packages(*srcDoc, m, m_work).exportCharacter("Hero", m_out + "/x.adc"));
    for (const char *name : { "...adc", "..adc", "().adc" }) {
        SCOPED_TRACE(name);
        const QString package = m_out + "/" + name;
        QFile::copy(m_out + "/x.adc", package);
        auto dstDoc = freshDocument();
        Project *dst = &writableProject(*dstDoc);
        RecordingMessages r;
        EXPECT_FALSE(Packages(*dstDoc, r, m_work).importCharacter(package));
        EXPECT_EQ(dst->characters.count(), 0);
        EXPECT_FALSE(QFileInfo::exists(m_work + "/Imported Chars/.."));
    }
    // The rename rule cleans what is left.
    QFile::copy(m_out + "/x.adc", m_out + "/Bob (old).adc");
    auto dstDoc = freshDocument();
    Project *dst = &writableProject(*dstDoc);
    ASSERT_TRUE(Packages(*dstDoc, m, m_work).importCharacter(m_out + "/Bob (old).adc"));
    EXPECT_TRUE(dst->characters.findFirst("Bob old"));
}

TEST_F(PackageExchange, AnExtensionInCapitalsIsCutAndTheFolderIsMadeWhenEveryPictureIsKnown)
{
    auto srcDoc = source();
    RecordingMessages m;
    Packages out(*srcDoc, m, m_work);
    ASSERT_TRUE(out.exportCharacter("Hero", m_out + "/x.adc"));
    ASSERT_TRUE(out.exportRoom("Hall", m_out + "/x.adr"));
    QFile::copy(m_out + "/x.adc", m_out + "/Bob.ADC");
    QFile::copy(m_out + "/x.adr", m_out + "/Cellar.Adr");

    auto dstDoc = freshDocument();
    Project *dst = &writableProject(*dstDoc);
    // Every picture of both packages is in the pool already.
    for (const char *name : { "hero_stand", "hero_walk", "hall", "door_closed", "door_open" })
        addImage(*dst, name, QLatin1String(name) + ".png");
    dstDoc->notify(ProjectChange::ProjectSaved);
    std::vector<ProjectChange> changes;
    QObject::connect(dstDoc.get(), &ProjectDocument::changed,
                     [&](const ProjectChange &c) { changes.push_back(c); });
    RecordingMessages r;
    Packages in(*dstDoc, r, m_work);
    ASSERT_TRUE(in.importCharacter(m_out + "/Bob.ADC")) << r.lastText().toStdString();
    ASSERT_TRUE(in.importRoom(m_out + "/Cellar.Adr")) << r.lastText().toStdString();

    EXPECT_TRUE(dst->characters.findFirst("Bob"));
    EXPECT_TRUE(dst->rooms.findFirst("Cellar"));
    EXPECT_TRUE(QFileInfo(m_work + "/Imported Chars/Bob").isDir());
    EXPECT_TRUE(QFileInfo(m_work + "/Imported Rooms/Cellar").isDir());
    for (const char *folder : { "Bob", "Cellar" }) {
        SCOPED_TRACE(folder);
        const TreeNode *node = findTreeNode(&dst->mediaTree, folder, TreeImage::folder);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->childCount(), 0);
        EXPECT_EQ(node->parent, dst->mediaTree.root(0));
    }
    EXPECT_EQ(dst->imagePool.count(), 5);
    EXPECT_TRUE(dstDoc->isModified());
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes.back().kind, ProjectChange::ElementCreated);
    EXPECT_EQ(changes.back().name, QStringLiteral("Cellar"));

    // The export adds no second extension to a name that ends in one.
    ASSERT_TRUE(out.exportCharacter("Hero", m_out + "/Again.ADC"));
    EXPECT_TRUE(QFileInfo::exists(m_out + "/Again.ADC"));
    EXPECT_FALSE(QFileInfo::exists(m_out + "/Again.ADC.adc"));
}

TEST_F(PackageExchange, ExportStopsBeforeWritingAndKeepsTheOldFile)
{
    const struct
    {
        const char *name;
        std::function<void(Project &)> spoil;
        QString shown; // part of the last message
    } cases[] = {
        { "missing picture", [&](Project &) { QFile::remove(m_media + "/hero_stand.png"); },
          "hero_stand.png" },
        { "text outside Windows-1252",
          [](Project &p) { p.characters.at(1).extranames[2] = QStringLiteral("Tanz \u821e"); },
          "Export anyway?" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto srcDoc = source();
        Project *src = &writableProject(*srcDoc);
        c.spoil(*src);
        writeFile(m_out + "/Hero.adc", "old");
        RecordingMessages m;
        m.answers << Messages::Answer::No;
        EXPECT_FALSE(Packages(*srcDoc, m, m_work).exportCharacter("Hero", m_out + "/Hero.adc"));
        EXPECT_TRUE(m.lastText().contains(c.shown)) << m.lastText().toStdString();
        EXPECT_EQ(fileBytes(m_out + "/Hero.adc"), "old");
        EXPECT_EQ(QDir(m_out).entryList(QDir::Files | QDir::Hidden), QStringList { "Hero.adc" });
        EXPECT_FALSE(srcDoc->session().projectBusy);
    }
}

TEST_F(PackageExchange, PlacementsBeyondTheRoomsSlotsAreReported)
{
    QStringList roomDat = { "//Room Big",
                            "640",
                            "480",
                            "0",
                            "0",
                            "5",
                            "10",
                            "3",
                            "",
                            "",
                            "0",
                            "0;0;0;0;1;1",
                            QString("00").repeated(192 * 96) };
    QStringList scripts = { "//Room Big" };
    for (int i = 1; i <= kRoomObjects + 2; ++i) {
        roomDat << QStringLiteral(";;Roomobject o%1").arg(i) << "Box"
                << "1"
                << "2"
                << "0"
                << "0"
                << "0"
                << "0";
        scripts << QStringLiteral("//Object o%1;Big").arg(i) << QStringLiteral("say %1").arg(i);
    }
    roomDat << "//Object Box"
            << "10"
            << "10"
            << "0";
    for (int st = 1; st <= kObjStates; ++st) {
        for (int f = 1; f <= kObjFrames; ++f)
            roomDat << ""
                    << ""
                    << "0;0;0;0;";
        roomDat << "20";
    }
    writeFile(m_out + "/Big.adr",
              zipOf({ { "room.dat", partBytes(roomDat) },
                      { "script.dat", partBytes(scripts) },
                      { "gfx.roo", zipOf({}) },
                      { "list.gfx", {} } }));
    auto dstDoc = freshDocument();
    Project *dst = &writableProject(*dstDoc);
    RecordingMessages m;
    ASSERT_TRUE(Packages(*dstDoc, m, m_work).importRoom(m_out + "/Big.adr"));
    const Room &room = dst->rooms.at(dst->rooms.findFirst("Big"));
    EXPECT_EQ(room.placedObjects.count(), kRoomObjects);
    EXPECT_EQ(room.placedObjects.at(kRoomObjects).script, QStringList { "say 255" });
    bool reported = false;
    for (const auto &shown : m.shown)
        reported = reported || shown.text.contains("2 placed objects beyond");
    EXPECT_TRUE(reported);
}

TEST_F(PackageExchange, ProjectComesBackWithEveryMediaKindAndItsIcon)
{
    auto srcDoc = source();
    Project *src = &writableProject(*srcDoc);
    src->gameSettings.projectName = "Castle";
    const QString icon = m_media + "/game.ico";
    writeFile(icon, "icon");
    src->gameIconPath = icon;
    // Folders of two categories share a caption; images also stand
    // directly under their root.
    TreeNode *shared = src->mediaTree.addChild(src->mediaTree.root(0), "Intro", TreeImage::folder);
    auto add = [&](MediaKind kind, const QString &name, const QString &file, TreeNode *parent,
                   int image) {
        const QString path = m_media + "/" + file;
        writeFile(path, file.toUtf8());
        src->pool(kind).fill(src->pool(kind).firstFree(), name)->folder = path;
        src->mediaTree.addChild(parent, name, image);
    };
    add(MediaKind::Images, "title", "title.jpeg", shared, TreeImage::image);
    TreeNode *introMusic =
        src->mediaTree.addChild(src->mediaTree.root(1), "Intro", TreeImage::folder);
    add(MediaKind::Music, "title", "title.xm", introMusic, TreeImage::music);
    add(MediaKind::Sounds, "step", "step.wav", src->mediaTree.root(2), TreeImage::sound);
    add(MediaKind::Videos, "film", "film.ogv", src->mediaTree.root(3), TreeImage::video);
    QDir().mkpath(m_dir.filePath("proj"));
    srcDoc->session().projectFolder = m_dir.filePath("proj");
    srcDoc->notify(ProjectChange::SettingsChanged); // saved by the export

    RecordingMessages m1;
    ProjectFile file1(*srcDoc, m1, m_work);
    Packages out(*srcDoc, m1, m_work);
    ASSERT_TRUE(out.exportProject(file1, m_out + "/Castle.adz")) << m1.lastText().toStdString();
    EXPECT_EQ(m1.lastText(),
              uiText(UiText::ProjectWasExportedTo) + " Castle.adz " + uiText(UiText::Dot_178));
    EXPECT_FALSE(srcDoc->isModified());
    EXPECT_EQ(QDir(m_out).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList { "Castle.adz" });
    const auto members = membersOf(fileBytes(m_out + "/Castle.adz"));
    EXPECT_EQ(members.keys(),
              (QList<QString> { "Castle.adv", "game.ico", "gfx.dat", "movie.dat", "music.dat",
                                "sfx.dat" }));
    EXPECT_EQ(membersOf(members["gfx.dat"]).keys(), (QList<QString> { "IMAGES.zip", "Intro.zip" }));

    auto dstDoc = freshDocument();
    Project *dst = &writableProject(*dstDoc);
    dstDoc->notify(ProjectChange::SettingsChanged);
    RecordingMessages m2;
    m2.answers << Messages::Answer::No; // do not save the open project
    ProjectFile file2(*dstDoc, m2, m_work);
    Packages in(*dstDoc, m2, m_work);
    ASSERT_TRUE(in.importProject(file2, m_out + "/Castle.adz")) << m2.lastText().toStdString();
    int questions = 0;
    for (const auto &s : m2.shown)
        questions += s.icon == Messages::Icon::Question;
    EXPECT_EQ(questions, 1);
    const QString folder = m_work + "/Imported Projects/Castle";
    EXPECT_EQ(m2.lastText(),
              uiText(UiText::ProjectWasImportedTo) + " " + folder + " " + uiText(UiText::Dot_169));
    EXPECT_EQ(dstDoc->session().projectFolder, folder);
    EXPECT_EQ(dst->createPath, folder);
    EXPECT_FALSE(dstDoc->isModified());
    EXPECT_FALSE(dstDoc->session().projectBusy);
    EXPECT_EQ(dst->gameIconPath, folder + "/game.ico");
    auto pathOf = [&](MediaKind kind, const QString &name) {
        return dst->pool(kind).at(dst->pool(kind).findFirst(name)).folder;
    };
    EXPECT_EQ(pathOf(MediaKind::Images, "title"), folder + "/Intro/title.jpeg");
    EXPECT_EQ(pathOf(MediaKind::Music, "title"), folder + "/Intro/title.xm");
    EXPECT_EQ(pathOf(MediaKind::Sounds, "step"), folder + "/SOUNDS/step.wav");
    EXPECT_EQ(pathOf(MediaKind::Videos, "film"), folder + "/VIDEO/film.ogv");
    EXPECT_EQ(pathOf(MediaKind::Images, "hall"), folder + "/IMAGES/hall.png");
    EXPECT_EQ(fileBytes(pathOf(MediaKind::Videos, "film")), "film.ogv");
    EXPECT_TRUE(dst->characters.findFirst("Hero"));
    // What was saved is what is open.
    auto reread = readParts(stored([&] {
        ProjectParts parts;
        const auto a = archiveParts(folder + "/Castle.adv", "Castle");
        for (int i = 0; i < 4; ++i)
            parts.data[size_t(i)] = a[size_t(i)];
        return parts;
    }()));
    EXPECT_EQ(reread->soundPool.at(1).folder, folder + "/SOUNDS/step.wav");
}

TEST_F(PackageExchange, AProjectPackageStoresEveryLevelAndLeavesOutEmptyCategories)
{
    // Pictures only: no sound, music or video archive is written, and the
    // import does without them.
    auto srcDoc = source();
    writableProject(*srcDoc).gameSettings.projectName = "Quiet";
    QDir().mkpath(m_dir.filePath("proj"));
    srcDoc->session().projectFolder = m_dir.filePath("proj");
    RecordingMessages m1;
    ProjectFile file1(*srcDoc, m1, m_work);
    ASSERT_TRUE(Packages(*srcDoc, m1, m_work).exportProject(file1, m_out + "/Quiet.adz"))
        << m1.lastText().toStdString();
    const QByteArray package = fileBytes(m_out + "/Quiet.adz");
    const auto members = membersOf(package);
    EXPECT_EQ(members.keys(), (QList<QString> { "Quiet.adv", "gfx.dat" }));

    // Stored at every level: the package, the image archive, each folder's.
    const auto allStored = [](const QMap<QString, int> &methods) {
        for (auto it = methods.begin(); it != methods.end(); ++it)
            EXPECT_EQ(it.value(), 0) << it.key().toStdString();
    };
    allStored(methodsOf(package));
    const QByteArray gfx = members["gfx.dat"];
    allStored(methodsOf(gfx));
    const auto folders = membersOf(gfx);
    ASSERT_FALSE(folders.isEmpty());
    for (const QByteArray &folder : folders) {
        ASSERT_FALSE(methodsOf(folder).isEmpty());
        allStored(methodsOf(folder));
    }

    auto dstDoc = freshDocument();
    Project *dst = &writableProject(*dstDoc);
    RecordingMessages m2;
    ProjectFile file2(*dstDoc, m2, m_work);
    ASSERT_TRUE(Packages(*dstDoc, m2, m_work).importProject(file2, m_out + "/Quiet.adz"))
        << m2.lastText().toStdString();
    const QString folder = m_work + "/Imported Projects/Quiet";
    EXPECT_EQ(m2.lastText(),
              uiText(UiText::ProjectWasImportedTo) + " " + folder + " " + uiText(UiText::Dot_169));
    EXPECT_EQ(dst->imagePool.count(), 5);
    EXPECT_EQ(dst->soundPool.count(), 0);
    EXPECT_EQ(dst->videoPool.count(), 0);
    EXPECT_FALSE(dstDoc->isModified());
    for (const char *kind : { "SOUNDS", "MUSIC", "VIDEO" })
        EXPECT_FALSE(QFileInfo::exists(folder + "/" + kind)) << kind;
}

TEST_F(PackageExchange, ProjectExportThatCannotFinishKeepsTheOldPackage)
{
    const struct
    {
        const char *name;
        std::function<void()> spoil;
        QString shown; // part of the last message
    } cases[] = {
        { "missing media file", [&] { QFile::remove(m_media + "/hall.png"); }, "hall.png" },
        // The media archives are built in the work folder's scratch folder.
        { "no scratch folder", [&] { writeFile(m_work + "/temp", "in the way"); },
          QDir::toNativeSeparators(m_work + "/temp") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto srcDoc = source();
        writableProject(*srcDoc).gameSettings.projectName = "Castle";
        QDir().mkpath(m_dir.filePath("proj"));
        srcDoc->session().projectFolder = m_dir.filePath("proj");
        srcDoc->notify(ProjectChange::SettingsChanged);
        c.spoil();
        writeFile(m_out + "/Castle.adz", "old");
        RecordingMessages m;
        ProjectFile file(*srcDoc, m, m_work);
        EXPECT_FALSE(Packages(*srcDoc, m, m_work).exportProject(file, m_out + "/Castle.adz"));
        EXPECT_TRUE(m.lastText().contains(c.shown)) << m.lastText().toStdString();
        EXPECT_EQ(fileBytes(m_out + "/Castle.adz"), "old");
        EXPECT_EQ(QDir(m_out).entryList(QDir::Files | QDir::Hidden), QStringList { "Castle.adz" });
        EXPECT_FALSE(srcDoc->session().projectBusy);
        QFile::remove(m_work + "/temp");
    }
}

TEST_F(PackageExchange, CraftedProjectPackagesWriteNothing)
{
    auto p = freshProject();
    const QByteArray adv = zipOf(partMembers("Castle", writeProjectParts(*p)), 9);
    const QByteArray fine = zipOf({ { "IMAGES.zip", zipOf({ { "a.png", "a" } }) } });
    const struct
    {
        const char *name;
        QByteArray package;
        const char *shown;
    } cases[] = {
        { "folder archive climbing out",
          zipOf({ { "Castle.adv", adv },
                  { "gfx.dat", rawArchive({ { "../up.zip", zipOf({ { "x.png", "x" } }) } }) } }),
          "../up.zip" },
        { "folder named like the parent",
          zipOf({ { "Castle.adv", adv },
                  { "gfx.dat", zipOf({ { "...zip", zipOf({ { "x.png", "x" } }) } }) } }),
          "...zip" },
        { "file climbing out of its folder",
          zipOf({ { "Castle.adv", adv },
                  { "sfx.dat", fine },
                  { "gfx.dat",
                    zipOf({ { "Intro.zip", rawArchive({ { "../../evil.png", "x" } }) } }) } }),
          "../../evil.png" },
        { "linked file",
          zipOf({ { "Castle.adv", adv },
                  { "gfx.dat",
                    zipOf({ { "Intro.zip",
                              rawArchive({ { "evil.png", "/etc" } }, "evil.png") } }) } }),
          "evil.png" },
        { "no project inside", zipOf({ { "gfx.dat", fine } }), "*.adv" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(m_out + "/Crafted.adz", c.package);
        auto dstDoc = freshDocument();
        Project *dst = &writableProject(*dstDoc);
        dst->items.fill(1, "Keep");
        const QStringList before = folderListing(m_dir.path());
        RecordingMessages m;
        ProjectFile file(*dstDoc, m, m_work);
        EXPECT_FALSE(Packages(*dstDoc, m, m_work).importProject(file, m_out + "/Crafted.adz"));
        EXPECT_TRUE(m.lastText().contains(c.shown)) << m.lastText().toStdString();
        EXPECT_TRUE(dst->items.findFirst("Keep"));
        EXPECT_FALSE(dstDoc->session().projectBusy);
        QStringList after = folderListing(m_dir.path());
        after.removeIf([](const QString &f) { return f.startsWith("work/temp"); });
        EXPECT_EQ(after, before);
    }
}

TEST_F(PackageExchange, ProjectImportThatCannotOpenSaysSo)
{
    // A package whose project is of a newer version.
    writeFile(m_out + "/Future.adz",
              zipOf({ { "Future.adv",
                        zipOf({ { "Future.001", partBytes({ "9.x whatever" }) },
                                { "Future.002", {} },
                                { "Future.003", {} } }) } }));
    auto dstDoc = freshDocument();
    RecordingMessages m;
    ProjectFile file(*dstDoc, m, m_work);
    EXPECT_FALSE(Packages(*dstDoc, m, m_work).importProject(file, m_out + "/Future.adz"));
    for (const auto &s : m.shown)
        EXPECT_FALSE(s.text.startsWith(uiText(UiText::ProjectWasImportedTo)));
    EXPECT_FALSE(dstDoc->session().projectBusy);
    EXPECT_FALSE(dstDoc->session().skipMissingCheck);

    // An unsaved project cannot be exported.
    auto unsavedDoc = freshDocument();
    RecordingMessages m2;
    ProjectFile f2(*unsavedDoc, m2, m_work);
    EXPECT_FALSE(Packages(*unsavedDoc, m2, m_work).exportProject(f2, m_out + "/x.adz"));
    EXPECT_EQ(m2.lastText(), uiText(UiText::YouHaveToSaveYourProject));
}
