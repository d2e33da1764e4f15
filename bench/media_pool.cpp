// Media pool figures: filling a pool to its 15000 entries through addMedia,
// then finding and removing every entry by name in the full pool; and the
// removal of one picture from a project whose elements use many pictures.

#include "model/document/projectdocument.h"
#include "model/edit/media.h"
#include "model/texts/messages.h"

#include <QElapsedTimer>
#include <cstdio>

using namespace bramblet;

namespace {
// Times each of the four media pools under addMedia, findMediaByName and removeMedia at full size.
// It then times removing one picture while thousands of objects, characters and items name
// pictures in their frames. Each benchPool call starts from a fresh Project, session and message
// holder. It adds every name, finds each one, then removes each in the order it was added.
const char *kindName(MediaKind kind)
{
    switch (kind) {
    case MediaKind::Images:
        return "images";
    case MediaKind::Music:
        return "music";
    case MediaKind::Sounds:
        return "sounds";
    case MediaKind::Videos:
        return "videos";
    }
    return "?";
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Spread-out names so sorted word lists see inserts everywhere, not appends.
QString entryName(int i)
{
    // The index is multiplied by 7919 and reduced modulo kMediaEntries. With 15000 entries, i = 1
    // gives Entry07919 and i = 2 gives 15838 - 15000, Entry00838. The names stay distinct as long
    // as kMediaEntries shares no factor with 7919.
    return QStringLiteral("Entry%1").arg((i * 7919) % kMediaEntries, 5, 10, QLatin1Char('0'));
}

void benchPool(MediaKind kind)
{
    Project project;
    SessionState session;
    HeldMessages messages;
    QStringList names;
    for (int i = 1; i <= kMediaEntries; ++i)
        names.append(entryName(i));

    QElapsedTimer t;
    t.start();
    for (const QString &n : names)
        addMedia(project, session, kind, QStringLiteral("/media/") + n + QStringLiteral(".ogg"),
                 messages);
    const double addMs = ms(t);

    t.restart();
    qint64 found = 0;
    for (const QString &n : names)
        found += findMediaByName(project.pool(kind), n) > 0;
    const double findMs = ms(t);

    t.restart();
    for (const QString &n : names)
        removeMedia(project, session, kind, n);
    const double removeMs = ms(t);

    std::printf("%-7s add %5d: %8.1f ms   find %5lld: %7.2f ms   remove all: %8.1f ms"
                "   (left %d)\n",
                kindName(kind), kMediaEntries, addMs, found, findMs, removeMs,
                project.pool(kind).count());
}

// One picture removed from a project where 3000 objects, 300 characters and
// 1000 items use pictures in every frame.
void benchImageReferences()
{
    Project project;
    SessionState session;
    HeldMessages messages;
    for (int i = 1; i <= 1000; ++i)
        addMedia(project, session, MediaKind::Images, QStringLiteral("/p/pic%1.png").arg(i),
                 messages);
    // Object o uses picture o % 1000 + 1, so objects 1000, 2000 and 3000 use pic1 and object 1
    // uses pic2. Characters and items use the picture of their own number.
    for (int o = 1; o <= kObjects; ++o) {
        ObjectDefinition *obj = project.objects.fill(o, QStringLiteral("obj%1").arg(o));
        for (int s = 1; s <= kObjStates; ++s) {
            for (int f = 1; f <= kObjFrames; ++f)
                obj->frame[s][f].image1 = obj->frame[s][f].image2 =
                    QStringLiteral("pic%1").arg(o % 1000 + 1);
        }
    }
    for (int c = 1; c <= kCharacters; ++c) {
        CharacterDefinition *ch = project.characters.fill(c, QStringLiteral("char%1").arg(c));
        for (int a = 1; a <= kCharActions; ++a) {
            for (int f = 1; f <= kCharFrames; ++f)
                ch->frame[a][f].image1 = QStringLiteral("pic%1").arg(c);
        }
    }
    for (int i = 1; i <= kItems; ++i) {
        ItemDefinition *item = project.items.fill(i, QStringLiteral("item%1").arg(i));
        for (int s = 1; s <= kItemStates; ++s) {
            for (int f = 1; f <= kItemFrames; ++f)
                item->frame[s][f][1] = QStringLiteral("pic%1").arg(i);
        }
    }
    // pic1 to pic20 are removed one by one, and the total divided by the 20 rounds gives the
    // average per picture.
    const int rounds = 20;
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= rounds; ++i)
        removeMedia(project, session, MediaKind::Images, QStringLiteral("pic%1").arg(i));
    std::printf("images remove with every frame in use: %.2f ms per picture\n", ms(t) / rounds);
}
} // namespace

int main()
{
    for (MediaKind kind :
         { MediaKind::Images, MediaKind::Music, MediaKind::Sounds, MediaKind::Videos })
        benchPool(kind);
    benchImageReferences();
    return 0;
}
