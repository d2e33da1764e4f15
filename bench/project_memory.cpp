// Resident memory of the project model: an empty project (every array at
// capacity, all slots free) and a large, fully populated one, each measured
// above the bare process. Prints figures only.

#include "model/data/project.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

using namespace bramblet;

namespace {

long residentKiB()
{
    // /proc files report a size of 0, so read them as a stream.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// Every string is built on its own, as a file reader builds them, so no two
// records share text by accident of the benchmark.
QString name8(char prefix, int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%07d", prefix, n % 10000000);
    return QString::fromLatin1(buf, 8);
}

QStringList oneLineScript(int n)
{
    char buf[32];
    const int len = std::snprintf(buf, sizeof buf, "setbool(done%d;true)", n);
    return QStringList { QString::fromLatin1(buf, len) };
}

void report(const char *what, long kib, long targetMiB = 0)
{
    std::printf("%-52s %8.1f MiB", what, double(kib) / 1024.0);
    if (targetMiB > 0)
        std::printf("   (target < %ld MiB)", targetMiB);
    std::printf("\n");
}

// Fills the project group by group and prints what each group adds.
void fillLarge(Project &p)
{
    long before = residentKiB();
    auto step = [&](const char *what) {
        const long now = residentKiB();
        report(what, now - before);
        before = now;
    };
    for (int o = 1; o <= kObjects; ++o) {
        ObjectDefinition &obj = *p.objects.fill(o, name8('o', o));
        obj.width = 100;
        obj.height = 100;
        for (int s = 1; s <= kObjStates; ++s) {
            for (int f = 1; f <= kObjFrames; ++f)
                obj.frame[s][f].image1 = name8('p', (o * kObjStates + s) * kObjFrames + f);
        }
    }
    step("  3000 objects, every frame's first picture");
    for (int c = 1; c <= kCharacters; ++c) {
        CharacterDefinition &ch = *p.characters.fill(c, name8('c', c));
        for (int a = 1; a <= kCharActions; ++a) {
            for (int f = 1; f <= kCharFrames; ++f)
                ch.frame[a][f].image1 = name8('q', (c * kCharActions + a) * kCharFrames + f);
        }
    }
    step("  300 characters, every frame's first picture");
    for (int i = 1; i <= kItems; ++i)
        p.items.fill(i, name8('t', i));
    step("  1000 items");
    for (int s = 1; s <= kCutscenes; ++s)
        p.cutscenes.fill(s, name8('s', s))->script = oneLineScript(s);
    step("  5000 one-line scripts");
    for (int r = 1; r <= kRooms; ++r) {
        Room &room = *p.rooms.fill(r, name8('r', r));
        room.width = 1280;
        room.height = 480;
        room.mainimage = name8('b', r);
        for (int x = 0; x < WalkMap::width; ++x) {
            for (int y = 0; y < WalkMap::height; ++y)
                room.walkmap.setBlocked(x, y, (x * 7 + y * 3 + r) % 5 == 0);
        }
        for (int o = 1; o <= kRoomObjects; ++o) {
            PlacedObject &ro = *room.placedObjects.fill(o, name8('i', r * 1000 + o));
            ro.source = name8('o', (r * kRoomObjects + o) % kObjects + 1);
            ro.script = oneLineScript(o);
            ro.state = 1;
        }
    }
    step("  1000 rooms, full walkmaps, 255 placed objects each");
}

} // namespace

int main()
{
    const long bare = residentKiB();
    std::printf("bare process resident: %.1f MiB\n", double(bare) / 1024.0);
    {
        auto empty = std::make_unique<Project>();
        report("empty project above bare process:", residentKiB() - bare, 16);
    }
    auto large = std::make_unique<Project>();
    fillLarge(*large);
    report("large project above bare process:", residentKiB() - bare, 320);
    std::printf("(large: %d rooms x %d placed objects, %d objects, %d characters, %d items, "
                "%d scripts)\n",
                large->rooms.count(), kRoomObjects, large->objects.count(),
                large->characters.count(), large->items.count(), large->cutscenes.count());
    return 0;
}
