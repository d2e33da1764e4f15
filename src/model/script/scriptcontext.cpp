/*
 * Works out, from the script text and the caret, which command and parameter the author is typing,
 * and turns that into a hint and numbered suggestions. analyseScriptContext scans back and forward
 * from the caret to fill a ScriptContext. It then calls commandParameterHint, which looks the
 * command and parameter position up in kRules to choose the hint text, the keyword list and
 * whether a colour picker applies. fillSuggestions picks up to eight words of that list into two
 * boxes, suggestionForDigit maps a typed digit to one of them, and replaceWordAtCaret puts the
 * chosen keyword into the line in place of the word at the caret.
 */
#include "scriptcontext.h"

#include "base/text.h"
#include "model/data/keywordlists.h"
#include "model/texts/uitext.h"

#include <algorithm>

namespace bramblet {

namespace {

// The parameter hints, one row per group of command words and position.
// Rows are applied in order: a later match replaces an earlier hint.
constexpr ParameterHintRule kRules[] = {
    // Position 1
    { 1,
      false,
      "if_paddown if_padpressed",
      {},
      "(UP / DOWN / LEFT / RIGHT / button0-11)",
      0,
      false },
    { 1, false, "rightclickstyle", {}, "(classic / intelligent / nothing)", 0, false },
    { 1, false, "runspeed", UiText::RunspeedInPercentage, " 10% - 300%", 0, false },
    { 1, false, "if_command command", UiText::Gamecommand, "", KwVerbs, false },
    { 1, false, "particleview", {}, "(1-4)", KwParticleViews, false },
    { 1, false, "if_link link", UiText::Linkname, "", 0, false },
    { 1, false, "instmouse", UiText::Mousecursor, " (1-8)", 0, false },
    { 1, false, "group", UiText::Groupname, "", 0, false },
    { 1, false, "playanimation", {}, "Filename Prefix", 0, false },
    { 1, false, "scrollspeed", {}, "(1-20) 4 = Default", 0, false },
    { 1, false, "starteffect stopeffect", UiText::SpecialFx, "", KwEffects, false },
    { 1, false, "setdsp", UiText::Effectname, "", KwSoundEffects, false },
    { 1, false, "inv_up inv_down", UiText::AmountOfSteps, "", 0, false },
    { 1, false, "showinventory", {}, "Inventory (1-5)", 0, false },
    { 1, false, "setlanguage", UiText::LanguageColon, "", KwLanguages, false },
    { 1, false, "loadgame savegame", UiText::GamesaveSlot110, "", 0, false },
    { 1, false, "textspeed", UiText::TextspeedFastNormalSlow, "", 0, false },
    { 1, false, "textalign textout texthide bindtext movetext", UiText::TextoutName, "", 0, false },
    { 1, false, "startparticles stopparticles", {}, "fast (Optional)", 0, false },
    { 1, false, "jiggle wait timer moviewait", UiText::Seconds, "", 0, false },
    { 1, false, "fadespeed", UiText::Slow15FastOrTimeIn, "", 0, false },
    { 1, false, "settransparency", UiText::Transparency, "(0-100)", 0, false },
    { 1, false, "offtextcolor infotextcolor", UiText::ColorValue0255, "", 0, true },
    { 1, false, "setfont", UiText::Font, "(1-99)", 0, false },
    { 1, false, "setscreenchange", UiText::Transition, "", KwTransitions, false },
    { 1, false, "on", UiText::Event, "", KwEvents, false },
    { 1,
      false,
      "enablefxshape showmouse enablemouse if_touch autotaskbar taskbar realtime "
      "textenabled enablemenu",
      {},
      "true / false",
      0,
      false },
    { 1, false, "offspeech", {}, "X (walkmap)", 0, false },
    { 1, false, "setbool if_bool", UiText::BoolName, "", KwBools, false },
    { 1, false,
      "setstring if_string savestring loadstring entertext setnum if_num randomnum "
      "savenum loadnum sqrt arcsin",
      UiText::VariableName, "", KwVariables, false },
    { 1, false, "if_mousewheel", {}, "UP or DOWN", 0, false },
    { 1, false, "if_keydown if_keypressed", UiText::Key, "", 0, false },
    { 1, false, "row level gotolevel", {}, "Level 1-9", 0, false },
    { 1, false, "musicvolume speechvolume soundvolume", UiText::Volume0100, "", 0, false },
    { 1, false, "playmusic", UiText::Musicfile, "", KwMusic, false },
    { 1, false, "playsound loopsound loopstop", UiText::Soundeffect, "", KwSounds, false },
    { 1, false, "playswf", UiText::VideoEllipsis, "", KwFlashVideos, false },
    { 1, false, "playvideo", UiText::VideoEllipsis, "", KwVideos, false },
    { 1, false, "if_givelink if_item setitem", UiText::Item, "", KwItems, false },
    { 1, false, "if_textscene cutscene stopfunction function textscene activate deactivate",
      UiText::Script, "", KwScripts, false },
    { 1, false,
      "if_focus if_charin if_ischar if_hasitem setfocus walkto setwalksound stepto "
      "follow beamto lookto setchar switchchar speech additem delitem pickup "
      "setcharlight charzoom stopzooming exchange loadchar linkchar unlinkchar runto "
      "setcharalpha",
      UiText::Character_31, "", KwPlacedCharacters, false },
    { 1, false, "if_room setwalkmap set_rect_walkmap loadroom subroom setlight setpos unloadsub",
      UiText::Room, "", KwRooms, false },
    { 1, false,
      "if_obj if_xobj if_yobj setobj instobj moveobj setobjlight setobjalpha "
      "transformobj",
      UiText::Object, "", KwPlacedObjects, false },
    { 1, false, "setparticles", UiText::Object, "", 0, false },
    { 1, false, "minicut", {}, "(Optional : donthide)", 0, false },
    { 1, false, "showinfo", UiText::Textline, "", 0, false },

    // Position 2
    { 2, false, "transformobj", {}, "rotate, scale, skew", 0, false },
    { 2, false, "if_paddown if_padpressed", {}, "(Gamepad 1 / 2)", 0, false },
    { 2, false, "linkchar", UiText::Object, "", KwPlacedObjects, false },
    { 2, false, "loadgame", UiText::Script, "", KwScripts, false },
    { 2, false, "jiggle", UiText::StrengthOfVibration10Default, "", 0, false },
    { 2, false, "playmusic", {}, "noloop (optional) / mod position", 0, false },
    { 2, false, "setobjalpha setcharalpha", {}, "0-255", 0, false },
    { 2, false, "playanimation", {}, "FPS 1-50", 0, false },
    { 2, false, "randomnum", UiText::Range, "", 0, false },
    { 2, false, "cutscene", {}, "(Optional : donthide)", 0, false },
    { 2, false, "bindtext", UiText::Room, " (any/taskbar/menu)", 0, false },
    { 2, false, "textalign offalign", {}, "(left/center/right)", 0, false },
    { 2, false, "charzoom", UiText::SizeIn, "", 0, false },
    { 2, false, "function", {}, "loopcount / \"infinit\" / loop2", 0, false },
    { 2, false, "starteffect", UiText::EffectValue, "", 0, false },
    { 2, false, "textout if_string setstring row", UiText::Textline, "", 0, false },
    { 2, false, "setparticles", UiText::Speed, "", 0, false },
    { 2, false, "speech", UiText::SpeechText, "", 0, false },
    { 2, false, "offtextcolor infotextcolor", UiText::ColorValue0255, "", 0, false },
    { 2, false, "setlight setcharlight setobjlight", UiText::ColorValue0255, "", 0, true },
    { 2, false, "loadroom", UiText::Transition, " (Optional)", KwTransitions, false },
    { 2, false, "if_bool setbool stopzooming playvideo", {}, "true / false", 0, false },
    { 2, false, "showinfo", UiText::VisibleTrueFalse, "", 0, false },
    { 2, false, "stepto", {}, "UP/DOWN/RIGHT/LEFT", 0, false },
    { 2, false, "lookto", UiText::ViewingDirection14, "", 0, false },
    { 2, false, "set_rect_walkmap", {}, "X1", 0, false },
    { 2, false, "offspeech", {}, "Y (walkmap)", 0, false },
    { 2, false, "setwalkmap setpos walkto runto", {}, "X (walkmap)", 0, false },
    { 2, false, "setnum if_num", UiText::NumberValue, "", 0, false },
    { 2, false, "if_xobj moveobj movetext entertext textscene", {}, "X (pixel)", 0, false },
    { 2, false, "if_yobj", {}, "Y (pixel)", 0, false },
    { 2, false, "activate deactivate if_textscene", {}, "Level 1-9", 0, false },
    { 2, false, "playsound loopsound", UiText::Volume0100, "", 0, false },
    { 2, false, "setwalksound", UiText::Soundeffect, "", KwSounds, false },
    { 2, false, "if_obj if_item", UiText::State010, "", 0, false },
    { 2, false, "if_hasitem additem delitem", UiText::Item, "", KwItems, false },
    { 2, false, "switchchar follow exchange", UiText::Character_31, "", KwPlacedCharacters, false },
    { 2, false, "beamto if_charin", UiText::Room, "", KwRooms, false },

    // Positions 2 and higher
    { 2, true, "setchar", UiText::Action, " (1-20) (Extraname)", 0, false },
    { 2, true, "setobj instobj setitem", UiText::State010, "", 0, false },
    { 2, true, "group", UiText::Object, "", KwPlacedObjects, false },

    // Position 3
    { 3, false, "transformobj", {}, "Read manual for details...", 0, false },
    { 3, false, "playmusic", {}, "noloop (optional)", 0, false },
    { 3, false, "playsound loopsound", {}, "Optional : DSP", KwSoundEffects, false },
    { 3, false, "setparticles", UiText::Amount1151, "", 0, false },
    { 3, false, "playanimation", {}, "X (Screenpixel)", 0, false },
    { 3, false, "charzoom starteffect", {}, "fade (Optional)", 0, false },
    { 3, false, "speech", UiText::SpeechSoundfile, " or \"dontwait\"", KwSounds, false },
    { 3, false, "offspeech", UiText::SpeechText, "", 0, false },
    { 3, false, "offtextcolor infotextcolor setlight setcharlight setobjlight",
      UiText::ColorValue0255, "", 0, false },
    { 3, false, "follow", {}, "Optional : dontwait", 0, false },
    { 3, false, "set_rect_walkmap", {}, "Y1", 0, false },
    { 3, false, "setwalkmap setpos walkto runto", {}, "Y (walkmap)", 0, false },
    { 3, false, "beamto", {}, "X (walkmap)", 0, false },
    { 3, false, "moveobj movetext entertext textscene", {}, "Y (pixel)", 0, false },
    { 3, false, "textout", {}, "X (pixel)", 0, false },
    { 3, false, "row", UiText::Activate, " (true/false)", 0, false },
    { 3, false, "activate deactivate if_textscene", {}, "Row 1-9", 0, false },
    { 3, false, "additem delitem", {}, "Inventory (1-5)", 0, false },

    // Position 4
    { 4, false, "textscene", UiText::WidthInPixels, "", 0, false },
    { 4, false, "playanimation", {}, "Y (Screenpixel)", 0, false },
    { 4, false, "setparticles", UiText::Direction0360, "", 0, false },
    { 4, false, "offspeech", UiText::SpeechSoundfile, " or \"dontwait\"", KwSounds, false },
    { 4, false, "setlight setcharlight setobjlight", UiText::ColorValue0255, "", 0, false },
    { 4, false, "entertext", UiText::Font, "(1-99)", 0, false },
    { 4, false, "setpos", UiText::DontScrollTrueFalse, "", 0, false },
    { 4, false, "moveobj movetext", UiText::Speed0Immediatly9SlowOr, "", 0, false },
    { 4, false, "walkto runto", UiText::ViewingDirection14, " or \"dontwait\"", 0, false },
    { 4, false, "setwalkmap", UiText::FreeToWalkTrueFalse, "", 0, false },
    { 4, false, "speech", {}, "Optional : DSP or dontwait", KwSoundEffects, false },
    { 4, false, "set_rect_walkmap", {}, "X2", 0, false },
    { 4, false, "beamto", {}, "Y (walkmap)", 0, false },
    { 4, false, "textout", {}, "Y (pixel)", 0, false },
    { 4, false, "if_textscene", UiText::Activate, " (true/false)", 0, false },

    // Position 5
    { 5, false, "entertext", UiText::MaxLength, "", 0, false },
    { 5, false, "setparticles", UiText::Rotation0None, "", 0, false },
    { 5, false, "playanimation", {}, "Width (Pixel)", 0, false },
    { 5, false, "offspeech", {}, "Optional : DSP or dontwait", KwSoundEffects, false },
    { 5, false, "speech walkto runto", {}, "Optional : dontwait", 0, false },
    { 5,
      false,
      "setlight setcharlight setobjlight",
      {},
      "fade or time in milliseconds (Optional)",
      0,
      false },
    { 5, false, "textout", UiText::Font, "(1-99)", 0, false },
    { 5, false, "setpos", {}, "Optional : UP/DOWN/RIGHT/LEFT", 0, false },
    { 5, false, "beamto", UiText::ViewingDirection14, "", 0, false },
    { 5, false, "moveobj", {}, "Optional : wait", 0, false },
    { 5, false, "set_rect_walkmap", {}, "Y2", 0, false },

    // Position 6
    { 6, false, "setparticles", {}, "Variation in %", 0, false },
    { 6, false, "offspeech", {}, "Optional : dontwait", 0, false },
    { 6, false, "playanimation", {}, "Height (Pixel)", 0, false },
    { 6, false, "textout entertext", UiText::ColorValue0255, "", 0, true },
    { 6, false, "set_rect_walkmap", UiText::FreeToWalkTrueFalse, "", 0, false },

    // Position 7
    { 7, false, "playanimation", {}, "wait (optional)", 0, false },
    { 7, false, "textout entertext", UiText::ColorValue0255, "", 0, false },
    { 7, false, "starteffect", UiText::ColorValue0255, "", 0, true },

    // Position 8
    { 8, false, "textout entertext", UiText::ColorValue0255, "", 0, false },
};

bool lineBreak(QChar c)
{
    // Forward scans stop at either CR or LF; the backward scan only leaves them out of the words
    // it builds, so it runs on across lines.
    return c == u'\r' || c == u'\n';
}

// `word` as one of the blank-separated words of `words`.
bool namesWord(const char *words, const QString &word)
{
    // This is a whole-token, case-sensitive match: "if_x" does not name "if_xobj", and the caller
    // lowers the command first.
    const QByteArray w = word.toLatin1();
    const char *p = words;
    // Each pass skips blanks, then takes one token; trailing blanks leave an empty token, which
    // never matches, and the loop ends at the terminating zero.
    while (*p) {
        while (*p == ' ')
            ++p;
        const char *start = p;
        while (*p && *p != ' ')
            ++p;
        if (p > start && qsizetype(p - start) == w.size()
            && qstrncmp(start, w.constData(), size_t(w.size())) == 0)
            return true;
    }
    return false;
}

} // namespace

std::span<const ParameterHintRule> parameterHintRules()
{
    // The span covers the whole table, in the order commandParameterHint applies it.
    return kRules;
}

QString ScriptContext::wordAtCaret() const
{
    // Inside "[...]" the prefix is variableWord, at most three characters; on the command list it
    // is the command, otherwise it is the word typed for the parameter.
    if (inVariable)
        return variableWord;
    return list == KwCommands ? command : typedWord;
}

QString commandParameterHint(ScriptContext &context, const QString &command, int position)
{
    // colourPicker and list are reset first because matching rules only ever set them: a rule
    // without a list keeps the list an earlier rule chose, and a picker once set stays on.
    context.colourPicker = false;
    QString word = asciiLower(command);
    // Negated tests share the rules of their positive form: "IFNOT_Obj" lowers to "ifnot_obj" and
    // is looked up as "if_obj".
    if (word.startsWith(QLatin1String("ifnot")))
        word = QStringLiteral("if") + word.mid(5);
    context.list = 0;
    QString hint;
    // Position 0 is the command word itself; no rule starts at position 0 or below, so the Command
    // hint and command list stand.
    if (position == 0) {
        hint = uiText(UiText::Command);
        context.list = KwCommands;
    }
    for (const ParameterHintRule &rule : kRules) {
        // An orHigher rule covers its position and every later one: "group" gets the Object hint
        // at positions 2, 3, 4 and on, while its position-1 rule matches only at 1.
        const bool at = rule.orHigher ? position >= rule.position : position == rule.position;
        if (!at || !namesWord(rule.words, word))
            continue;
        // Every match overwrites the hint, so the last matching row in the table wins; a rule with
        // no text gives only its fixed part.
        hint = (rule.text ? uiText(*rule.text) : QString()) + QString::fromUtf8(rule.fixed);
        if (rule.list)
            context.list = rule.list;
        if (rule.colourPicker)
            context.colourPicker = true;
    }
    // A caret inside a variable bracket overrides whatever the rules chose; the colour picker flag
    // is left as they set it.
    if (context.inVariable) {
        hint = QStringLiteral("Variable Name");
        context.list = KwVariables;
    }
    return hint;
}

ScriptContext analyseScriptContext(const QString &text, int caretOffset, int caretColumn,
                                   int lineLength)
{
    ScriptContext c;
    // Empty text forces offset 0, whatever the caret reports.
    qsizetype p = text.isEmpty() ? 0 : caretOffset;
    // Columns are one-based, so lineLength + 1 is just past the last character; a caret further
    // right sits in blank space and is pulled back: with lineLength 5 and column 9, p moves back
    // by 3.
    if (caretColumn > lineLength + 1) {
        c.beyondLineEnd = true;
        p -= caretColumn - lineLength - 1;
    }
    // The clamp keeps p a valid split point even for an offset outside the text.
    p = std::clamp<qsizetype>(p, 0, text.size());

    // Scans back from the caret to the end of the previous statement (a ")" or a brace) or to the
    // start of the text; line breaks do not stop it.
    for (qsizetype i = p - 1; i >= 0; --i) {
        const QChar ch = text[i];
        if (ch == u')' || ch == u'{' || ch == u'}')
            break;
        // A "]" between the caret and a "[" means the bracket is already closed, so that "[" does
        // not put the caret in a variable.
        if (ch == u']')
            c.pastClosingVariableBracket = true;
        // Only the nearest unclosed "[" counts. variableTyped is the text from it to the caret,
        // variableRight runs from the caret to the next separator, and variableWord takes at most
        // three characters after "[", which may reach past the caret.
        if (ch == u'[' && !c.pastClosingVariableBracket && !c.inVariable) {
            c.inVariable = true;
            c.variableTyped = text.mid(i + 1, p - i - 1);
            for (qsizetype j = p; j < text.size(); ++j) {
                const QChar v = text[j];
                if (v == u';' || v == u'(' || v == u')' || v == u'[' || v == u']' || lineBreak(v))
                    break;
                c.variableRight.append(v);
            }
            for (qsizetype j = i + 1; j < text.size() && c.variableWord.size() < 3; ++j) {
                const QChar v = text[j];
                if (v == u';' || v == u'(' || v == u')' || v == u'[' || v == u']' || lineBreak(v))
                    break;
                c.variableWord.append(v);
            }
        }
        if (!c.pastOpeningBracket) {
            // Until a ";" is met, the characters belong to the parameter being typed; ";" and "("
            // each advance the count, so position ends one above the number of semicolons between
            // "(" and the caret. For "speech(Bob;Hel" with the caret at the end, typedWord is
            // "Hel" and position is 2.
            if (c.position == 0 && ch != u';' && ch != u'(' && ch != u')' && !lineBreak(ch))
                c.typedWord.prepend(ch);
            if (ch == u';')
                ++c.position;
            if (ch == u'(') {
                c.pastOpeningBracket = true;
                ++c.position;
            }
        } else if (ch != u'(' && ch != u')' && !lineBreak(ch)) {
            // Past the "(", every character except "(" and line breaks goes into command, back to
            // the previous ")" or brace; blanks are stripped later.
            c.command.prepend(ch);
        }
    }

    // wordRight is the rest of the word after the caret, up to a bracket, ";" or line end;
    // replaceWordAtCaret removes it together with the part before the caret.
    for (qsizetype j = p; j < text.size(); ++j) {
        const QChar ch = text[j];
        if (ch == u')' || ch == u'(' || ch == u';' || lineBreak(ch))
            break;
        c.wordRight.append(ch);
    }

    qsizetype lead = 0;
    // Leading blanks go; one trailing blank is added for a caret in blank space beyond the line
    // end, and a word made only of blanks is cleared.
    while (lead < c.typedWord.size() && c.typedWord[lead] == u' ')
        ++lead;
    c.typedWord.remove(0, lead);
    if (c.beyondLineEnd)
        c.typedWord.append(u' ');
    if (std::all_of(c.typedWord.cbegin(), c.typedWord.cend(), [](QChar ch) { return ch == u' '; }))
        c.typedWord.clear();

    // Blanks are removed everywhere in the command, so "play sound" becomes "playsound".
    c.command.remove(u' ');
    // No "(" before the caret means the caret is in the command word: for "spe", typedWord moves
    // into command, position stays 0 and the command list is offered.
    if (c.command.isEmpty()) {
        c.command = c.typedWord;
        c.typedWord.clear();
    }
    if (!c.command.isEmpty()) {
        c.hint = commandParameterHint(c, c.command, c.position);
    } else {
        // With nothing typed there is no hint and no list.
        c.list = 0;
        c.hint.clear();
    }
    return c;
}

Suggestions fillSuggestions(const ScriptContext &context, const KeywordLists &lists)
{
    Suggestions s;
    // An index outside 1..20, or an empty list, leaves the suggestions disabled and empty.
    if (context.list < 1 || context.list > 20 || lists[context.list].isEmpty())
        return s;
    s.enabled = true;
    const QStringList &words = lists[context.list];
    const QString word = context.wordAtCaret();
    const auto entry = [](int n, const QString &w) {
        return QString::number(n) + QStringLiteral(": ") + w;
    };
    if (!word.isEmpty()) {
        // With a word typed, the first list word that starts with it, ignoring ASCII case, becomes
        // entry 1; if no word matches, there are no suggestions.
        qsizetype first = -1;
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (asciiStartsWithCI(words[i], word)) {
                first = i;
                break;
            }
        }
        if (first < 0)
            return s;
        s.first.append(entry(1, words[first]));
        // Entries 2 to 8 are the next seven list positions, each kept only when it also matches,
        // so a word that does not match leaves a gap in the numbers rather than pulling later ones
        // forward. Entries 1 to 4 go in the first box, 5 to 8 in the second.
        for (int n = 2; n <= 8; ++n) {
            const qsizetype i = first + n - 1;
            if (i < words.size() && asciiStartsWithCI(words[i], word))
                (n <= 4 ? s.first : s.second).append(entry(n, words[i]));
        }
        return s;
    }
    const int count = int(words.size());
    // With nothing typed, a long list is sampled at its start, middle and end: 10 words give m = 4
    // and the picks 0, 1, 2, 4, 5, 6, 8, 9; 8 words give every index from 0 to 7.
    if (count > 7) {
        const int m = (count - 1) / 2;
        const int picks[] = { 0, 1, 2, m, m + 1, m + 2, count - 2, count - 1 };
        for (int n = 1; n <= 8; ++n)
            (n <= 4 ? s.first : s.second).append(entry(n, words[picks[n - 1]]));
    } else {
        // A list of seven or fewer words is shown whole, with only three entries in the first box.
        for (int n = 1; n <= count; ++n)
            (n <= 3 ? s.first : s.second).append(entry(n, words[n - 1]));
    }
    return s;
}

QString suggestionKeyword(const QString &entry)
{
    // Entry numbers are single digits from 1 to 8, so the "n: " prefix is always three characters.
    return entry.mid(3);
}

QString suggestionForDigit(const Suggestions &s, int digit)
{
    if (digit < 1 || digit > 8)
        return {};
    const QStringList &box = digit <= 4 ? s.first : s.second;
    // Digits 1 to 4 read the first box and 5 to 8 the second, by position within the box; a
    // position the box lacks gives an empty string.
    const int index = (digit - 1) % 4;
    return index < box.size() ? suggestionKeyword(box[index]) : QString();
}

QString replaceWordAtCaret(const QString &line, int &column, const QString &word,
                           const QString &wordRight, const QString &keyword)
{
    // column is one-based and sits just after `word`: keep is the text before the word, and
    // restFrom is the text after `wordRight`. In "playsound(cl)" with column 13, word "cl" and
    // keyword "click", keep is 10 and restFrom 12, giving "playsound(click)" and column 16, right
    // after the keyword.
    const qsizetype keep = std::max<qsizetype>(0, column - word.size() - 1);
    const qsizetype restFrom = std::max<qsizetype>(0, column - 1 + wordRight.size());
    const QString result = line.left(keep) + keyword + line.mid(restFrom);
    column = int(column + keyword.size() - word.size());
    return result;
}

QString colourParameterText(quint32 windowsColour)
{
    // The value is read as a Windows COLORREF, with red in the low byte: 0x00FF8000 gives
    // "0;128;255".
    return QStringLiteral("%1;%2;%3")
        .arg(windowsColour & 0xff)
        .arg((windowsColour >> 8) & 0xff)
        .arg((windowsColour >> 16) & 0xff);
}

} // namespace bramblet
