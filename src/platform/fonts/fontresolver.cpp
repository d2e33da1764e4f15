/*
 * Maps stored face names to installed font families through fontconfig and builds unhinted,
 * unkerned QFonts at a pixel size derived from points. Answers are cached per trimmed name in a
 * process-wide hash under a mutex. installedFaces lists scalable families and is not cached.
 */
#include "fontresolver.h"

#include "base/text.h"

#include <fontconfig/fontconfig.h>

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <cmath>

namespace bramblet::fonts {

namespace {

// fontconfig's answer for a name never changes while the program runs;
// the preview asks on every redraw.
QMutex cacheMutex;
QHash<QString, ResolvedFace> cache;

// Asks for a scalable font. An empty name adds no family, so fontconfig's default comes back. If
// FcInit fails the family stays empty. installed holds only when the returned family equals the
// requested name ignoring ASCII case.
ResolvedFace matchWithFontconfig(const QString &face)
{
    ResolvedFace r;
    r.requested = face;
    if (!FcInit())
        return r;
    FcPattern *pattern = FcPatternCreate();
    const QByteArray name = face.toUtf8();
    if (!name.isEmpty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern *match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8 *family = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
            r.family = QString::fromUtf8(reinterpret_cast<const char *>(family));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    r.installed = !face.isEmpty() && asciiEqualsCI(r.family, face);
    return r;
}

} // namespace

// Points are clamped to the game's font range before conversion at kFontDpi.
int pixelSizeForPoints(int points)
{
    const int inRange = std::clamp(points, kSmallestGameFontPoints, kLargestGameFontPoints);
    return int(std::lrint(double(inRange) * kFontDpi / 72.0));
}

// Drops the last three characters when the third from last is '=': "Arial=12" becomes "Arial".
QString drawableFaceName(const QString &stored)
{
    if (stored.size() >= 3 && stored.at(stored.size() - 3) == QLatin1Char('='))
        return stored.left(stored.size() - 3);
    return stored;
}

// Looks up by the trimmed drawable name, but always returns requested set to the caller's original
// string.
ResolvedFace resolveFace(const QString &face)
{
    const QString name = drawableFaceName(face).trimmed();
    {
        QMutexLocker lock(&cacheMutex);
        const auto it = cache.constFind(name);
        if (it != cache.constEnd()) {
            ResolvedFace r = *it;
            r.requested = face;
            return r;
        }
    }
    // The lock is not held while fontconfig runs, so two threads may both match the same name; the
    // later insert replaces the earlier one. Failed lookups are cached too.
    ResolvedFace r = matchWithFontconfig(name);
    {
        QMutexLocker lock(&cacheMutex);
        cache.insert(name, r);
    }
    r.requested = face;
    return r;
}

QFont gameFont(const QString &face, int points, bool bold, bool italic)
{
    const ResolvedFace r = resolveFace(face);
    QFont font;
    if (!r.family.isEmpty())
        font.setFamily(r.family);
    font.setPixelSize(pixelSizeForPoints(points));
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

// Collects the first family of every scalable font, drops duplicates, and sorts ignoring ASCII
// case.
QStringList installedFaces()
{
    QStringList out;
    if (!FcInit())
        return out;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet *fields = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet *set = FcFontList(nullptr, pattern, fields)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8 *family = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
                out << QString::fromUtf8(reinterpret_cast<const char *>(family));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(fields);
    FcPatternDestroy(pattern);
    out.removeDuplicates();
    std::sort(out.begin(), out.end(),
              [](const QString &a, const QString &b) { return asciiCompareCI(a, b) < 0; });
    return out;
}

} // namespace bramblet::fonts
