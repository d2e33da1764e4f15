/*
 * Holds the stored data of one character (name, per-action frames, sizes and anchor points, extra
 * names, colours and flags), plus the clipboard record used to copy one whole action between
 * characters.
 */
#pragma once

#include "model/data/basictypes.h"
#include "model/data/frame.h"
#include "model/data/slottable.h"

#include <QString>

namespace bramblet {

// kCharActions bounds every per-action array below and kCharFrames the frames of one action, which
// CopiedAction carries as a whole.
inline constexpr int kCharActions = 36;
inline constexpr int kCharFrames = 30;
inline constexpr int kExtraActions = 20;

struct CharacterDefinition
{
    QString name;
    SparseRows<AnimationFrame, kCharFrames, kCharActions> frame;
    quint8 currentAction = 0;
    Array1<QString, kExtraActions> extranames;
    Array1<quint8, kCharActions> animspeed;
    Array1<quint16, kCharActions> width;
    Array1<quint16, kCharActions> height;
    TColor textcolor = 0;
    Array1<TPoint, kCharActions> middle;
    quint8 walkspeed = 0;
    bool dontzoom = false;
    bool useleft = false;
    bool memres = false;
    bool ghost = false;
    int charzoom = 100;
    QString walksound;
    int selfont = 0;
};

// The action of a character held by the action clipboard.
struct CopiedAction
{
    bool full = false;
    Array1<AnimationFrame, kCharFrames> frames;
    int width = 0, height = 0;
    TPoint middle;
    int animspeed = 0;
};

} // namespace bramblet
