#pragma once

#include <QString>

namespace bramblet {

// Text n (1..644) of the current UI language, without its "nnn:" prefix.
// Numbers outside the table give "" (and a debug message).
QString uiText(int n);

// "DE" or "EN"; any other value falls back to English.
void setUiLanguage(const QString &lang);
QString uiLanguage();

// A text of our own that has no table entry, in the current UI language:
// the German one in German mode, else the English one.
QString ownText(const QString &english, const QString &german);

inline constexpr int kUiTextCount = 644;

} // namespace bramblet
