// The settings file as the editor reads it at start-up and when a docked
// window opens: every docked window's stored place laid over a default one
// and fitted into back panels of a few sizes, and the shell's numbers.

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
        for (bool withSize : { false, true }) {
            const QRect place = storedDockedWindowPlace(dir.path(), DockedWindow(i),
                                                        QRect(300, 10, 336, 497), withSize);
            for (const QSize &panel : panels) {
                (void)fitDockedWindowInside(place, panel);
                (void)keepDockedWindowInside(place, panel, true);
                (void)keepDockedWindowInside(place, panel, false);
            }
            (void)place.center();
        }
    }
    if (const auto w = readIniNumber(dir.path(), QLatin1String(SettingsKey::panelWidth)))
        (void)clampPanelWidth(*w, 1024);
    if (const auto s = readIniNumber(dir.path(), QLatin1String(SettingsKey::poolSplitter)))
        (void)treeSplit(720, clampPoolSplitter(*s));
    return 0;
}
