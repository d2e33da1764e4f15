/*
 * Stored settings of one game font: face name, style flags, size, spacing, effects and charset.
 */
#pragma once

#include <QString>
#include <QtGlobal>

namespace bramblet {

struct GameFont
{
    QString name;
    bool bold = false, italic = false;
    int size = 0;
    int spacing = 0;
    int style = 0;
    int shadow = 0;
    int fill = 0;
    int fading = 0;
    quint16 charset = 0;
};

} // namespace bramblet
