#include "editors/undobutton.h"

#include "model/texts/uitext.h"

#include <QAbstractButton>
#include <QDir>
#include <QIcon>

namespace bramblet {

namespace {
const char kUndoPicture[] = "undo.png";
// The text tables have no word for it; the hint is the same in every window.
const char kUndoHintEnglish[] = "Undo";
const char kUndoHintGerman[] = "Rückgängig";
} // namespace

void showUndoHint(QAbstractButton *button)
{
    button->setToolTip(uiLanguage() == QLatin1String("DE") ? QString::fromUtf8(kUndoHintGerman)
                                                           : QString::fromUtf8(kUndoHintEnglish));
}

void showUndoIcon(QAbstractButton *button, const QString &datfilesDir)
{
    const QIcon icon(QDir(datfilesDir).filePath(QLatin1String(kUndoPicture)));
    // A missing picture leaves the button as it is.
    if (!icon.pixmap(16, 16).isNull())
        button->setIcon(icon);
}

} // namespace bramblet
