// Part 1 of the project file: game settings, fonts, sound effect presets,
// verbs and bools, the two trees and the four media pools.

#include "base/text.h"
#include "model/data/commandsettings.h"
#include "model/data/project.h"
#include "model/data/tree.h"
#include "model/format/projectparts.h"
#include "model/format/treetext.h"
#include "model/texts/uitext.h"

#include <QFileInfo>

namespace bramblet {

namespace {

// Colours go through qint32, so they are written as signed 32-bit numbers, the form the reader
// hands back to TColor from nextInt.
qint64 colorValue(TColor c)
{
    return qint32(c);
}

QString colorText(TColor c)
{
    return QString::number(colorValue(c));
}

// The ten fields are in the order readFonts takes them as f[1]..f[10]: name, bold, italic, size,
// style, charset, shadow, fill, fading, spacing.
QString fontLine(const GameFont &f)
{
    return f.name + u';' + boolToStr(f.bold) + u';' + boolToStr(f.italic) + u';'
        + QString::number(f.size) + u';' + QString::number(f.style) + u';'
        + QString::number(f.charset) + u';' + QString::number(f.shadow) + u';'
        + QString::number(f.fill) + u';' + QString::number(f.fading) + u';'
        + QString::number(f.spacing);
}

// Flag n is read back by flag(n) in readScriptAndTaskbar. taskbarAppearsFrom and taskbarPopup are
// written as set only when they equal 1; any other value writes as unset and reads back as 0.
QString checksFlags(const Project &p)
{
    const GameSettings &g = p.gameSettings;
    const bool flags[12] = { g.textToggle,        g.dragIcons,       g.actionText,
                             g.taskbar,           g.noAntialiasing,  g.taskbarAppearsFrom == 1,
                             g.groupIcons,        g.secureGameFiles, g.aspect169,
                             g.taskbarPopup == 1, g.gamepad,         g.autorun };
    QString s;
    for (bool f : flags)
        s += flagToStr(f);
    return s;
}

// Only used slots are written, two lines each. readPool refills slots 1, 2, … in order, so gaps
// between used slots close on reload.
void writePool(PartWriter &w, const MediaPool &pool)
{
    pool.forEachUsed([&](int, const MediaEntry &e) {
        w.line(e.name);
        w.line(e.folder);
    });
}

} // namespace

// Lines go out in exactly the order Part1Reader::run consumes them, and every field the reader
// gates by version is written unconditionally. Any change here needs the matching change in the
// reader.
void writePart1(const Project &p, PartWriter &w)
{
    const GameSettings &g = p.gameSettings;
    const CommandSettings &c = p.commandSettings;
    w.line(kPart1Header);
    // The reader skips this line without checking it.
    w.line("");
    w.line(p.createPath);
    // "Resolution X : " is 15 characters long, so the reader takes the number from position 16,
    // using at most three characters.
    w.line(QLatin1String("Resolution X : "), resolutionFileValue(p));
    // The reader takes font lines until a line starts with "GameFont", so no font name may produce
    // such a line.
    for (int f = 1; f <= p.fontCount(); ++f)
        w.line(fontLine(p.fonts.at(f)));
    // "GameFont : " is 11 characters long (read from position 12). "GameFont2 : " to "GameFont6 :
    // " are 12 long (read from position 13).
    w.line(QLatin1String("GameFont : "), p.gameFontNames[1]);
    for (int n = 2; n <= 6; ++n)
        w.line(QStringLiteral("GameFont%1 : ").arg(n) + p.gameFontNames[n]);
    w.line(QLatin1String("Gameicon : "), p.gameIconPath);
    // Both images share one line. When reading, a settings image of "-1" becomes empty.
    w.line(p.loadingImage + u';' + g.settingsImage);
    w.boolLine(g.useTextSceneImage);
    w.line(p.textSceneImage);
    // "Startskript : " is 14 characters long, so the script is read from position 15.
    w.line(QLatin1String("Startskript : "), g.startScript);
    w.line(g.mainScript);
    w.line(g.anywhereRoom);
    // The reader keeps only the first character after "Screenchange : ", so only one digit of the
    // transition comes back.
    w.line(QLatin1String("Screenchange : "), QString::number(g.transition));
    w.line(QLatin1String("Checks : "), checksFlags(p));
    w.line(g.actionTextHeight);
    w.boolLine(g.customMenu);
    w.line(g.customMenuRoom);
    // The reader keeps at most three characters of the height and then only their digits. The room
    // is read from position 12, and the style from position 13 as a single character.
    w.line(QLatin1String("Taskheight : "), g.taskbarHeight);
    w.line(QLatin1String("Taskroom : "), g.taskbarRoom);
    w.line(QLatin1String("Taskpopup : "), QString::number(g.taskbarStyle));
    // The value looks like "10;hide;2": two flag characters, then hide or show, then the
    // right-click mode. The reader reads the first two characters directly and splits the same
    // text on ';' for fields 2 and 3.
    w.line(QLatin1String("Setup : "),
           flagToStr(p.silentDelete) + flagToStr(p.infoTextOn)
               + (g.taskbarHideWhenDown ? QLatin1String(";hide") : QLatin1String(";show")) + u';'
               + QString::number(p.rightClickMode));
    w.boolLine(p.mousecursor.usewheel);
    w.line(g.menuFade);
    w.line(g.textSceneFade);
    w.line(g.taskbarTransparency);
    // The reader skips this line, so the value is fixed.
    w.line("Targacolor : 0");
    // The prefixes are 14, 18, 12 and 15 characters long, which is why the reader uses positions
    // 15, 19, 13 and 16.
    w.line(QLatin1String("Bordercolor : "), colorText(g.menuBorderColor));
    w.line(QLatin1String("Backgroundcolor : "), colorText(g.menuBgColor));
    w.line(QLatin1String("Textcolor : "), colorText(g.menuTextColor));
    w.line(QLatin1String("Offtextcolor : "),
           colorText(g.offSpeechColor) + u';' + colorText(g.infoTextColor));
    // Style and border are stored one higher; the reader subtracts one again.
    w.line(g.textSceneStyle + 1);
    w.line(g.textSceneBorder + 1);
    w.line(colorValue(g.textSceneBorderColor));
    w.line(colorValue(g.textSceneAreaColor));
    w.line(colorValue(g.textSceneSelectedColor));
    w.line(colorValue(g.textSceneTextColor));
    w.boolLine(p.multipleChoiceFlag);
    w.boolLine(g.muteMusicDuringSpeech);
    w.boolLine(g.coinMenu);
    w.boolLine(g.coinPopup);
    w.line(g.coinMenuRoom);
    w.line(g.coinFade);
    w.line(g.coinMiddleTop);
    w.line(g.coinMiddleLeft);
    // Each preset is a head "dsp;n;name;type" followed by six lines of six values. The reader
    // takes the name and type from head fields 3 and 4.
    for (int n = 1; n <= kDspEffects; ++n) {
        const SoundPreset &d = p.dspeffects[n];
        w.line(QStringLiteral("dsp;%1;").arg(n) + d.name + u';' + QString::number(d.type));
        for (int row = 1; row <= 6; ++row) {
            QString values;
            for (int v = 1; v <= 6; ++v) {
                if (v > 1)
                    values += u';';
                values += QString::number(d.values[row][v]);
            }
            w.line(values);
        }
    }
    w.line(QLatin1String("Linktext : "), c.linkWord);
    w.line(QLatin1String("Givelink : "), c.giveWord);
    w.line(QLatin1String("Walktext : "), c.walkWord);
    w.line("Booleans :");
    // The name runs straight into its value, e.g. "Door-1" for true. The reader splits on the
    // final character.
    for (const BoolEntry &b : c.bools)
        w.line(b.name + boolToStr(b.initial));
    w.line("Commands :");
    // Rows with an empty command are left out. The reader numbers the rows it finds from 1, so
    // later rows move up.
    for (const VerbRow &v : c.verbs) {
        if (v.command.isEmpty())
            continue;
        w.line(v.command);
        w.line(v.displayed);
    }
    // The two trees and the four pools each run until the next block's header, which is why these
    // header texts are fixed.
    w.line("Mediapool :");
    for (const QString &l : treeToLines(p.mediaTree))
        w.line(l);
    w.line("Gamepool :");
    for (const QString &l : treeToLines(p.projectTree))
        w.line(l);
    w.line("Images :");
    writePool(w, p.imagePool);
    w.line("Sounds :");
    writePool(w, p.soundPool);
    w.line("Music :");
    writePool(w, p.musicPool);
    w.line("Movie :");
    writePool(w, p.videoPool);
}

// ---- Reader -----------------------------------------------------------------

namespace {

class Part1Reader
{
public:
    // Holds references into the project and the reader for one pass. run() reads part 1 strictly
    // in the order writePart1 writes it.
    Part1Reader(Project &p, PartReader &r, double version)
        : m_project(p)
        , m_game(p.gameSettings)
        , m_reader(r)
        , m_version(version)
    {
    }

    void run()
    {
        m_reader.skip(); // header, already evaluated
        m_reader.skip(); // empty line
        // Version thresholds mark the file version at which each line was introduced. Older files
        // lack those lines, and the matching members keep their current values.
        if (m_version >= 8)
            m_project.createPath = m_reader.next();
        readResolution();
        readFonts();
        readGameFontsAndIcon();
        readScriptAndTaskbar();
        readColorsAndTextScenes();
        if (m_version >= 24)
            readPresets();
        readCommands();
        readTrees();
        readPools();
    }

private:
    // The value behind a fixed prefix, taken from a 1-based position.
    QByteArrayView prefixed(int position) { return fromPosition(m_reader.nextRaw(), position); }
    QString prefixedText(int position) { return PartReader::text(prefixed(position)); }
    // maxChars cuts the text before parsing, e.g. "12" with maxChars 1 parses as 1.
    int prefixedInt(int position, int maxChars = -1)
    {
        QByteArrayView v = prefixed(position);
        if (maxChars > 0)
            v = v.first(qMin(v.size(), qsizetype(maxChars)));
        return m_reader.toInt(v);
    }
    TColor nextColor() { return TColor(m_reader.nextInt()); }
    // A track bar holds its position inside its range.
    int nextPosition(int max) { return qBound(0, m_reader.nextInt(), max); }

    void readResolution()
    {
        // A negative level means the number is not a known resolution, and the current resolution
        // is kept.
        const int number = prefixedInt(16, 3);
        const int level = resolutionLevelFromFileNumber(number);
        if (level >= 0)
            applyFileResolution(m_project, level);
    }

    void readFonts()
    {
        // Files before version 6 have no font lines.
        if (m_version < 6)
            return;
        int slot = 0;
        // A file with more than kFonts font lines before "GameFont" fails.
        while (!m_reader.peekStartsWith("GameFont")) {
            const QByteArrayView line = m_reader.nextRaw();
            if (++slot > kFonts)
                m_reader.fail(uiText(UiText::MoreThanFonts).arg(kFonts));
            const LineFields f(line);
            GameFont font;
            font.name = PartReader::text(f[1]);
            font.bold = m_reader.toBool(f[2]);
            font.italic = m_reader.toBool(f[3]);
            font.size = m_reader.toInt(f[4]);
            font.style = m_reader.toInt(f[5]);
            const int charset = f[6].isEmpty() ? 0 : m_reader.toInt(f[6]);
            // A charset that is missing, or outside the ten sets 0..9, becomes 0.
            font.charset = quint16(charset > 9 || charset < 0 ? 0 : charset);
            // Before version 13 shadow, fill and fading keep a new GameFont's values.
            if (m_version >= 13) {
                font.shadow = m_reader.toInt(f[7]);
                font.fill = m_reader.toInt(f[8]);
                font.fading = m_reader.toInt(f[9]);
            }
            font.spacing = f[10].isEmpty() ? 0 : m_reader.toInt(f[10]);
            m_project.fonts.fill(slot, font);
        }
    }

    void readGameFontsAndIcon()
    {
        m_project.gameFontNames[1] = prefixedText(12);
        m_project.gameFontNames[2] = prefixedText(13);
        // The lines for font 2 and font 3 both use the 12-character "GameFontN : " prefix. Fonts
        // 4..6 exist only from version 5 on.
        m_project.gameFontNames[3] = prefixedText(13);
        if (m_version >= 5) {
            for (int n = 4; n <= 6; ++n)
                m_project.gameFontNames[n] = prefixedText(13);
        }
        m_project.gameIconPath = prefixedText(12);
        if (m_version >= 7) {
            const LineFields f(m_reader.nextRaw());
            setLoadingImage(m_project, PartReader::text(f[1]));
            const QString settings = PartReader::text(f[2]);
            m_game.settingsImage = settings == u"-1" ? QString() : settings;
        }
        if (m_version >= 10) {
            m_game.useTextSceneImage = m_reader.nextBool();
            m_project.textSceneImage = m_reader.next();
        }
        // An icon that is no longer there cannot be built into the game.
        if (!m_project.gameIconPath.isEmpty() && !QFileInfo::exists(m_project.gameIconPath))
            m_project.gameIconPath.clear();
    }

    void readScriptAndTaskbar()
    {
        m_game.startScript = prefixedText(15);
        if (m_version >= 4) {
            m_game.mainScript = m_reader.next();
            m_game.anywhereRoom = m_reader.next();
        }
        m_game.transition = prefixedInt(16, 1);

        const QByteArrayView checks = prefixed(10);
        // A flags text shorter than pos leaves that flag unset, so older, shorter Checks lines
        // read the missing flags as unset.
        auto flag = [&](int pos) {
            return checks.size() >= pos && checks[pos - 1] == '1';
        };
        m_game.textToggle = flag(1);
        m_game.dragIcons = flag(2);
        m_game.actionText = flag(3);
        m_game.taskbar = flag(4);
        m_game.noAntialiasing = flag(5);
        m_game.taskbarAppearsFrom = flag(6) ? 1 : 0;
        m_game.groupIcons = flag(7);
        m_game.secureGameFiles = flag(8);
        applyAspect(m_project, flag(9));
        m_game.taskbarPopup = flag(10) ? 1 : 0;
        m_game.gamepad = flag(11);
        m_game.autorun = flag(12);

        if (m_version >= 11)
            m_game.actionTextHeight = m_reader.next();
        if (m_version >= 2) {
            m_game.customMenu = m_reader.nextBool();
            m_game.customMenuRoom = m_reader.next();
        }
        {
            const QByteArrayView height = prefixed(14);
            // At most the first three characters are kept, and only their digits survive, so
            // "48px" gives "48".
            m_game.taskbarHeight =
                digitsOnly(PartReader::text(height.first(qMin(height.size(), 3))));
        }
        m_game.taskbarRoom = prefixedText(12);
        m_game.taskbarStyle = prefixedInt(13, 1);

        const QByteArrayView setup = prefixed(9);
        setSilentDelete(m_project, setup.size() >= 1 && setup[0] == '1');
        setInfoTextOn(m_project, setup.size() >= 2 && setup[1] == '1');
        const LineFields sf(setup);
        m_game.taskbarHideWhenDown = sf[2] == "hide";
        // Any other value leaves rightClickMode as it was.
        if (sf[3] == "0" || sf[3] == "1" || sf[3] == "2")
            m_project.rightClickMode = sf[3][0] - '0';

        if (m_version >= 14) {
            m_project.mousecursor.usewheel = m_reader.nextBool();
            // Track-bar values are clamped, so 2500 becomes 2000 and -5 becomes 0.
            m_game.menuFade = nextPosition(2000);
            m_game.textSceneFade = nextPosition(2000);
            m_game.taskbarTransparency = nextPosition(100);
        }
    }

    void readColorsAndTextScenes()
    {
        m_reader.skip(); // "Targacolor : 0"
        m_game.menuBorderColor = TColor(prefixedInt(15));
        m_game.menuBgColor = TColor(prefixedInt(19));
        m_game.menuTextColor = TColor(prefixedInt(13));
        const LineFields off(prefixed(16));
        m_game.offSpeechColor = TColor(m_reader.toInt(off[1]));
        // Older files have no second field, which leaves infoTextColor unchanged.
        if (!off[2].isEmpty())
            m_game.infoTextColor = TColor(m_reader.toInt(off[2]));
        if (m_version >= 4.5) {
            // One is subtracted in 64 bits, so the smallest int does not wrap before saturatedInt.
            m_game.textSceneStyle = saturatedInt(qint64(m_reader.nextInt()) - 1);
            m_game.textSceneBorder = saturatedInt(qint64(m_reader.nextInt()) - 1);
            m_game.textSceneBorderColor = nextColor();
            m_game.textSceneAreaColor = nextColor();
            m_game.textSceneSelectedColor = nextColor();
        }
        if (m_version >= 15)
            m_game.textSceneTextColor = nextColor();
        if (m_version >= 4.5)
            setMultipleChoice(m_project, m_reader.nextBool());
        if (m_version >= 16)
            m_game.muteMusicDuringSpeech = m_reader.nextBool();
        if (m_version >= 17) {
            m_game.coinMenu = m_reader.nextBool();
            m_game.coinPopup = m_reader.nextBool();
            m_game.coinMenuRoom = m_reader.next();
            m_game.coinFade = nextPosition(2000);
            m_game.coinMiddleTop = m_reader.nextInt();
            m_game.coinMiddleLeft = m_reader.nextInt();
        }
    }

    // Exactly kDspEffects blocks of seven lines are read. Names are added to the sound effect
    // keyword list unsorted.
    void readPresets()
    {
        for (int n = 1; n <= kDspEffects; ++n) {
            SoundPreset &d = m_project.dspeffects[n];
            const LineFields head(m_reader.nextRaw());
            d.name = PartReader::text(head[3]);
            d.type = m_reader.toInt(head[4]);
            for (int row = 1; row <= 6; ++row) {
                const LineFields values(m_reader.nextRaw());
                for (int v = 1; v <= 6; ++v)
                    d.values[row][v] = m_reader.toInt(values[v]);
            }
            if (!d.name.isEmpty())
                m_project.keywordLists.add(KwSoundEffects, d.name);
        }
    }

    void readCommands()
    {
        CommandSettings &c = m_project.commandSettings;
        c.linkWord = prefixedText(12);
        c.giveWord = prefixedText(12);
        c.walkWord = prefixedText(12);
        m_reader.skip(); // "Booleans :"
        c.bools.clear();
        while (!m_reader.peekStartsWith("Commands :")) {
            const QString line = m_reader.next();
            // The name is followed directly by "0" or "-1".
            const bool initial = !line.endsWith(u'0');
            const QString name = line.left(line.size() - (initial ? 2 : 1));
            if (name.isEmpty())
                continue;
            insertBool(c, BoolEntry { name, initial });
            m_project.keywordLists.add(KwBools, name);
        }
        m_project.keywordLists.sort(KwBools);
        m_reader.skip(); // "Commands :"
        int row = 0;
        while (!m_reader.peekStartsWith("Mediapool :")) {
            const QString command = m_reader.next();
            const QString displayed = m_reader.next();
            // Each verb takes two lines, and more than kVerbRows pairs fail. Rows beyond those
            // read are not cleared.
            if (++row > kVerbRows)
                m_reader.fail(uiText(UiText::MoreThanVerbs).arg(kVerbRows));
            c.verbs[row] = VerbRow { command, displayed };
            m_project.keywordLists.add(KwVerbs, command);
            m_project.keywordLists.add(KwEvents, command);
        }
        m_project.keywordLists.sort(KwVerbs);
        m_project.keywordLists.sort(KwEvents);
        m_reader.skip(); // "Mediapool :"
    }

    // The lines of one tree run up to the line that starts the next block.
    void readTree(Tree &tree, const char *endPrefix, UiText firstRootText, int roots)
    {
        QStringList lines;
        // result.line counts from 1 inside the block, so firstLine + result.line - 1 is the file
        // line that an error reports.
        const int firstLine = m_reader.lineNo() + 1;
        while (!m_reader.peekStartsWith(endPrefix))
            lines << m_reader.next();
        const TreeReadResult result = treeFromLines(lines, tree);
        if (!result) {
            throw ProjectFileError { m_reader.part(), firstLine + result.line - 1, result.error };
        }
        // The roots are the fixed categories, whatever the file calls them.
        while (tree.rootCount() < roots)
            tree.addRoot(QString(), TreeImage::folder);
        for (int i = 0; i < roots; ++i)
            tree.root(i)->text = uiText(uiTextAfter(firstRootText, i));
        m_reader.skip(); // the end prefix
    }

    void readTrees()
    {
        // Files before the video pool had three media roots; the video root
        // sorts last among them.
        readTree(m_project.mediaTree, "Gamepool :", UiText::Images, m_version >= 3 ? 4 : 3);
        if (m_version < 3) {
            m_project.mediaTree.addRoot(uiText(UiText::Video), TreeImage::folder);
        }
        // The project tree always gets five roots, whose captions follow on from Character.
        readTree(m_project.projectTree, "Images :", UiText::Character, 5);
        // The trees show their nodes in caption order at every level.
        sortTreeByText(m_project.mediaTree);
        sortTreeByText(m_project.projectTree);
    }

    // Pairs of name and path up to the line that opens the next pool, or to
    // the end of the part (where a name without its path is dropped).
    void readPool(MediaPool &pool, const char *endPrefix, int keywordList, bool videos = false)
    {
        int slot = 0;
        for (;;) {
            // The last pool has no end prefix and runs to the end of the part. There a name
            // without a following path is dropped.
            if (endPrefix ? m_reader.peekStartsWith(endPrefix) : m_reader.atEnd())
                break;
            const QString name = m_reader.next();
            if (!endPrefix && m_reader.atEnd())
                break;
            const QString path = m_reader.next();
            // A name is stored even when it is empty, so its slot stays in place, but only
            // non-empty names reach a keyword list.
            if (++slot > kMediaEntries)
                m_reader.fail(uiText(UiText::MoreThanEntriesInOneMedia).arg(kMediaEntries));
            if (MediaEntry *e = pool.fill(slot, name))
                e->folder = path;
            if (name.isEmpty())
                continue;
            if (videos) {
                // A path ending in "swf", in any ASCII case, puts the video in the flash video
                // list.
                m_project.keywordLists.add(
                    asciiEndsWithCI(path, QStringLiteral("swf")) ? KwFlashVideos : KwVideos, name);
            } else if (keywordList) {
                m_project.keywordLists.add(keywordList, name);
            }
        }
        if (endPrefix)
            m_reader.skip();
    }

    void readPools()
    {
        // Image names go to no keyword list.
        readPool(m_project.imagePool, "Sounds :", 0);
        readPool(m_project.soundPool, "Music :", KwSounds);
        m_project.keywordLists.sort(KwSounds);
        if (m_version >= 3) {
            readPool(m_project.musicPool, "Movie :", KwMusic);
            m_project.keywordLists.sort(KwMusic);
            // Only files from version 3 have a video pool; older files end with the music pool.
            readPool(m_project.videoPool, nullptr, 0, true);
        } else {
            readPool(m_project.musicPool, nullptr, 0);
        }
    }

    Project &m_project;
    GameSettings &m_game;
    PartReader &m_reader;
    double m_version;
};

} // namespace

void readPart1(Project &project, PartReader &reader, double version)
{
    // The reader lives only for this call and leaves the part reader positioned after the last
    // pool.
    Part1Reader(project, reader, version).run();
}

} // namespace bramblet
