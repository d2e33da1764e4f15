#include "fonttable.h"

#include "model/data/project.h"
#include "platform/fonts/fontresolver.h"

#include <algorithm>

namespace bramblet {

namespace fonttable {

namespace {

// Gives every character the font number `renumber` maps its number to.
template<typename F>
void renumberCharacters(Project &project, F renumber)
{
    project.characters.forEachUsed(
        [&](int, CharacterDefinition &c) { c.selfont = renumber(c.selfont); });
}

} // namespace

QString listLine(int number, const GameFont &font)
{
    return QString::number(number) + QStringLiteral(" - ") + font.name + QStringLiteral(" (")
        + QString::number(font.size) + u')';
}

QStringList listLines(const Project &project)
{
    QStringList lines;
    project.fonts.forEachUsed([&](int slot, const GameFont &f) { lines << listLine(slot, f); });
    return lines;
}

GameFont newFont()
{
    GameFont f;
    f.name = QStringLiteral("Arial");
    f.size = 12;
    return f;
}

int addFont(Project &project)
{
    const int slot = project.fonts.firstFree();
    if (slot == 0)
        return 0;
    project.fonts.fill(slot, newFont());
    return slot;
}

bool deleteFont(Project &project, int number)
{
    FontTable &fonts = project.fonts;
    if (!fonts.isUsed(number))
        return false;
    fonts.free(number);
    // The fonts after it move up while they run on without a gap; the loop
    // never looks past the last slot.
    int i = number;
    while (i < kFonts && fonts.isUsed(i + 1)) {
        fonts.move(i + 1, i);
        ++i;
    }
    const int last = i; // the slot the run ended at, now free
    renumberCharacters(project, [&](int f) {
        if (f == number)
            return 0;
        if (f > number && f <= last)
            return f - 1;
        return f;
    });
    return true;
}

int moveFont(Project &project, int number, Direction direction)
{
    FontTable &fonts = project.fonts;
    const int other = direction == Direction::TowardsFirst ? number - 1 : number + 1;
    if (!fonts.isUsed(number) || !fonts.isUsed(other))
        return 0;
    fonts.swap(number, other);
    renumberCharacters(project, [&](int f) {
        if (f == number)
            return other;
        if (f == other)
            return number;
        return f;
    });
    return other;
}

} // namespace fonttable

namespace {

// The entry of a list of `count` items that shows `value`, the first item
// showing `first`; -1 (no entry) for a value the list cannot show, so that
// choosing any entry is a change the list reports.
int listItem(int value, int first, int count)
{
    // In 64 bits: a damaged file may hold any int.
    const qint64 item = qint64(value) - first;
    return item >= 0 && item < count ? int(item) : -1;
}

} // namespace

FontControlValues fontControlValues(const GameFont &f)
{
    FontControlValues v;
    v.bold = f.bold;
    v.italic = f.italic;
    v.sizeItem = listItem(f.size, fonts::kSmallestGameFontPoints,
                          fonts::kLargestGameFontPoints - fonts::kSmallestGameFontPoints + 1);
    v.spacingItem = listItem(f.spacing, -5, 11);
    v.styleItem = listItem(f.style, 0, 4);
    v.shadowItem = listItem(f.shadow, 0, 4);
    v.fillItem = listItem(f.fill, 0, 4);
    // A slider has no "none": it stands at its nearer end.
    v.fading = std::clamp(f.fading, 0, 2000);
    v.charsetItem = listItem(f.charset, 0, 10);
    return v;
}

UiText fadingSpeedText(int fading)
{
    if (fading >= 1450)
        return UiText::ReallySlow;
    if (fading >= 1000)
        return UiText::Slow;
    if (fading >= 650)
        return UiText::Average;
    if (fading >= 300)
        return UiText::Fast;
    if (fading > 0)
        return UiText::VeryFast;
    return UiText::None;
}

} // namespace bramblet
