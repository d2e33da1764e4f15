// advtool render end to end: a small project written to disk, drawn by the
// production back end and compared with pictures kept under tests/data.

#include "projectfile/fixtures.h"

#include "model/format/projectparts.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// Builds a test picture of w by h filled with a, with squares of b that are 40 pixels wide on
// alternate rows offset by 40. For example, with w 60 and h 40 there is one row: x 0..39 gets b,
// and the next square at x 80 is past the edge. With holes set, the top-left quarter becomes fully
// transparent (15 by 10 for that size).
QImage pattern(int w, int h, QColor a, QColor b, bool holes)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(a);
    {
        QPainter p(&image);
        for (int y = 0; y < h; y += 40)
            for (int x = (y / 40) % 2 * 40; x < w; x += 80)
                p.fillRect(x, y, 40, 40, b);
        if (holes) {
            // Source mode replaces the pixels. Under the default SourceOver mode, filling with
            // transparent would leave the picture unchanged.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(0, 0, w / 4, h / 4, Qt::transparent);
        }
    }
    return image;
}

class AdvToolRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The project is made once per test, with its pictures saved as PNG files in the temporary
        // folder. It is written as Golden.adv, so every render case reads the same file.
        auto p = freshProject();
        p->gameSettings.projectName = "Golden";
        auto image = [&](const QString &name, const QImage &img) {
            const QString path = m_dir.filePath(name + ".png");
            ASSERT_TRUE(img.save(path));
            // Each picture takes the pool's first free slot and points at its saved file.
            // ASSERT_TRUE inside the lambda only leaves the lambda, not SetUp.
            p->imagePool.fill(p->imagePool.firstFree(), name)->folder = path;
        };
        image("hall", pattern(900, 500, QColor(60, 80, 120), QColor(90, 110, 150), false));
        image("sky", pattern(300, 200, QColor(20, 20, 60), QColor(200, 200, 255), false));
        image("chest", pattern(60, 40, QColor(150, 90, 30), QColor(200, 140, 60), true));
        image("glow", pattern(50, 50, QColor(80, 40, 0), QColor(120, 80, 0), false));
        image("guy", pattern(40, 90, QColor(30, 150, 60), QColor(60, 200, 90), true));

        ObjectDefinition *chest = p->objects.fill(1, "chest");
        // Width and height match the chest picture (60 by 40), so the drawn object covers exactly
        // its picture.
        chest->width = 60;
        chest->height = 40;
        chest->frame[1][1].image1 = "chest";
        ObjectDefinition *glow = p->objects.fill(2, "glow");
        glow->width = 50;
        glow->height = 50;
        // drawadd makes the glow's frame a case of its own among the golden pictures.
        glow->drawadd = true;
        glow->frame[1][1].image1 = "glow";
        CharacterDefinition *guy = p->characters.fill(1, "guy");
        // Only directions 1 and 3 get a size, a frame and a middle point. The point (20, 90) lies
        // at the bottom centre of the 40 by 90 picture.
        for (int a : { 1, 3 }) {
            guy->width[a] = 40;
            guy->height[a] = 90;
            guy->middle[a] = { 20, 90 };
            guy->frame[a][1].image1 = "guy";
        }

        Room *room = p->rooms.fill(1, "Hall");
        room->width = 900;
        room->height = 500;
        room->mainimage = "hall";
        room->paraimage = "sky";
        room->light = RgbColor { 220, 230, 255 };
        room->deepline1 = 5;
        room->deepline2 = 20;
        // Every cell is opened first, so only the one row set below shows in walkmap mode. Its 45
        // cells cover the 900-pixel width at 20 pixels each, as the swatch test's pixel range for
        // cell 2 suggests.
        room->walkmap.setAllBlocked(false);
        for (int x = 1; x <= 45; ++x)
            room->walkmap.setBlocked(x, 20, true);
        PlacedObject *o = room->placedObjects.fill(1, "chest1");
        o->source = "chest";
        o->position = { 100, 300 };
        o->state = 1;
        PlacedObject *g = room->placedObjects.fill(2, "lamp");
        g->source = "glow";
        g->position = { 120, 290 };
        g->state = 1;
        // The lamp overlaps the chest at (120, 290) against (100, 300), and InFront puts it on the
        // layer the golden picture expects.
        g->viewstyle = ViewStyle::InFront;
        for (int i = 1; i <= 2; ++i) {
            PlacedCharacter *c = p->roomChars.fill(i, QStringLiteral("guy%1").arg(i));
            c->source = "guy";
            c->iswhere = "Hall";
            c->position = i == 1 ? TPoint { 300, 200 } : TPoint { 500, 60 };
            c->startdirection = quint8(i == 1 ? 1 : 4);
        }
        m_project = m_dir.filePath("Golden.adv");
        writeArchive(m_project, partMembers("Golden", writeProjectParts(*p)));
    }

    ToolRun run(const QStringList &args) { return runAdvtool(args, m_dir.filePath("work")); }

    // Compares with the kept picture; BRAMBLET_WRITE_GOLDEN=1 writes it anew.
    void expectGolden(const QString &file, const QString &golden)
    {
        // TEST_DATA_DIR is a string literal joined at compile time with the folder name.
        const QString kept = QStringLiteral(TEST_DATA_DIR "/render/") + golden;
        // Converting to RGB32 drops alpha, so only the colours shown are compared.
        const QImage actual = QImage(file).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(actual.isNull()) << file.toStdString();
        // With the variable set, the kept picture is overwritten before being read back. The
        // comparison that follows then always passes, which makes this a way to record new
        // pictures, not to test.
        if (qEnvironmentVariableIsSet("BRAMBLET_WRITE_GOLDEN"))
            actual.save(kept);
        const QImage expected = QImage(kept).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(actual.size(), expected.size()) << golden.toStdString();
        // Rounding inside the raster engine may differ by a step or two
        // between Qt builds; a misplaced layer differs by far more.
        qint64 off = 0, total = 0;
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x) {
                const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
                // d is the largest channel difference of a pixel.
                const int d =
                    std::max({ std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                               std::abs(qBlue(a) - qBlue(e)) });
                total += d;
                off += d > 8 ? 1 : 0;
            }
        const double pixels = double(actual.width()) * actual.height();
        // At most 0.2% of pixels may differ by more than 8, and the mean difference must stay at
        // or below 1. For 640 by 400, that is 256000 pixels, so at most 512 far-off pixels.
        EXPECT_LE(off / pixels, 0.002) << golden.toStdString();
        EXPECT_LE(total / pixels, 1.0) << golden.toStdString();
    }

    QTemporaryDir m_dir;
    QString m_project;
};

} // namespace

TEST_F(AdvToolRender, DrawsTheRoomAndTheMinipanelAsTheEditorShowsThem)
{
    struct Case
    {
        QStringList options;
        const char *golden;
    };
    // Only the first case asks for the minimap. mini.png is therefore compared once, after the
    // loop, against minipanel.png.
    const Case cases[] = {
        { { "--view", "640x400", "--scroll", "40,20", "--minimap", m_dir.filePath("mini.png") },
          "room.png" },
        { { "--view", "400x300", "--scroll", "600,300" }, "edges.png" },
        { { "--view", "640x400", "--mode", "walkmap" }, "walkmap.png" },
        { { "--view", "640x400", "--mode", "depth" }, "depth.png" },
    };
    for (const Case &c : cases) {
        const QString out = m_dir.filePath(c.golden);
        // The options go after the four positional arguments: command, project, room and output.
        const ToolRun r = run(QStringList { "render", m_project, "Hall", out } + c.options);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        expectGolden(out, c.golden);
    }
    expectGolden(m_dir.filePath("mini.png"), "minipanel.png");
}

// Blocked cells add the editor's first walk-map swatch at its default
// (orange, 0x88 alpha) to the room, as the room window draws them.
TEST_F(AdvToolRender, BlockedCellsAddTheEditorsFirstSwatchColour)
{
    const QString plain = m_dir.filePath("plain.png"), walkmap = m_dir.filePath("walkmap.png");
    ASSERT_EQ(run({ "render", m_project, "Hall", plain, "--view", "640x400" }).status, 0);
    ASSERT_EQ(
        run({ "render", m_project, "Hall", walkmap, "--view", "640x400", "--mode", "walkmap" })
            .status,
        0);
    // Cell (2, 20) is blocked: room pixels 21..39 x 381..399.
    const QColor before = QImage(plain).pixelColor(30, 390);
    const QColor after = QImage(walkmap).pixelColor(30, 390);
    // The walkmap mode must add the swatch colour scaled by its alpha. For red this is 255 × 136 /
    // 255 = 136, for green 128 × 136 / 255 = 68 and for blue 64 × 136 / 255 = 34, in integer
    // division. A tolerance of 3 allows for rounding.
    EXPECT_NEAR(after.red() - before.red(), 0xFF * 0x88 / 255, 3);
    EXPECT_NEAR(after.green() - before.green(), 0x80 * 0x88 / 255, 3);
    EXPECT_NEAR(after.blue() - before.blue(), 0x40 * 0x88 / 255, 3);
}

TEST_F(AdvToolRender, TimesFramesAndRefusesWhatItCannotDraw)
{
    const QString out = m_dir.filePath("out.png");
    // --frames 3 draws repeatedly and prints one line with the median and minimum frame time in
    // milliseconds, nothing more.
    const ToolRun timed = run({ "render", m_project, "Hall", out, "--frames", "3" });
    ASSERT_EQ(timed.status, 0) << timed.err.toStdString();
    EXPECT_TRUE(
        QRegularExpression("^frame-ms median [0-9.]+ min [0-9.]+\\n$").match(timed.out).hasMatch())
        << timed.out.toStdString();

    // A room name the project lacks is a refusal: exit 1, with the name in the message.
    const ToolRun noRoom = run({ "render", m_project, "Cellar", out });
    EXPECT_EQ(noRoom.status, 1);
    EXPECT_TRUE(noRoom.err.contains("Cellar"));

    QFile broken(m_dir.filePath("broken.adv"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a project");
    broken.close();
    const ToolRun refused = run({ "render", broken.fileName(), "Hall", out });
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(refused.err.isEmpty());

    // An unknown mode or a view that is not WxH is wrong use (exit 2), unlike unreadable input
    // (exit 1).
    EXPECT_EQ(run({ "render", m_project, "Hall", out, "--mode", "sideways" }).status, 2);
    EXPECT_EQ(run({ "render", m_project, "Hall", out, "--view", "wide" }).status, 2);
}
