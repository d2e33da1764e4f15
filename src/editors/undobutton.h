#pragma once

#include <QString>

class QAbstractButton;

namespace bramblet {

// The undo buttons of the room and script windows. The style's own back
// arrow is empty on some desktops, so they show the arrow drawn with the
// editor's other pictures ("undo.png" in the data folder) and say what they
// do in a hint.
void showUndoHint(QAbstractButton *button);
void showUndoIcon(QAbstractButton *button, const QString &datfilesDir);

} // namespace bramblet
