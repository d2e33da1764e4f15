/*
 * Supplies the script editor's insert menus as fixed tables of caption, template text and caret
 * offset, and places a chosen template or block into a copy of the script's lines. Each insertion
 * answers a ScriptInsertion holding the new lines, the 0-based caret line and the caret column
 * counted from 1. Lines that hold only blanks are replaced, and other lines are pushed down. It
 * also builds starter skeleton scripts for characters, items, objects, rooms and text scenes, and
 * reads from a script key the character or item name a skeleton needs.
 */
#include "scripttemplates.h"

#include "model/data/project.h"
#include "model/script/scriptkeys.h"

#include <algorithm>

namespace bramblet {

namespace {

// The insert menu: caption, template and caret offset of every item. The
// templates are inserted exactly as they stand, including the two blanks
// some have before "(" and the fixed first parameters of the effects.
constexpr CommandTemplate kEventItems[] = {
    { "On (click)", "on (click)", 0 },
    { "On (command)", "on ()", 1 },
    { "On (cantall)", "on (cantall)", 0 },
    { "On (givelink)", "on (givelink)", 0 },
    { "On (link)", "on (link)", 0 },
    { "On (mouse)", "on (mouse)", 0 },
    { "On (doubleclick)", "on (doubleclick)", 0 },
    { "On (enter)", "on (enter)", 0 },
    { "On (exit)", "on (exit)", 0 },
    { "On (loop1)", "on (loop1)", 0 },
    { "On (loop2)", "on (loop2)", 0 },
    { "On (mouseout)", "on (mouseout)", 0 },
    { "On (release)", "on (release)", 0 },
    { "On (rightclick)", "on (rightclick)", 0 },
};
// The third field counts characters back from the end of the template to the caret. For "if_num (
// ; )" it is 4, which leaves the caret right after "(" in front of " ; )"; 1 puts it between "("
// and ")".
constexpr CommandTemplate kConditionItems[] = {
    { "if_bool (bool ; true/false)", "if_bool ( ; )", 4 },
    { "if_focus (character)", "if_focus ()", 1 },
    { "if_givelink (itemname)", "if_givelink ()", 1 },
    { "if_hasitem (character ; item)", "if_hasitem ( ; )", 4 },
    { "if_link (linkname)", "if_link ()", 1 },
    { "if_obj (instance ; state)", "if_obj ( ; )", 4 },
    { "if_charin (character ; room)", "if_charin ( ; )", 4 },
    { "if_command (command)", "if_command ()", 1 },
    { "if_ischar (character)", "if_ischar ()", 1 },
    { "if_item (item ; state)", "if_item ( ; )", 4 },
    { "if_keydown (key)", "if_keydown ()", 1 },
    { "if_keypressed (key)", "if_keypressed ()", 1 },
    { "if_mousewheel (up /down)", "if_mousewheel ()", 1 },
    { "if_num (name ; number)", "if_num ( ; )", 4 },
    { "if_room (room)", "if_room ()", 1 },
    { "if_string (name ; text)", "if_string ( ; )", 4 },
    { "if_textscene (textscene ; level ; row ; true/false)", "if_textscene ( ; ; ; )", 8 },
    { "if_touch (true / false)", "if_touch ()", 1 },
    { "if_paddown (D-Pad / Button ; 1-2)", "if_paddown ()", 1 },
    { "if_padpressed (D-Pad / Button ; 1-2)", "if_padpressed ()", 1 },
};
// "set_rect_walkmap ( ; ; ; ; ; )" ends in 13 characters counted from "(", so an offset of 12
// again places the caret just after "(".
constexpr CommandTemplate kSetItems[] = {
    { "command ( )", "command ()", 1 },
    { "setfocus (character)", "setfocus ()", 1 },
    { "setfont (1-99)", "setfont ()", 1 },
    { "setbool (bool ; true/false)", "setbool ( ; )", 4 },
    { "infotextcolor (R ; G ; B)", "infotextcolor ( ; ; )", 6 },
    { "instmouse (icon)", "instmouse ()", 1 },
    { "loadnum (name)", "loadnum ()", 1 },
    { "loadstring (name)", "loadstring ()", 1 },
    { "offtextcolor (R ; G ; B)", "offtextcolor ( ; ; )", 6 },
    { "randomnum (name ; limit)", "randomnum ( ; )", 4 },
    { "savenum (name)", "savenum ()", 1 },
    { "savestring (name)", "savestring ()", 1 },
    { "setnum (name ; number)", "setnum ( ; )", 4 },
    { "setstring (name ; text)", "setstring ( ; )", 4 },
    { "settransparency (0-100)", "settransparency ()", 1 },
    { "setscreenchange (style)", "setscreenchange ()", 1 },
    { "setwalkmap (room ; x ; y ; true/false)", "setwalkmap ( ; ; ; )", 8 },
    { "set_rect_walkmap (room ; x1 ; y1 ; x2 ; y2 ; true/false)", "set_rect_walkmap ( ; ; ; ; ; )",
      12 },
    { "arcsin (num)", "arcsin ()", 1 },
    { "sqrt (num)", "sqrt ()", 1 },
    { "downloadstring (URL ; Name)", "downloadstring  ( ; )", 4 },
};
// An offset of 0, as for "stopmusic ()", leaves the caret after the closing parenthesis, at the
// line's size plus one.
constexpr CommandTemplate kSoundVideoItems[] = {
    { "musicvolume (0-100)", "musicvolume ()", 1 },
    { "playsound (sound ; vol)", "playsound ()", 1 },
    { "playmusic (music)", "playmusic ()", 1 },
    { "stopsound (sound)", "stopsound ()", 1 },
    { "stopmusic ()", "stopmusic ()", 0 },
    { "fadespeed (1-15)", "fadespeed ()", 1 },
    { "loopsound (sound ; vol)", "loopsound ()", 1 },
    { "loopstop (sound)", "loopstop ()", 1 },
    { "playvideo (video ; true/false)", "playvideo ( ; )", 4 },
    { "soundvolume (0-100)", "soundvolume ()", 1 },
    { "speechvolume (0-100)", "speechvolume ()", 1 },
    { "stopvideo ()", "stopvideo ()", 0 },
    { "setdsp (effectname)", "setdsp ()", 1 },
    { "extractsound (soundname)", "extractsound ()", 1 },
    { "playanimation (name ; fps ; x ; y ; width ; height)", "playanimation ()", 1 },
    { "stopanimation ()", "stopanimation ()", 0 },
};
// For "group ( ; ; )" an offset of 6 places the caret after "(", in front of the seven-character
// tail's " ; ; )".
constexpr CommandTemplate kObjectItems[] = {
    { "setobj (instance ; state1 ; <state2> ..ect)", "setobj ( ; )", 4 },
    { "group (name ; object1 ; object2 ... object20)", "group ( ; ; )", 6 },
    { "instobj (instance ; state ; <state2> ..ect)", "instobj ( ; )", 4 },
    { "moveobj (instance ; x ; y ; speed)", "moveobj ( ; ; ; )", 8 },
    { "setobjlight (instance ; R ; G ; B)", "setobjlight ( ; ; ; )", 8 },
    { "setobjalpha (instance ; 0-255)", "setobjalpha ()", 1 },
    { "transformobj (instance ; type ; values)", "transformobj  ( ; ; )", 6 },
};
// Single-parameter templates such as "loadroom ()" use 1, which puts the caret between the
// parentheses.
constexpr CommandTemplate kRoomItems[] = {
    { "jiggle (seconds)", "jiggle ()", 1 },
    { "loadroom (Room)", "loadroom ()", 1 },
    { "return ()", "return ()", 0 },
    { "setpos (Room ; x ; y ; true/false)", "setpos ( ; ; )", 6 },
    { "subroom (Room)", "subroom ()", 1 },
    { "unloadsub (Room)", "unloadsub ()", 1 },
    { "unloadroom ()", "unloadroom ()", 0 },
    { "scrollspeed (1-20)", "scrollspeed ()", 1 },
    { "setlight (Room ; R ; G ; B)", "setlight ( ; ; ; )", 8 },
};
// The captions name the parameters, including optional ones in angle brackets; the templates leave
// the slots empty between " ; " separators.
constexpr CommandTemplate kCharacterItems[] = {
    { "beamto (character ; room ; x ; y ; <blick>)", "beamto ( ; ; ; )", 8 },
    { "follow (character1 ; character2 ; <dontwait>)", "follow ( ; )", 4 },
    { "lookto (character1 ; 1-4 / character2)", "lookto ( ; )", 4 },
    { "offspeech (x ; y ; text ; <sample> ; <dontwait>)", "offspeech ( ; ; )", 6 },
    { "pickup (character)", "pickup ()", 1 },
    { "setchar (character ; action1 ; <action2> .. ect)", "setchar ( ; )", 4 },
    { "speech (character ; text ; <sample> ; <dontwait>)", "speech ( ; )", 4 },
    { "walkto (character ; x ; y ; <view> ; <dontwait>)", "walkto ( ; ; )", 6 },
    { "charzoom (character ; size in % ; fade)", "charzoom ( ; )", 4 },
    { "linkchar (character ; object)", "linkchar ( ; )", 4 },
    { "offalign (left / center / right)", "offalign ()", 1 },
    { "runspeed (speed in %)", "runspeed ()", 1 },
    { "runto (character ; x ; y ; <view> ; <dontwait>)", "runto ( ; ; )", 6 },
    { "setcharalpha (character ; alpha)", "setcharalpha ()", 1 },
    { "setcharlight (character ; R ; G ; B)", "setcharlight ( ; ; ; )", 8 },
    { "setwalksound (character ; soundname)", "setwalksound ( ; )", 4 },
    { "stepto (character ; left/right/up/down)", "stepto ( ; )", 4 },
    { "switchchar (character1 ; character2)", "switchchar ( ; )", 4 },
    { "stopzooming (character ; true/false) ", "stopzooming ( ; )", 4 },
    { "unlinkchar (character)", "unlinkchar ()", 1 },
    { "loadchar (character)", "loadchar ()", 1 },
};
// "givelink ()" takes no parameter, so its offset of 0 puts the caret at the end of the line.
constexpr CommandTemplate kItemItems[] = {
    { "additem (character ; item)", "additem ( ; )", 4 },
    { "delitem (character ; item)", "delitem ( ; )", 4 },
    { "givelink ()", "givelink ()", 0 },
    { "inv_up (count)", "inv_up ()", 1 },
    { "inv_down (count)", "inv_down ()", 1 },
    { "link (linkname)", "link ()", 1 },
    { "exchange (character1 ; character2)", "exchange ( ; )", 4 },
    { "setitem (item ; state)", "setitem ( ; )", 4 },
    { "showinventory (1-5)", "showinventory ()", 1 },
};
// For effects with a fixed first parameter, the offset counts past it: "starteffect (fog ; )" with
// 1 puts the caret before ")", just after "fog ; ".
constexpr CommandTemplate kEffectItems[] = {
    { "enablefxshape (true / false)", "enablefxshape ()", 1 },
    { "stopeffect (effect / all)", "stopeffect ()", 1 },
    { "starteffect (mirror)", "starteffect (mirror)", 0 },
    { "starteffect (flip)", "starteffect (flip)", 0 },
    { "starteffect (slowmotion ; 50 - 99 ; fade)", "starteffect (slowmotion ; )", 1 },
    { "starteffect (blur)", "starteffect (blur)", 0 },
    { "starteffect (scanlines ; 1-99 ; fade)", "starteffect (scanlines ; )", 1 },
    { "starteffect (fog ; 1-99 ; fade)", "starteffect (fog ; )", 1 },
    { "starteffect (noise ; 1-99 ; fade)", "starteffect (noise ; )", 1 },
    { "starteffect (colornoise ; 1-99 ; fade)", "starteffect (colornoise ; )", 1 },
    { "starteffect (monitor ; 1-99)", "starteffect (monitor ; )", 1 },
    { "starteffect (pixelate ; 1-3)", "starteffect (pixelate ; )", 1 },
    { "starteffect (bloom ; 1-50 ; fade)", "starteffect (bloom ; )", 1 },
    { "starteffect (emboss)", "starteffect (emboss)", 0 },
    { "starteffect (whoosh ; 1-50 ; fade)", "starteffect (whoosh ; )", 1 },
    { "starteffect (super8)", "starteffect (super8)", 0 },
    { "starteffect (warpspeed ; 1-100)", "starteffect (warpspeed ; )", 1 },
    { "starteffect (negative)", "starteffect (negative)", 0 },
    { "starteffect (bright)", "starteffect (bright)", 0 },
    { "starteffect (hell)", "starteffect (hell)", 0 },
    { "starteffect (heat ; fade)", "starteffect (heat)", 0 },
    { "starteffect (motionblur ; 1-50)", "starteffect (motionblur ; )", 1 },
    { "starteffect (drugged ; 10-500)", "starteffect (drugged ; )", 1 },
    { "starteffect (underwater)", "starteffect (underwater)", 0 },
    { "starteffect (classicdark)", "starteffect (classicdark)", 1 },
    { "starteffect (whiteflash ; in (ms) ; out (ms))", "starteffect (whiteflash ; ; )", 4 },
    { "starteffect (zoom ; x ; y ; % ; fade)", "starteffect (zoom ; ; ; )", 5 },
    { "starteffect (lightning ; 1-10 ;x1;y1;x2;y2; R;G;B; spikes 1-20 ; height ; delay)",
      "starteffect (lightning ; )", 1 },
};
// For "textout ( ; ; ; )" an offset of 8 counts back over " ; ; ; )" and puts the caret after "(".
constexpr CommandTemplate kTextItems[] = {
    { "bindtext (1-1000 ; bind to)", "bindtext ( ; )", 4 },
    { "entertext (string ; x ; y ; <font>; <maxletters> ; <red> ; <green> ; <blue>)",
      "entertext ( ; ; )", 6 },
    { "hidealltext ()", "hidealltext ()", 0 },
    { "movetext (1-1000 ; x ; y ; speed)", "movetext ( ; ; ; )", 8 },
    { "showalltext ()", "showalltext ()", 0 },
    { "textout (1-1000 ; Text; x ; y ; <font> ; <red> ; <green> ; <blue>)", "textout ( ; ; ; )",
      8 },
    { "texthide (1-1000)", "texthide ()", 1 },
    { "textalign (1-1000 ; left / center / right)", "textalign ( ; )", 4 },
};
// Commands without parameters, such as "break ()" and "endscene ()", use 0 and leave the caret
// after the line.
constexpr CommandTemplate kSceneGameItems[] = {
    { "break ()", "break ()", 0 },
    { "cutscene (name)", "cutscene ()", 1 },
    { "showinfo (text ; true/false)", "showinfo ( ; )", 4 },
    { "wait (seconds)", "wait ()", 1 },
    { "activate (textscene ; level ; row)", "activate ( ; ; )", 6 },
    { "deactivate (textscene ; level ; row)", "deactivate ( ; ; )", 6 },
    { "enablemenu (true /false)", "enablemenu ()", 1 },
    { "enablemouse (true/false)", "enablemouse ()", 1 },
    { "endscene ()", "endscene ()", 0 },
    { "function (skriptname ; loopcount)", "function ( ; )", 4 },
    { "gotolevel (level)", "gotolevel ()", 1 },
    { "minicut ()", "minicut ()", 0 },
    { "popupcoin ()", "popupcoin ()", 0 },
    { "popupmenu ()", "popupmenu ()", 0 },
    { "rightclickstyle ()", "rightclickstyle ()", 1 },
    { "setlanguage (origin / name)", "setlanguage ()", 1 },
    { "showmouse (true/false)", "showmouse ()", 1 },
    { "stopfunction (scriptname)", "stopfunction ()", 1 },
    { "stopskip ()", "stopskip ()", 0 },
    { "taskbar (true /false)", "taskbar ()", 1 },
    { "textscene (name; optional : X ; Y ; Width)", "textscene ()", 1 },
    { "textscenestyle (useitem / usetext)", "textscenestyle ()", 1 },
    { "timer (seconds)", "timer ()", 1 },
    { "autotaskbar (true / false)", "autotaskbar ()", 1 },
    { "popuptaskbar ()", "popuptaskbar ()", 0 },
};
// Same layout as the other tables: the caption, the template inserted as written, and the caret
// offset from the end.
constexpr CommandTemplate kSaveLoadItems[] = {
    { "loadgame (slot)", "loadgame ()", 1 },
    { "quit ()", "quit ()", 0 },
    { "restart ()", "restart ()", 0 },
    { "savegame (slot)", "savegame ()", 1 },
    { "textenabled (true/false)", "textenabled ()", 1 },
    { "textspeed (slow/normal/fast)", "textspeed ()", 1 },
};
// "setparticles ( ; ; ; ; ; )" has six slots, and its offset of 12 puts the caret after "(".
constexpr CommandTemplate kParticleItems[] = {
    { "setparticles (object ; speed ; amount ; direction ; rotate ; var)",
      "setparticles ( ; ; ; ; ; )", 12 },
    { "particleview (1-4)", "particleview ()", 1 },
    { "startparticles ()", "startparticles ()", 0 },
    { "stopparticles ()", "stopparticles ()", 0 },
};

// templateMenus hands these menus out in this order. Each pairs an identifier, a UiText entry
// (left empty for some menus), a caption and its item table.
constexpr TemplateMenu kMenus[] = {
    { "OnIf1", {}, "On", kEventItems },
    { "If1", {}, "If", kConditionItems },
    { "Set1", UiText::Set, "Set", kSetItems },
    { "Aktion1", {}, "Sound / Video", kSoundVideoItems },
    { "Objekt2", UiText::Object, "Object", kObjectItems },
    { "Modiect1", UiText::Room, "Room", kRoomItems },
    { "Character1", UiText::Character_31, "Character", kCharacterItems },
    { "Gegenstand1", UiText::Item, "Item", kItemItems },
    { "FX1", {}, "Special FX", kEffectItems },
    { "ext1", {}, "Text", kTextItems },
    { "SceneGame1", {}, "Scene / Game", kSceneGameItems },
    { "SaveLoadMenu1", {}, "Save/Load Menu", kSaveLoadItems },
    { "Particle1", {}, "Particle", kParticleItems },
};

// Only spaces count as blank. An empty line or a line of spaces answers false, while a tab answers
// true.
bool holdsText(const QString &line)
{
    for (QChar c : line) {
        if (c != u' ')
            return true;
    }
    return false;
}

int clampLine(const QStringList &lines, int line)
{
    // Keeps the line in 0..size. The value size stands for the position after the last line, where
    // an insertion appends.
    return std::clamp(line, 0, int(lines.size()));
}

} // namespace

std::span<const TemplateMenu> templateMenus()
{
    return kMenus;
}

// Example: caretColumn 3 with "wait ()" and offset 1 builds "  wait ()", nine characters long, and
// puts the caret at column 9, between the parentheses.
ScriptInsertion insertTemplate(const QStringList &lines, int caretLine, int caretColumn,
                               const QString &templateText, int caretOffset)
{
    ScriptInsertion r { lines, clampLine(lines, caretLine), 1 };
    // Column c indents by c-1 spaces, so column 1 or less gives no indent.
    const QString line = QString(std::max(0, caretColumn - 1), u' ') + templateText;
    // A line with text is pushed down below the template, a blank line is replaced, and past the
    // end the template is appended. In each case the caret stays on caretLine, which is now the
    // template's line.
    if (r.caretLine < r.lines.size() && holdsText(r.lines[r.caretLine]))
        r.lines.insert(r.caretLine, line);
    else if (r.caretLine < r.lines.size())
        r.lines[r.caretLine] = line;
    else
        r.lines.append(line);
    // Columns count from 1, so offset 0 places the caret after the last character.
    r.caretColumn = int(line.size()) - caretOffset + 1;
    return r;
}

ScriptInsertion insertLinesAbove(const QStringList &lines, int caretLine,
                                 const QStringList &inserted)
{
    ScriptInsertion r { lines, clampLine(lines, caretLine), 1 };
    for (qsizetype i = 0; i < inserted.size(); ++i)
        r.lines.insert(r.caretLine + i, inserted[i]);
    if (!inserted.isEmpty()) {
        r.caretLine += int(inserted.size()) - 1;
        r.caretColumn = int(inserted.last().size()) + 1;
    }
    return r;
}

ScriptInsertion insertBlock(const QStringList &lines, int caretLine, int caretColumn)
{
    // Unlike insertTemplate, the indent here is caretColumn spaces wide, not caretColumn-1.
    const QString indent(std::max(0, caretColumn), u' ');
    ScriptInsertion r =
        insertLinesAbove(lines, caretLine, { indent + u'{', indent, indent + u'}' });
    r.caretLine -= 1;
    r.caretColumn = std::max(0, caretColumn) + 1;
    return r;
}

// Builds handlers for mouse, click, givelink and cantall, with the character's name placed into
// the follow, additem, lookto and second pickup lines.
QStringList characterSkeleton(const QString &character)
{
    return { QStringLiteral("on (mouse)"),
             QStringLiteral(" showinfo ( ; )"),
             QString(),
             QStringLiteral("on (click)"),
             QStringLiteral(" follow (self ; ") + character + u')',
             QString(),
             QStringLiteral("on (givelink)"),
             QStringLiteral(" {"),
             QStringLiteral(" delitem (self ; givelink)"),
             QStringLiteral(" additem (") + character + QStringLiteral(" ; givelink)"),
             QStringLiteral(" lookto (") + character + QStringLiteral(" ; self)"),
             QStringLiteral(" playsound ( )"),
             QStringLiteral(" pickup (self)"),
             QStringLiteral(" pickup (") + character + u')',
             QStringLiteral(" }"),
             QString(),
             QStringLiteral("on (cantall)"),
             QStringLiteral(" {"),
             QString(),
             QStringLiteral(" }") };
}

// The item's name goes only into the link line; the other lines are fixed.
QStringList itemSkeleton(const QString &item)
{
    return { QStringLiteral("on (mouse)"),
             QStringLiteral(" showinfo ( ; )"),
             QString(),
             QStringLiteral("on (pickup)"),
             QStringLiteral(" break()"),
             QString(),
             QStringLiteral("on (use)"),
             QStringLiteral(" link (") + item + u')',
             QString(),
             QStringLiteral("on (give)"),
             QStringLiteral(" givelink()") };
}

// A fixed five-line mouse and click skeleton that needs no name.
QStringList objectSkeleton()
{
    return { QStringLiteral("on (mouse)"), QStringLiteral(" showinfo ( ; )"), QString(),
             QStringLiteral("on (click)"), QStringLiteral(" walkto ( ; ; ; )") };
}

// Each of the four events gets "on (...)", an empty braced block and a blank line after it: 20
// lines that end in a blank line.
QStringList roomSkeleton()
{
    QStringList lines;
    for (const char *event : { "enter", "loop1", "loop2", "exit" }) {
        lines << QStringLiteral("on (%1)").arg(QLatin1String(event)) << QStringLiteral(" {")
              << QString() << QStringLiteral(" }") << QString();
    }
    return lines;
}

// Example: rows 2 gives 11 lines, each row block "  {", "  ", "  }" under " row (n ; ; true)".
// With rows 0 or less, only "level ( )", " {" and " }" remain.
QStringList textSceneSkeleton(int rows)
{
    QStringList lines { QStringLiteral("level ( )"), QStringLiteral(" {") };
    for (int r = 1; r <= rows; ++r) {
        lines << QStringLiteral(" row (%1 ; ; true)").arg(r) << QStringLiteral("  {")
              << QStringLiteral("  ") << QStringLiteral("  }");
    }
    lines << QStringLiteral(" }");
    return lines;
}

// Answers the roomChars key at the key's slot for a placed-character key, and an empty string for
// any other key or one that does not parse.
QString skeletonCharacterName(const Project &project, const QString &scriptKey)
{
    const std::optional<ScriptKey> key = ScriptKey::parse(scriptKey);
    if (!key || key->kind != ScriptKey::PlacedCharacter)
        return {};
    return project.roomChars.key(key->slot);
}

// Answers the key's name only for an item key that findFirst finds in the items table; otherwise
// it answers an empty string.
QString skeletonItemName(const Project &project, const QString &scriptKey)
{
    const std::optional<ScriptKey> key = ScriptKey::parse(scriptKey);
    if (!key || key->kind != ScriptKey::Item || project.items.findFirst(key->name) == 0)
        return {};
    return key->name;
}

} // namespace bramblet
