// The settings file as the editor reads it at start-up and when a docked
// window opens: every docked window's stored place laid over a default one
// and fitted into back panels of a few sizes, the main window's place on two
// screens, and the shell's numbers.

#include "fuzzing.h"

#include "base/settingsfile.h"
#include "startup/startup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace bramblet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    {
        QFile file(QDir(dir.path()).filePath(QLatin1String(kSettingsFile)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(fuzzing::bytesOf(data, size));
    }
    const QSize panels[] = { { 1, 1 }, { 800, 600 }, { 3840, 2160 } };
    for (int i = 0; i < kDockedWindows; ++i) {
        const DockedWindow w = DockedWindow(i);
        for (bool withSize : { false, true }) {
            const QRect place =
                storedDockedWindowPlace(dir.path(), w, QRect(300, 10, 336, 497), withSize);
            for (const QSize &panel : panels) {
                (void)fitDockedWindowInside(place, panel);
                (void)keepDockedWindowInside(place, panel, true);
                (void)keepDockedWindowInside(place, panel, false);
                DockedWindowBounds bounds;
                bounds.backPanel = panel;
                bounds.minimum = QSize(470, 500);
                bounds.maximum = dockedWindowMaximumSize(w, i % 2);
                (void)storedDockedWindowPlace(dir.path(), w, QRect(604, 462, 240, 180), withSize,
                                              bounds)
                    .center();
            }
            (void)place.center();
        }
    }
    // The main window on a small screen with a panel above it, and on the
    // second of two wide ones.
    const struct
    {
        QRect monitor, available;
    } screens[] = { { { 0, 0, 1024, 768 }, { 0, 32, 1024, 736 } },
                    { { 3840, 0, 3840, 2160 }, { 3840, 0, 3840, 2160 } } };
    for (const auto &s : screens) {
        const MainWindowPlace main = storedMainWindowPlace(
            dir.path(), QSize(1280, 860), 300, 535, QMargins(1, 24, 1, 1), s.monitor, s.available);
        (void)main.frame.center();
        (void)treeSplit(main.frame.height(), 1000);
    }
    if (const auto w = readIniNumber(dir.path(), QLatin1String(SettingsKey::panelWidth)))
        (void)clampPanelWidth(*w, 1024);
    if (const auto s = readIniNumber(dir.path(), QLatin1String(SettingsKey::poolSplitter)))
        (void)treeSplit(720, clampPoolSplitter(*s));
    return 0;
}
