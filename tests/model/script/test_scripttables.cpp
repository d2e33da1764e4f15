/*
 * Pins the parameter hint rules and the insert menu templates to tables written out in this file.
 * kHintRows mirrors each ParameterHintRule, with its ui text pointer reduced to the UiText number.
 * kMenus mirrors each TemplateMenu together with its entries. The two tests walk the live tables
 * and the expected ones in step, index by index, so a changed value, a lost or added row, or a new
 * order fails at the first place that differs, and the scoped trace names it. These rows are plain
 * data; how the analyser chooses among them is exercised by the context tests, e.g. setchar's
 * fourth parameter and speech's third.
 */
#include "model/script/scriptcontext.h"
#include "model/script/scripttemplates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace bramblet;

// The hint rules and the insert menu compared whole with tables written
// out by hand, row by row, so that a changed, lost or reordered row shows.

namespace {

// One expected hint rule. Its fields match ParameterHintRule, except that the ui text is held as
// its number rather than as a pointer.
struct HintRow
{
    // This is the 1-based parameter the row covers. The rows run in rising position from 1 to 8,
    // and because the test compares by index, moving a row to another place fails even if its
    // content is unchanged.
    int position;
    // Set on three position-2 rows only: setchar; setobj instobj setitem; and group. The context
    // tests show setchar's fourth parameter receiving this row's " (1-20) (Extraname)" hint, so a
    // flagged row also serves the positions after its own.
    bool orHigher;
    // The command names the row applies to, separated by single blanks. They are compared as one
    // whole string, so a changed blank or a reordered name fails just as a missing command does.
    // One command can appear at several positions, e.g. playanimation at positions 1 through 7.
    const char *words;
    // The number of the UiText value, or 0 when the rule's text pointer is null. The same number
    // recurs across many rows and positions, so it identifies a text, not a row.
    int uiText;
    // The literal part of the hint, held as "" when there is none. When both parts are set, the
    // analyser joins them with the ui text first: speech at position 3 yields the sound file text
    // followed by " or \"dontwait\"". A row with number 0 relies entirely on this text.
    const char *fixed;
    // The keyword list index, or 0 for none. Each row stays within the 0..20 range that the other
    // rule test also checks.
    int list;
    // Set on four rows: offtextcolor and infotextcolor at 1, the three light commands at 2,
    // textout and entertext at 6, and starteffect at 7. The context tests ask for the picker at
    // exactly these places and nowhere else.
    bool colourPicker;
};

// Position, words, text number and fixed text, list, colour picker.
const HintRow kHintRows[] = {
    { 1, false, "if_paddown if_padpressed", 0, "(UP / DOWN / LEFT / RIGHT / button0-11)", 0,
      false },
    { 1, false, "rightclickstyle", 0, "(classic / intelligent / nothing)", 0, false },
    { 1, false, "runspeed", 557, " 10% - 300%", 0, false },
    { 1, false, "if_command command", 489, "", 2, false },
    { 1, false, "particleview", 0, "(1-4)", 18, false },
    { 1, false, "if_link link", 490, "", 0, false },
    { 1, false, "instmouse", 53, " (1-8)", 0, false },
    { 1, false, "group", 492, "", 0, false },
    { 1, false, "playanimation", 0, "Filename Prefix", 0, false },
    { 1, false, "scrollspeed", 0, "(1-20) 4 = Default", 0, false },
    { 1, false, "starteffect stopeffect", 494, "", 4, false },
    { 1, false, "setdsp", 624, "", 19, false },
    { 1, false, "inv_up inv_down", 497, "", 0, false },
    { 1, false, "showinventory", 0, "Inventory (1-5)", 0, false },
    { 1, false, "setlanguage", 454, "", 5, false },
    { 1, false, "loadgame savegame", 499, "", 0, false },
    { 1, false, "textspeed", 500, "", 0, false },
    { 1, false, "textalign textout texthide bindtext movetext", 502, "", 0, false },
    { 1, false, "startparticles stopparticles", 0, "fast (Optional)", 0, false },
    { 1, false, "jiggle wait timer moviewait", 509, "", 0, false },
    { 1, false, "fadespeed", 510, "", 0, false },
    { 1, false, "settransparency", 435, "(0-100)", 0, false },
    { 1, false, "offtextcolor infotextcolor", 511, "", 0, true },
    { 1, false, "setfont", 409, "(1-99)", 0, false },
    { 1, false, "setscreenchange", 285, "", 1, false },
    { 1, false, "on", 512, "", 6, false },
    { 1, false,
      "enablefxshape showmouse enablemouse if_touch autotaskbar taskbar realtime textenabled "
      "enablemenu",
      0, "true / false", 0, false },
    { 1, false, "offspeech", 0, "X (walkmap)", 0, false },
    { 1, false, "setbool if_bool", 518, "", 7, false },
    { 1, false,
      "setstring if_string savestring loadstring entertext setnum if_num randomnum savenum loadnum "
      "sqrt arcsin",
      520, "", 20, false },
    { 1, false, "if_mousewheel", 0, "UP or DOWN", 0, false },
    { 1, false, "if_keydown if_keypressed", 521, "", 0, false },
    { 1, false, "row level gotolevel", 0, "Level 1-9", 0, false },
    { 1, false, "musicvolume speechvolume soundvolume", 523, "", 0, false },
    { 1, false, "playmusic", 27, "", 8, false },
    { 1, false, "playsound loopsound loopstop", 26, "", 9, false },
    { 1, false, "playswf", 28, "", 10, false },
    { 1, false, "playvideo", 28, "", 11, false },
    { 1, false, "if_givelink if_item setitem", 32, "", 12, false },
    { 1, false, "if_textscene cutscene stopfunction function textscene activate deactivate", 33, "",
      13, false },
    { 1, false,
      "if_focus if_charin if_ischar if_hasitem setfocus walkto setwalksound stepto follow beamto "
      "lookto setchar switchchar speech additem delitem pickup setcharlight charzoom stopzooming "
      "exchange loadchar linkchar unlinkchar runto setcharalpha",
      31, "", 14, false },
    { 1, false, "if_room setwalkmap set_rect_walkmap loadroom subroom setlight setpos unloadsub",
      29, "", 15, false },
    { 1, false,
      "if_obj if_xobj if_yobj setobj instobj moveobj setobjlight setobjalpha transformobj", 30, "",
      16, false },
    { 1, false, "setparticles", 30, "", 0, false },
    { 1, false, "minicut", 0, "(Optional : donthide)", 0, false },
    { 1, false, "showinfo", 503, "", 0, false },
    { 2, false, "transformobj", 0, "rotate, scale, skew", 0, false },
    { 2, false, "if_paddown if_padpressed", 0, "(Gamepad 1 / 2)", 0, false },
    { 2, false, "linkchar", 30, "", 16, false },
    { 2, false, "loadgame", 33, "", 13, false },
    { 2, false, "jiggle", 551, "", 0, false },
    { 2, false, "playmusic", 0, "noloop (optional) / mod position", 0, false },
    { 2, false, "setobjalpha setcharalpha", 0, "0-255", 0, false },
    { 2, false, "playanimation", 0, "FPS 1-50", 0, false },
    { 2, false, "randomnum", 491, "", 0, false },
    { 2, false, "cutscene", 0, "(Optional : donthide)", 0, false },
    { 2, false, "bindtext", 29, " (any/taskbar/menu)", 0, false },
    { 2, false, "textalign offalign", 0, "(left/center/right)", 0, false },
    { 2, false, "charzoom", 495, "", 0, false },
    { 2, false, "function", 0, "loopcount / \"infinit\" / loop2", 0, false },
    { 2, false, "starteffect", 501, "", 0, false },
    { 2, false, "textout if_string setstring row", 503, "", 0, false },
    { 2, false, "setparticles", 243, "", 0, false },
    { 2, false, "speech", 508, "", 0, false },
    { 2, false, "offtextcolor infotextcolor", 511, "", 0, false },
    { 2, false, "setlight setcharlight setobjlight", 511, "", 0, true },
    { 2, false, "loadroom", 285, " (Optional)", 1, false },
    { 2, false, "if_bool setbool stopzooming playvideo", 0, "true / false", 0, false },
    { 2, false, "showinfo", 513, "", 0, false },
    { 2, false, "stepto", 0, "UP/DOWN/RIGHT/LEFT", 0, false },
    { 2, false, "lookto", 516, "", 0, false },
    { 2, false, "set_rect_walkmap", 0, "X1", 0, false },
    { 2, false, "offspeech", 0, "Y (walkmap)", 0, false },
    { 2, false, "setwalkmap setpos walkto runto", 0, "X (walkmap)", 0, false },
    { 2, false, "setnum if_num", 519, "", 0, false },
    { 2, false, "if_xobj moveobj movetext entertext textscene", 0, "X (pixel)", 0, false },
    { 2, false, "if_yobj", 0, "Y (pixel)", 0, false },
    { 2, false, "activate deactivate if_textscene", 0, "Level 1-9", 0, false },
    { 2, false, "playsound loopsound", 523, "", 0, false },
    { 2, false, "setwalksound", 26, "", 9, false },
    { 2, false, "if_obj if_item", 522, "", 0, false },
    { 2, false, "if_hasitem additem delitem", 32, "", 12, false },
    { 2, false, "switchchar follow exchange", 31, "", 14, false },
    { 2, false, "beamto if_charin", 29, "", 15, false },
    { 2, true, "setchar", 343, " (1-20) (Extraname)", 0, false },
    { 2, true, "setobj instobj setitem", 522, "", 0, false },
    { 2, true, "group", 30, "", 16, false },
    { 3, false, "transformobj", 0, "Read manual for details...", 0, false },
    { 3, false, "playmusic", 0, "noloop (optional)", 0, false },
    { 3, false, "playsound loopsound", 0, "Optional : DSP", 19, false },
    { 3, false, "setparticles", 504, "", 0, false },
    { 3, false, "playanimation", 0, "X (Screenpixel)", 0, false },
    { 3, false, "charzoom starteffect", 0, "fade (Optional)", 0, false },
    { 3, false, "speech", 507, " or \"dontwait\"", 9, false },
    { 3, false, "offspeech", 508, "", 0, false },
    { 3, false, "offtextcolor infotextcolor setlight setcharlight setobjlight", 511, "", 0, false },
    { 3, false, "follow", 0, "Optional : dontwait", 0, false },
    { 3, false, "set_rect_walkmap", 0, "Y1", 0, false },
    { 3, false, "setwalkmap setpos walkto runto", 0, "Y (walkmap)", 0, false },
    { 3, false, "beamto", 0, "X (walkmap)", 0, false },
    { 3, false, "moveobj movetext entertext textscene", 0, "Y (pixel)", 0, false },
    { 3, false, "textout", 0, "X (pixel)", 0, false },
    { 3, false, "row", 476, " (true/false)", 0, false },
    { 3, false, "activate deactivate if_textscene", 0, "Row 1-9", 0, false },
    { 3, false, "additem delitem", 0, "Inventory (1-5)", 0, false },
    { 4, false, "textscene", 498, "", 0, false },
    { 4, false, "playanimation", 0, "Y (Screenpixel)", 0, false },
    { 4, false, "setparticles", 505, "", 0, false },
    { 4, false, "offspeech", 507, " or \"dontwait\"", 9, false },
    { 4, false, "setlight setcharlight setobjlight", 511, "", 0, false },
    { 4, false, "entertext", 409, "(1-99)", 0, false },
    { 4, false, "setpos", 514, "", 0, false },
    { 4, false, "moveobj movetext", 515, "", 0, false },
    { 4, false, "walkto runto", 516, " or \"dontwait\"", 0, false },
    { 4, false, "setwalkmap", 517, "", 0, false },
    { 4, false, "speech", 0, "Optional : DSP or dontwait", 19, false },
    { 4, false, "set_rect_walkmap", 0, "X2", 0, false },
    { 4, false, "beamto", 0, "Y (walkmap)", 0, false },
    { 4, false, "textout", 0, "Y (pixel)", 0, false },
    { 4, false, "if_textscene", 476, " (true/false)", 0, false },
    { 5, false, "entertext", 496, "", 0, false },
    { 5, false, "setparticles", 506, "", 0, false },
    { 5, false, "playanimation", 0, "Width (Pixel)", 0, false },
    { 5, false, "offspeech", 0, "Optional : DSP or dontwait", 19, false },
    { 5, false, "speech walkto runto", 0, "Optional : dontwait", 0, false },
    { 5, false, "setlight setcharlight setobjlight", 0, "fade or time in milliseconds (Optional)",
      0, false },
    { 5, false, "textout", 409, "(1-99)", 0, false },
    { 5, false, "setpos", 0, "Optional : UP/DOWN/RIGHT/LEFT", 0, false },
    { 5, false, "beamto", 516, "", 0, false },
    { 5, false, "moveobj", 0, "Optional : wait", 0, false },
    { 5, false, "set_rect_walkmap", 0, "Y2", 0, false },
    { 6, false, "setparticles", 0, "Variation in %", 0, false },
    { 6, false, "offspeech", 0, "Optional : dontwait", 0, false },
    { 6, false, "playanimation", 0, "Height (Pixel)", 0, false },
    { 6, false, "textout entertext", 511, "", 0, true },
    { 6, false, "set_rect_walkmap", 517, "", 0, false },
    { 7, false, "playanimation", 0, "wait (optional)", 0, false },
    { 7, false, "textout entertext", 511, "", 0, false },
    { 7, false, "starteffect", 511, "", 0, true },
    { 8, false, "textout entertext", 511, "", 0, false },
};

// One expected entry of an insert menu, compared field by field with the template's items.
struct MenuItem
{
    // The caption shown in the menu, usually the command with its parameter names.
    const char *caption;
    // The text put into the script, often the command with blank slots between its brackets, such
    // as "if_bool ( ; )". It is compared exactly, blanks included.
    const char *text;
    // Compared as given. Examples from the table: 0 for "on (click)", 1 for "on ()", 4 for
    // "if_bool ( ; )", 8 for "moveobj ( ; ; ; )" and 12 for "set_rect_walkmap ( ; ; ; ; ; )".
    int caretOffset;
};

// One expected menu, with its entries in the order the menu shows them.
struct Menu
{
    // The menu's object name, compared exactly as written and also used to label the trace.
    const char *objectName;
    // The UiText number for the caption, or 0 when the literal caption applies. Five menus use a
    // number: Set1, Objekt2, Modiect1, Character1 and Gegenstand1.
    int captionText;
    // The literal caption, compared only for menus whose captionText is 0. For the five numbered
    // menus it is not checked at all.
    const char *caption;
    // Entries are counted and then compared in order, so an added, dropped or moved entry fails.
    std::vector<MenuItem> items;
};

// Thirteen menus in menu order, from OnIf1 to Particle1, each listing every entry with its
// caption, inserted text and caret offset.
const Menu kMenus[] = {
    { "OnIf1",
      0,
      "On",
      {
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
      } },
    { "If1",
      0,
      "If",
      {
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
      } },
    { "Set1",
      197,
      "Set",
      {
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
          { "set_rect_walkmap (room ; x1 ; y1 ; x2 ; y2 ; true/false)",
            "set_rect_walkmap ( ; ; ; ; ; )", 12 },
          { "arcsin (num)", "arcsin ()", 1 },
          { "sqrt (num)", "sqrt ()", 1 },
          { "downloadstring (URL ; Name)", "downloadstring  ( ; )", 4 },
      } },
    { "Aktion1",
      0,
      "Sound / Video",
      {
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
      } },
    { "Objekt2",
      30,
      "Object",
      {
          { "setobj (instance ; state1 ; <state2> ..ect)", "setobj ( ; )", 4 },
          { "group (name ; object1 ; object2 ... object20)", "group ( ; ; )", 6 },
          { "instobj (instance ; state ; <state2> ..ect)", "instobj ( ; )", 4 },
          { "moveobj (instance ; x ; y ; speed)", "moveobj ( ; ; ; )", 8 },
          { "setobjlight (instance ; R ; G ; B)", "setobjlight ( ; ; ; )", 8 },
          { "setobjalpha (instance ; 0-255)", "setobjalpha ()", 1 },
          { "transformobj (instance ; type ; values)", "transformobj  ( ; ; )", 6 },
      } },
    { "Modiect1",
      29,
      "Room",
      {
          { "jiggle (seconds)", "jiggle ()", 1 },
          { "loadroom (Room)", "loadroom ()", 1 },
          { "return ()", "return ()", 0 },
          { "setpos (Room ; x ; y ; true/false)", "setpos ( ; ; )", 6 },
          { "subroom (Room)", "subroom ()", 1 },
          { "unloadsub (Room)", "unloadsub ()", 1 },
          { "unloadroom ()", "unloadroom ()", 0 },
          { "scrollspeed (1-20)", "scrollspeed ()", 1 },
          { "setlight (Room ; R ; G ; B)", "setlight ( ; ; ; )", 8 },
      } },
    { "Character1",
      31,
      "Character",
      {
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
      } },
    { "Gegenstand1",
      32,
      "Item",
      {
          { "additem (character ; item)", "additem ( ; )", 4 },
          { "delitem (character ; item)", "delitem ( ; )", 4 },
          { "givelink ()", "givelink ()", 0 },
          { "inv_up (count)", "inv_up ()", 1 },
          { "inv_down (count)", "inv_down ()", 1 },
          { "link (linkname)", "link ()", 1 },
          { "exchange (character1 ; character2)", "exchange ( ; )", 4 },
          { "setitem (item ; state)", "setitem ( ; )", 4 },
          { "showinventory (1-5)", "showinventory ()", 1 },
      } },
    { "FX1",
      0,
      "Special FX",
      {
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
      } },
    { "ext1",
      0,
      "Text",
      {
          { "bindtext (1-1000 ; bind to)", "bindtext ( ; )", 4 },
          { "entertext (string ; x ; y ; <font>; <maxletters> ; <red> ; <green> ; <blue>)",
            "entertext ( ; ; )", 6 },
          { "hidealltext ()", "hidealltext ()", 0 },
          { "movetext (1-1000 ; x ; y ; speed)", "movetext ( ; ; ; )", 8 },
          { "showalltext ()", "showalltext ()", 0 },
          { "textout (1-1000 ; Text; x ; y ; <font> ; <red> ; <green> ; <blue>)",
            "textout ( ; ; ; )", 8 },
          { "texthide (1-1000)", "texthide ()", 1 },
          { "textalign (1-1000 ; left / center / right)", "textalign ( ; )", 4 },
      } },
    { "SceneGame1",
      0,
      "Scene / Game",
      {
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
      } },
    { "SaveLoadMenu1",
      0,
      "Save/Load Menu",
      {
          { "loadgame (slot)", "loadgame ()", 1 },
          { "quit ()", "quit ()", 0 },
          { "restart ()", "restart ()", 0 },
          { "savegame (slot)", "savegame ()", 1 },
          { "textenabled (true/false)", "textenabled ()", 1 },
          { "textspeed (slow/normal/fast)", "textspeed ()", 1 },
      } },
    { "Particle1",
      0,
      "Particle",
      {
          { "setparticles (object ; speed ; amount ; direction ; rotate ; var)",
            "setparticles ( ; ; ; ; ; )", 12 },
          { "particleview (1-4)", "particleview ()", 1 },
          { "startparticles ()", "startparticles ()", 0 },
          { "stopparticles ()", "stopparticles ()", 0 },
      } },
};

} // namespace

TEST(ScriptTables, TheHintRulesAreTheTableRowByRow)
{
    const auto rules = parameterHintRules();
    // ASSERT stops the test on a count mismatch before the loop could index past the shorter
    // table. An added or lost row therefore fails here as a count, not as a string of field
    // mismatches.
    ASSERT_EQ(rules.size(), std::size(kHintRows));
    for (size_t i = 0; i < rules.size(); ++i) {
        const ParameterHintRule &r = rules[i];
        const HintRow &e = kHintRows[i];
        // Each failure names the row index and its words, e.g. "row 0: if_paddown if_padpressed",
        // so a shifted row shows where the shift begins.
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << e.words);
        EXPECT_EQ(r.position, e.position);
        EXPECT_EQ(r.orHigher, e.orHigher);
        // The words are compared by content, not by pointer.
        EXPECT_STREQ(r.words, e.words);
        // A null text becomes 0 to match rows holding only fixed text, such as the first row. A
        // non-null text is compared by the number of the UiText it points to, e.g. 557 for
        // runspeed.
        EXPECT_EQ(r.text ? int(*r.text) : 0, e.uiText);
        // EXPECT_STREQ treats null and "" as different, so rules without fixed text must hold ""
        // exactly as the table does.
        EXPECT_STREQ(r.fixed, e.fixed);
        // A list mismatch here also changes which words the suggestion boxes offer for that
        // parameter.
        EXPECT_EQ(r.list, e.list);
        // The picker flag is compared on its own, since rows with the same number and position may
        // differ only in this flag, like the two position-2 rows with 511.
        EXPECT_EQ(r.colourPicker, e.colourPicker);
    }
}

TEST(ScriptTables, TheInsertMenuIsTheTableItemByItem)
{
    const auto menus = templateMenus();
    // A different menu count stops the test here, before the loop could read past the shorter
    // table.
    ASSERT_EQ(menus.size(), std::size(kMenus));
    for (size_t m = 0; m < menus.size(); ++m) {
        const TemplateMenu &menu = menus[m];
        const Menu &e = kMenus[m];
        // Failures name the menu, and inner failures add the entry caption.
        SCOPED_TRACE(e.objectName);
        EXPECT_STREQ(menu.objectName, e.objectName);
        // captionText is a pointer in TemplateMenu, so null maps to 0, as in kMenus.
        EXPECT_EQ(menu.captionText ? int(*menu.captionText) : 0, e.captionText);
        // A menu with a caption number is not checked for its literal caption.
        if (e.captionText == 0) {
            EXPECT_STREQ(menu.caption, e.caption);
        }
        // An ASSERT failure here ends the whole test, so the menus after the first one whose entry
        // count differs go unchecked until the count matches.
        ASSERT_EQ(menu.items.size(), e.items.size());
        for (size_t i = 0; i < e.items.size(); ++i) {
            SCOPED_TRACE(e.items[i].caption);
            // The caption is compared by content.
            EXPECT_STREQ(menu.items[i].caption, e.items[i].caption);
            // The inserted text is compared exactly, including blanks inside the brackets.
            EXPECT_STREQ(menu.items[i].text, e.items[i].text);
            // The caret offset is compared as the number the template holds.
            EXPECT_EQ(menu.items[i].caretOffset, e.items[i].caretOffset);
        }
    }
}
