/*
 * Holds one language's translated texts as nine string lists plus the language name; lists() hands
 * out pointers to them in file order, so code can loop over all nine instead of naming each one.
 */
#pragma once

#include <QStringList>
#include <array>

namespace bramblet {

struct LanguageTexts
{
    QStringList speech, voicespeech, offspeech, voiceoffspeech, showinfo, textout, setstring, row,
        commands;
    QString name;

    bool operator==(const LanguageTexts &) const = default;

    // The nine lists in file order.
    std::array<QStringList *, 9> lists()
    {
        return { &speech,  &voicespeech, &offspeech, &voiceoffspeech, &showinfo,
                 &textout, &setstring,   &row,       &commands };
    }
    std::array<const QStringList *, 9> lists() const
    {
        return { &speech,  &voicespeech, &offspeech, &voiceoffspeech, &showinfo,
                 &textout, &setstring,   &row,       &commands };
    }
    void clearLists()
    {
        // Empties all nine lists and leaves name as it is.
        for (QStringList *l : lists())
            l->clear();
    }
};

} // namespace bramblet
