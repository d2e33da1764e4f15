#include "editors/undobutton.h"

#include "model/texts/uitext.h"

#include <QAbstractButton>
#include <QDir>
#include <QIcon>

namespace bramblet {

namespace {
const char kUndoPicture[] = "undo.png";
} // namespace

void showUndoHint(QAbstractButton *button)
{
    button->setToolTip(uiText(UiText::Undo));
}

void showUndoIcon(QAbstractButton *button, const QString &datfilesDir)
{
    const QIcon icon(QDir(datfilesDir).filePath(QLatin1String(kUndoPicture)));
    // A missing picture leaves the button as it is.
    if (!icon.pixmap(16, 16).isNull())
        button->setIcon(icon);
}

} // namespace bramblet
