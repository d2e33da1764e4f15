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
    { 1, false, "if_paddown if_padpressed", 0, "(UP / DOWN / LEFT / RIGHT / button0-11)", 0,
      false },
    { 1, false, "rightclickstyle", 0, "(classic / intelligent / nothing)", 0, false },
    { 1, false, "runspeed", 557, " 10% - 300%", 0, false },
    { 1, false, "if_command command", 489, "", KwVerbs, false },
    { 1, false, "particleview", 0, "(1-4)", KwParticleViews, false },
    { 1, false, "if_link link", 490, "", 0, false },
    { 1, false, "instmouse", 53, " (1-8)", 0, false },
    { 1, false, "group", 492, "", 0, false },
    { 1, false, "playanimation", 0, "Filename Prefix", 0, false },
    { 1, false, "scrollspeed", 0, "(1-20) 4 = Default", 0, false },
    { 1, false, "starteffect stopeffect", 494, "", KwEffects, false },
    { 1, false, "setdsp", 624, "", KwSoundEffects, false },
    { 1, false, "inv_up inv_down", 497, "", 0, false },
    { 1, false, "showinventory", 0, "Inventory (1-5)", 0, false },
    { 1, false, "setlanguage", 454, "", KwLanguages, false },
    { 1, false, "loadgame savegame", 499, "", 0, false },
    { 1, false, "textspeed", 500, "", 0, false },
    { 1, false, "textalign textout texthide bindtext movetext", 502, "", 0, false },
    { 1, false, "startparticles stopparticles", 0, "fast (Optional)", 0, false },
    { 1, false, "jiggle wait timer moviewait", 509, "", 0, false },
    { 1, false, "fadespeed", 510, "", 0, false },
    { 1, false, "settransparency", 435, "(0-100)", 0, false },
    { 1, false, "offtextcolor infotextcolor", 511, "", 0, true },
    { 1, false, "setfont", 409, "(1-99)", 0, false },
    { 1, false, "setscreenchange", 285, "", KwTransitions, false },
    { 1, false, "on", 512, "", KwEvents, false },
    { 1, false,
      "enablefxshape showmouse enablemouse if_touch autotaskbar taskbar realtime "
      "textenabled enablemenu",
      0, "true / false", 0, false },
    { 1, false, "offspeech", 0, "X (walkmap)", 0, false },
    { 1, false, "setbool if_bool", 518, "", KwBools, false },
    { 1, false,
      "setstring if_string savestring loadstring entertext setnum if_num randomnum "
      "savenum loadnum sqrt arcsin",
      520, "", KwVariables, false },
    { 1, false, "if_mousewheel", 0, "UP or DOWN", 0, false },
    { 1, false, "if_keydown if_keypressed", 521, "", 0, false },
    { 1, false, "row level gotolevel", 0, "Level 1-9", 0, false },
    { 1, false, "musicvolume speechvolume soundvolume", 523, "", 0, false },
    { 1, false, "playmusic", 27, "", KwMusic, false },
    { 1, false, "playsound loopsound loopstop", 26, "", KwSounds, false },
    { 1, false, "playswf", 28, "", KwFlashVideos, false },
    { 1, false, "playvideo", 28, "", KwVideos, false },
    { 1, false, "if_givelink if_item setitem", 32, "", KwItems, false },
    { 1, false, "if_textscene cutscene stopfunction function textscene activate deactivate", 33, "",
      KwScripts, false },
    { 1, false,
      "if_focus if_charin if_ischar if_hasitem setfocus walkto setwalksound stepto "
      "follow beamto lookto setchar switchchar speech additem delitem pickup "
      "setcharlight charzoom stopzooming exchange loadchar linkchar unlinkchar runto "
      "setcharalpha",
      31, "", KwPlacedCharacters, false },
    { 1, false, "if_room setwalkmap set_rect_walkmap loadroom subroom setlight setpos unloadsub",
      29, "", KwRooms, false },
    { 1, false,
      "if_obj if_xobj if_yobj setobj instobj moveobj setobjlight setobjalpha "
      "transformobj",
      30, "", KwPlacedObjects, false },
    { 1, false, "setparticles", 30, "", 0, false },
    { 1, false, "minicut", 0, "(Optional : donthide)", 0, false },
    { 1, false, "showinfo", 503, "", 0, false },

    // Position 2
    { 2, false, "transformobj", 0, "rotate, scale, skew", 0, false },
    { 2, false, "if_paddown if_padpressed", 0, "(Gamepad 1 / 2)", 0, false },
    { 2, false, "linkchar", 30, "", KwPlacedObjects, false },
    { 2, false, "loadgame", 33, "", KwScripts, false },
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
    { 2, false, "loadroom", 285, " (Optional)", KwTransitions, false },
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
    { 2, false, "setwalksound", 26, "", KwSounds, false },
    { 2, false, "if_obj if_item", 522, "", 0, false },
    { 2, false, "if_hasitem additem delitem", 32, "", KwItems, false },
    { 2, false, "switchchar follow exchange", 31, "", KwPlacedCharacters, false },
    { 2, false, "beamto if_charin", 29, "", KwRooms, false },

    // Positions 2 and higher
    { 2, true, "setchar", 343, " (1-20) (Extraname)", 0, false },
    { 2, true, "setobj instobj setitem", 522, "", 0, false },
    { 2, true, "group", 30, "", KwPlacedObjects, false },

    // Position 3
    { 3, false, "transformobj", 0, "Read manual for details...", 0, false },
    { 3, false, "playmusic", 0, "noloop (optional)", 0, false },
    { 3, false, "playsound loopsound", 0, "Optional : DSP", KwSoundEffects, false },
    { 3, false, "setparticles", 504, "", 0, false },
    { 3, false, "playanimation", 0, "X (Screenpixel)", 0, false },
    { 3, false, "charzoom starteffect", 0, "fade (Optional)", 0, false },
    { 3, false, "speech", 507, " or \"dontwait\"", KwSounds, false },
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

    // Position 4
    { 4, false, "textscene", 498, "", 0, false },
    { 4, false, "playanimation", 0, "Y (Screenpixel)", 0, false },
    { 4, false, "setparticles", 505, "", 0, false },
    { 4, false, "offspeech", 507, " or \"dontwait\"", KwSounds, false },
    { 4, false, "setlight setcharlight setobjlight", 511, "", 0, false },
    { 4, false, "entertext", 409, "(1-99)", 0, false },
    { 4, false, "setpos", 514, "", 0, false },
    { 4, false, "moveobj movetext", 515, "", 0, false },
    { 4, false, "walkto runto", 516, " or \"dontwait\"", 0, false },
    { 4, false, "setwalkmap", 517, "", 0, false },
    { 4, false, "speech", 0, "Optional : DSP or dontwait", KwSoundEffects, false },
    { 4, false, "set_rect_walkmap", 0, "X2", 0, false },
    { 4, false, "beamto", 0, "Y (walkmap)", 0, false },
    { 4, false, "textout", 0, "Y (pixel)", 0, false },
    { 4, false, "if_textscene", 476, " (true/false)", 0, false },

    // Position 5
    { 5, false, "entertext", 496, "", 0, false },
    { 5, false, "setparticles", 506, "", 0, false },
    { 5, false, "playanimation", 0, "Width (Pixel)", 0, false },
    { 5, false, "offspeech", 0, "Optional : DSP or dontwait", KwSoundEffects, false },
    { 5, false, "speech walkto runto", 0, "Optional : dontwait", 0, false },
    { 5, false, "setlight setcharlight setobjlight", 0, "fade or time in milliseconds (Optional)",
      0, false },
    { 5, false, "textout", 409, "(1-99)", 0, false },
    { 5, false, "setpos", 0, "Optional : UP/DOWN/RIGHT/LEFT", 0, false },
    { 5, false, "beamto", 516, "", 0, false },
    { 5, false, "moveobj", 0, "Optional : wait", 0, false },
    { 5, false, "set_rect_walkmap", 0, "Y2", 0, false },

    // Position 6
    { 6, false, "setparticles", 0, "Variation in %", 0, false },
    { 6, false, "offspeech", 0, "Optional : dontwait", 0, false },
    { 6, false, "playanimation", 0, "Height (Pixel)", 0, false },
    { 6, false, "textout entertext", 511, "", 0, true },
    { 6, false, "set_rect_walkmap", 517, "", 0, false },

    // Position 7
    { 7, false, "playanimation", 0, "wait (optional)", 0, false },
    { 7, false, "textout entertext", 511, "", 0, false },
    { 7, false, "starteffect", 511, "", 0, true },

    // Position 8
    { 8, false, "textout entertext", 511, "", 0, false },
};

bool lineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// `word` as one of the blank-separated words of `words`.
bool namesWord(const char *words, const QString &word)
{
    const QByteArray w = word.toLatin1();
    const char *p = words;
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
    return kRules;
}

QString ScriptContext::wordAtCaret() const
{
    if (inVariable)
        return variableWord;
    return list == KwCommands ? command : typedWord;
}

QString commandParameterHint(ScriptContext &context, const QString &command, int position)
{
    context.colourPicker = false;
    QString word = asciiLower(command);
    if (word.startsWith(QLatin1String("ifnot")))
        word = QStringLiteral("if") + word.mid(5);
    context.list = 0;
    QString hint;
    if (position == 0) {
        hint = uiText(UiText::Command);
        context.list = KwCommands;
    }
    for (const ParameterHintRule &rule : kRules) {
        const bool at = rule.orHigher ? position >= rule.position : position == rule.position;
        if (!at || !namesWord(rule.words, word))
            continue;
        hint = (rule.uiTextNumber ? uiTextNumber(rule.uiTextNumber) : QString())
            + QString::fromUtf8(rule.fixed);
        if (rule.list)
            context.list = rule.list;
        if (rule.colourPicker)
            context.colourPicker = true;
    }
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
    qsizetype p = text.isEmpty() ? 0 : caretOffset;
    if (caretColumn > lineLength + 1) {
        c.beyondLineEnd = true;
        p -= caretColumn - lineLength - 1;
    }
    p = std::clamp<qsizetype>(p, 0, text.size());

    for (qsizetype i = p - 1; i >= 0; --i) {
        const QChar ch = text[i];
        if (ch == u')' || ch == u'{' || ch == u'}')
            break;
        if (ch == u']')
            c.pastClosingVariableBracket = true;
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
            if (c.position == 0 && ch != u';' && ch != u'(' && ch != u')' && !lineBreak(ch))
                c.typedWord.prepend(ch);
            if (ch == u';')
                ++c.position;
            if (ch == u'(') {
                c.pastOpeningBracket = true;
                ++c.position;
            }
        } else if (ch != u'(' && ch != u')' && !lineBreak(ch)) {
            c.command.prepend(ch);
        }
    }

    for (qsizetype j = p; j < text.size(); ++j) {
        const QChar ch = text[j];
        if (ch == u')' || ch == u'(' || ch == u';' || lineBreak(ch))
            break;
        c.wordRight.append(ch);
    }

    qsizetype lead = 0;
    while (lead < c.typedWord.size() && c.typedWord[lead] == u' ')
        ++lead;
    c.typedWord.remove(0, lead);
    if (c.beyondLineEnd)
        c.typedWord.append(u' ');
    if (std::all_of(c.typedWord.cbegin(), c.typedWord.cend(), [](QChar ch) { return ch == u' '; }))
        c.typedWord.clear();

    c.command.remove(u' ');
    if (c.command.isEmpty()) {
        c.command = c.typedWord;
        c.typedWord.clear();
    }
    if (!c.command.isEmpty()) {
        c.hint = commandParameterHint(c, c.command, c.position);
    } else {
        c.list = 0;
        c.hint.clear();
    }
    return c;
}

Suggestions fillSuggestions(const ScriptContext &context, const KeywordLists &lists)
{
    Suggestions s;
    if (context.list < 1 || context.list > 20 || lists[context.list].isEmpty())
        return s;
    s.enabled = true;
    const QStringList &words = lists[context.list];
    const QString word = context.wordAtCaret();
    const auto entry = [](int n, const QString &w) {
        return QString::number(n) + QStringLiteral(": ") + w;
    };
    if (!word.isEmpty()) {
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
        for (int n = 2; n <= 8; ++n) {
            const qsizetype i = first + n - 1;
            if (i < words.size() && asciiStartsWithCI(words[i], word))
                (n <= 4 ? s.first : s.second).append(entry(n, words[i]));
        }
        return s;
    }
    const int count = int(words.size());
    if (count > 7) {
        const int m = (count - 1) / 2;
        const int picks[] = { 0, 1, 2, m, m + 1, m + 2, count - 2, count - 1 };
        for (int n = 1; n <= 8; ++n)
            (n <= 4 ? s.first : s.second).append(entry(n, words[picks[n - 1]]));
    } else {
        for (int n = 1; n <= count; ++n)
            (n <= 3 ? s.first : s.second).append(entry(n, words[n - 1]));
    }
    return s;
}

QString suggestionKeyword(const QString &entry)
{
    return entry.mid(3);
}

QString suggestionForDigit(const Suggestions &s, int digit)
{
    if (digit < 1 || digit > 8)
        return {};
    const QStringList &box = digit <= 4 ? s.first : s.second;
    const int index = (digit - 1) % 4;
    return index < box.size() ? suggestionKeyword(box[index]) : QString();
}

QString replaceWordAtCaret(const QString &line, int &column, const QString &word,
                           const QString &wordRight, const QString &keyword)
{
    const qsizetype keep = std::max<qsizetype>(0, column - word.size() - 1);
    const qsizetype restFrom = std::max<qsizetype>(0, column - 1 + wordRight.size());
    const QString result = line.left(keep) + keyword + line.mid(restFrom);
    column = int(column + keyword.size() - word.size());
    return result;
}

QString colourParameterText(quint32 windowsColour)
{
    return QStringLiteral("%1;%2;%3")
        .arg(windowsColour & 0xff)
        .arg((windowsColour >> 8) & 0xff)
        .arg((windowsColour >> 16) & 0xff);
}

} // namespace bramblet
