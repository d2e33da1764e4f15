#pragma once

#include "model/texts/uitextid.h"

#include <QString>

namespace bramblet {

// A UI text in the current UI language, without its stored "nnn:" prefix.
QString uiText(UiText id);

// The text stored under number n: 1..kUiTextCount in the stored table,
// kFirstOwnUiText up for our own texts. For numbers that are read from
// stored data or counted through a run of neighbouring entries; code names
// a text with uiText(UiText). Numbers outside the tables give "" (and a debug
// message).
QString uiTextNumber(int n);

// The entry n places behind `first`, for runs of neighbouring entries (the
// room modes, the character actions, ...).
constexpr UiText uiTextAfter(UiText first, int n)
{
    return UiText(int(first) + n);
}

// "DE" or "EN"; any other value falls back to English.
void setUiLanguage(const QString &lang);
QString uiLanguage();

// A size in bytes as a person reads it, in kB, MB or GB of 1024 with the UI
// language's decimal separator: "1.06 GB", "1,06 GB".
QString readableSize(qint64 bytes);

} // namespace bramblet
