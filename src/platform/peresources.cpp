/*
 * Replaces an icon group inside a Windows PE program file. replaceIconGroup reads the program and
 * the .ico file, parsePe checks the headers and collects the section table, and TreeReader loads
 * the resource tree into nested maps of type, name and language. putIconGroup swaps in the new
 * group together with its icons. buildSection lays the maps out as a fresh resource section, and
 * placeResources writes it over the old section or adds a new last section, growing the headers
 * through growHeaders when the section table is full. The result is checksummed if the file had a
 * checksum, parsed again, and only then saved through QSaveFile.
 */
#include "peresources.h"

#include "base/text.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

namespace bramblet {

namespace {

// The standard resource type numbers of single icon images and of icon groups.
constexpr quint16 kTypeIcon = 3;
constexpr quint16 kTypeGroupIcon = 14;
// Indices into the optional header's data directories, whose entries are an RVA and a size.
constexpr int kResourceDirectory = 2;
constexpr int kSecurityDirectory = 4;
constexpr int kDebugDirectory = 6;
constexpr int kDebugEntrySize = 28;
constexpr int kSectionHeaderSize = 40;
constexpr quint32 kResourceSectionFlags = 0x40000040; // initialised data, readable
// Caps the named and numbered entry counts a directory may declare together.
constexpr int kMaxEntriesPerDirectory = 0x10000;
// The largest file alignment a program may declare; larger ones would pad
// every section to absurd sizes.
constexpr quint32 kMaxFileAlignment = 0x10000;
// An icon's images together: far more than the largest sizes an icon holds,
// far less than what would blow the program up.
constexpr qint64 kMaxIconBytes = qint64(16) << 20;

bool isPowerOfTwo(quint32 v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

// Little-endian access with every read checked against the buffer.
struct Bytes
{
    QByteArray data;

    // u16 and u32 do not check bounds themselves, so every read of untrusted offsets is preceded
    // by has().
    bool has(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at + n <= data.size(); }
    quint16 u16(qint64 at) const { return quint16(quint8(data[at]) | quint8(data[at + 1]) << 8); }
    quint32 u32(qint64 at) const { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; }
    void set16(qint64 at, quint16 v)
    {
        data[at] = char(v & 0xFF);
        data[at + 1] = char(v >> 8);
    }
    void set32(qint64 at, quint32 v)
    {
        set16(at, quint16(v & 0xFFFF));
        set16(at + 2, quint16(v >> 16));
    }
};

void append16(QByteArray &out, quint16 v)
{
    const char b[2] = { char(v & 0xFF), char(v >> 8) };
    out.append(b, 2);
}

void append32(QByteArray &out, quint32 v)
{
    append16(out, quint16(v & 0xFFFF));
    append16(out, quint16(v >> 16));
}

// alignUp(5000, 512) = 5120; an alignment of 0 leaves the value unchanged.
quint32 alignUp(quint32 v, quint32 a)
{
    return a ? (v + a - 1) / a * a : v;
}

// A resource type, name or language: a string or a number. Strings sort
// before numbers, as directories must list them.
struct ResourceKey
{
    bool isName = false;
    QString name;
    quint32 id = 0;

    static ResourceKey number(quint32 n) { return { false, {}, n }; }
    static ResourceKey text(const QString &s) { return { true, s, 0 }; }
    // std::map relies on this order, so iterating a map yields entries in the order buildSection
    // must write them.
    bool operator<(const ResourceKey &o) const
    {
        if (isName != o.isName)
            return isName;
        return isName ? name < o.name : id < o.id;
    }
};

struct ResourceData
{
    QByteArray bytes;
    // Kept so that rebuilt data entries carry the same code page.
    quint32 codePage = 0;
};

using Languages = std::map<quint32, ResourceData>;
using Names = std::map<ResourceKey, Languages>;
using Types = std::map<ResourceKey, Names>;

struct Section
{
    // The file offset of this section's header, so placement code can rewrite its fields in place.
    qint64 headerAt = 0;
    quint32 virtualSize = 0;
    quint32 virtualAddress = 0;
    quint32 rawSize = 0;
    quint32 rawPointer = 0;
};

struct PeFile
{
    Bytes file;
    qint64 optionalAt = 0;
    qint64 sectionTableAt = 0;
    qint64 directoriesAt = 0;
    quint32 directoryCount = 0;
    QList<Section> sections;

    // These read the live file bytes, so they reflect any header field rewritten since parsing.
    quint32 sectionAlignment() const { return file.u32(optionalAt + 32); }
    quint32 fileAlignment() const { return file.u32(optionalAt + 36); }
    quint32 sizeOfHeaders() const { return file.u32(optionalAt + 60); }
    // Each data directory entry is 8 bytes: the RVA, then the size.
    qint64 directoryAt(int i) const { return directoriesAt + 8 * i; }

    // The file offset of `size` bytes at `rva`, when they lie in one
    // section's raw data.
    std::optional<qint64> offsetOf(quint32 rva, quint32 size) const
    {
        // Only raw data has file bytes, and the expression yields rawSize. Example: a section at
        // VA 0x3000 with raw data at 0x1200 maps rva 0x3010 to offset 0x1210.
        for (const Section &s : sections) {
            const quint64 begin = s.virtualAddress;
            const quint64 end = begin + std::min(s.rawSize, std::max(s.virtualSize, s.rawSize));
            if (rva >= begin && quint64(rva) + size <= end) {
                const qint64 at = qint64(s.rawPointer) + (rva - s.virtualAddress);
                if (file.has(at, size))
                    return at;
            }
        }
        return std::nullopt;
    }
};

// Checks the header signatures, the optional header kind, the directory count and the section
// table. It refuses alignments that would make the rebuilt layout unbounded, and sections whose
// raw data lies outside the file or inside the headers.
std::optional<PeFile> parsePe(const QByteArray &bytes)
{
    PeFile pe;
    pe.file.data = bytes;
    const Bytes &f = pe.file;
    if (!f.has(0, 64) || f.u16(0) != 0x5A4D)
        return std::nullopt;
    // The offset of the PE header is stored at 0x3C of the first header.
    const qint64 peAt = f.u32(0x3C);
    if (!f.has(peAt, 24) || f.u32(peAt) != 0x00004550)
        return std::nullopt;
    const int sectionCount = f.u16(peAt + 6);
    const int optionalSize = f.u16(peAt + 20);
    pe.optionalAt = peAt + 24;
    if (!f.has(pe.optionalAt, optionalSize) || optionalSize < 2)
        return std::nullopt;
    const quint16 magic = f.u16(pe.optionalAt);
    qint64 countAt = 0;
    // The two optional header kinds keep the directory count at different offsets.
    if (magic == 0x10B)
        countAt = 92;
    else if (magic == 0x20B)
        countAt = 108;
    else
        return std::nullopt;
    if (optionalSize < countAt + 4)
        return std::nullopt;
    pe.directoryCount = f.u32(pe.optionalAt + countAt);
    pe.directoriesAt = pe.optionalAt + countAt + 4;
    // At least five directories are needed, so the resource and security entries read later exist.
    if (pe.directoryCount <= kSecurityDirectory
        || pe.directoriesAt + 8 * qint64(pe.directoryCount) > pe.optionalAt + optionalSize)
        return std::nullopt;
    // The section table follows the optional header, at the size the COFF header declares.
    pe.sectionTableAt = pe.optionalAt + optionalSize;
    if (!f.has(pe.sectionTableAt, qint64(sectionCount) * kSectionHeaderSize))
        return std::nullopt;
    // The layout is rebuilt from these: alignments that are no powers of two
    // or absurdly large would pad the file without bound.
    if (!isPowerOfTwo(pe.fileAlignment()) || pe.fileAlignment() > kMaxFileAlignment
        || !isPowerOfTwo(pe.sectionAlignment()) || pe.sectionAlignment() < pe.fileAlignment())
        return std::nullopt;
    const qint64 tableEnd = pe.sectionTableAt + qint64(sectionCount) * kSectionHeaderSize;
    bool anyData = false;
    for (int i = 0; i < sectionCount; ++i) {
        const qint64 h = pe.sectionTableAt + qint64(i) * kSectionHeaderSize;
        const Section s { h, f.u32(h + 8), f.u32(h + 12), f.u32(h + 16), f.u32(h + 20) };
        // A section whose data runs past the end belongs to a truncated file;
        // data inside the headers, or an empty section pointing past the
        // end, to a damaged one.
        if (s.rawSize && (!f.has(s.rawPointer, s.rawSize) || s.rawPointer < tableEnd))
            return std::nullopt;
        if (!s.rawSize && s.rawPointer > f.data.size())
            return std::nullopt;
        anyData = anyData || s.rawSize != 0;
        pe.sections << s;
    }
    // A program has code: without any section data there is nothing to
    // keep the resources behind.
    if (!anyData)
        return std::nullopt;
    return pe;
}

// Reads the three levels (type, name, language) of the resource tree.
class TreeReader
{
public:
    // `base` is the file offset of the tree's root and `size` is the resource directory size;
    // every offset inside the tree is relative to the root and must stay within that size.
    TreeReader(const PeFile &pe, qint64 base, quint32 size)
        : m_pe(pe)
        , m_base(base)
        , m_size(size)
    {
    }

    bool read(Types *types)
    {
        // Level 0 lists types, level 1 names and level 2 languages, whose entries point at data
        // entries; a duplicate key later in the tree overwrites the earlier one.
        return readDirectory(0, 0, [&](const ResourceKey &type, quint32 at) {
            return readDirectory(at, 1, [&](const ResourceKey &name, quint32 at2) {
                return readDirectory(at2, 2, [&](const ResourceKey &lang, quint32 at3) {
                    ResourceData d;
                    if (!readData(at3, &d))
                        return false;
                    (*types)[type][name][lang.id] = std::move(d);
                    return true;
                });
            });
        });
    }

private:
    bool inTree(qint64 at, qint64 n) const
    {
        return at >= 0 && n >= 0 && at + n <= m_size && m_pe.file.has(m_base + at, n);
    }

    template<typename Visit>
    bool readDirectory(quint32 at, int level, Visit visit)
    {
        // Every directory is read at most once: loops in a damaged tree end.
        if (!inTree(at, 16) || m_seen.contains(at))
            return false;
        m_seen.insert(at);
        const Bytes &f = m_pe.file;
        // The named and the numbered entry counts are stored separately and are read together.
        const int count = f.u16(m_base + at + 12) + f.u16(m_base + at + 14);
        if (count > kMaxEntriesPerDirectory || !inTree(at + 16, qint64(count) * 8))
            return false;
        for (int i = 0; i < count; ++i) {
            const qint64 e = m_base + at + 16 + 8 * i;
            const quint32 nameField = f.u32(e);
            const quint32 target = f.u32(e + 4);
            ResourceKey key = ResourceKey::number(nameField);
            // A set high bit makes the field an offset to a length-prefixed UTF-16 string;
            // languages must be numbers.
            if (nameField & 0x80000000u) {
                if (level == 2)
                    return false;
                const quint32 s = nameField & 0x7FFFFFFFu;
                if (!inTree(s, 2) || !inTree(s + 2, qint64(f.u16(m_base + s)) * 2))
                    return false;
                const int len = f.u16(m_base + s);
                QString name(len, Qt::Uninitialized);
                for (int k = 0; k < len; ++k)
                    name[k] = QChar(f.u16(m_base + s + 2 + 2 * k));
                key = ResourceKey::text(name);
            } else if (nameField > 0xFFFF) {
                return false;
            }
            const bool isDirectory = (target & 0x80000000u) != 0;
            // Levels 0 and 1 must point at subdirectories, which are flagged by the high bit, and
            // level 2 at data entries.
            if (isDirectory != (level < 2))
                return false;
            if (!visit(key, target & 0x7FFFFFFFu))
                return false;
        }
        return true;
    }

    bool readData(quint32 at, ResourceData *d)
    {
        if (!inTree(at, 16))
            return false;
        const Bytes &f = m_pe.file;
        // The data entry holds an image RVA, not a tree offset, so the bytes are located through
        // offsetOf.
        const quint32 rva = f.u32(m_base + at);
        const quint32 size = f.u32(m_base + at + 4);
        d->codePage = f.u32(m_base + at + 8);
        const auto offset = m_pe.offsetOf(rva, size);
        if (!offset)
            return false;
        d->bytes = f.data.mid(*offset, size);
        return true;
    }

    // The reader borrows the PeFile, which must outlive it.
    const PeFile &m_pe;
    qint64 m_base;
    quint32 m_size;
    // Directory offsets already visited, read by readDirectory's loop check.
    QSet<quint32> m_seen;
};

// Lays the tree out as a resource section placed at `sectionRva`: all
// directories first, then the name strings, the data entries and the data.
QByteArray buildSection(const Types &types, quint32 sectionRva)
{
    // Sizes every part first: a directory takes 16 bytes plus 8 per entry, and a name takes a
    // 2-byte length plus 2 bytes per character.
    auto directorySize = [](size_t entries) {
        return quint32(16 + 8 * entries);
    };
    quint32 directories = directorySize(types.size());
    quint32 strings = 0;
    quint32 leaves = 0;
    auto countName = [&](const ResourceKey &k) {
        if (k.isName)
            strings += quint32(2 + 2 * k.name.size());
    };
    for (const auto &[type, names] : types) {
        countName(type);
        directories += directorySize(names.size());
        for (const auto &[name, languages] : names) {
            countName(name);
            directories += directorySize(languages.size());
            leaves += quint32(languages.size());
        }
    }
    const quint32 stringsAt = directories;
    const quint32 entriesAt = alignUp(stringsAt + strings, 4);
    // Data entries are 4-aligned and data is 8-aligned. Example: 120 bytes of directories and 10
    // of strings put the entries at 132; one 16-byte entry then puts the data at 152.
    const quint32 dataAt = alignUp(entriesAt + 16 * leaves, 8);

    QByteArray dirs, names, entries, blobs;
    quint32 nextDirectory = directorySize(types.size());
    quint32 nextLeaf = 0;
    auto keyField = [&](const ResourceKey &k) -> quint32 {
        if (!k.isName)
            return k.id;
        // A name's offset is where its bytes land in `names`. A name used twice is written twice,
        // as it was counted twice above.
        const quint32 at = stringsAt + quint32(names.size());
        append16(names, quint16(k.name.size()));
        for (QChar c : k.name)
            append16(names, c.unicode());
        return at | 0x80000000u;
    };
    auto header = [&](int named, int numbered) {
        append32(dirs, 0); // characteristics
        append32(dirs, 0); // time stamp
        append32(dirs, 0); // version
        append16(dirs, quint16(named));
        append16(dirs, quint16(numbered));
    };
    // Named entries come first, since ResourceKey sorts names before numbers, so a directory's
    // counts match its entry order.
    auto counts = [](const auto &map) {
        int named = 0;
        for (const auto &entry : map)
            named += entry.first.isName ? 1 : 0;
        return std::pair { named, int(map.size()) - named };
    };
    // Breadth first: the root, then every type's directory, then every
    // name's, so each subdirectory's offset is known when it is listed.
    const auto [typeNamed, typeNumbered] = counts(types);
    header(typeNamed, typeNumbered);
    for (const auto &[type, nameMap] : types) {
        append32(dirs, keyField(type));
        // Each subdirectory's offset is known in advance because directories are written breadth
        // first, in the order their offsets were handed out.
        append32(dirs, nextDirectory | 0x80000000u);
        nextDirectory += directorySize(nameMap.size());
    }
    for (const auto &[type, nameMap] : types) {
        const auto [named, numbered] = counts(nameMap);
        header(named, numbered);
        for (const auto &[name, languages] : nameMap) {
            append32(dirs, keyField(name));
            append32(dirs, nextDirectory | 0x80000000u);
            nextDirectory += directorySize(languages.size());
        }
    }
    for (const auto &[type, nameMap] : types) {
        for (const auto &[name, languages] : nameMap) {
            header(0, int(languages.size()));
            for (const auto &[language, data] : languages) {
                append32(dirs, language);
                // Language entries point at data entries, without the high bit.
                append32(dirs, entriesAt + 16 * nextLeaf++);
                // Data entries hold RVAs, which is why the section's RVA is needed before the
                // section is built.
                append32(entries, sectionRva + dataAt + quint32(blobs.size()));
                append32(entries, quint32(data.bytes.size()));
                append32(entries, data.codePage);
                append32(entries, 0);
                blobs.append(data.bytes);
                blobs.append(
                    QByteArray(qsizetype(alignUp(quint32(blobs.size()), 8) - blobs.size()), '\0'));
            }
        }
    }
    QByteArray out = dirs + names;
    // Zero padding brings the layout up to the offsets computed in the first pass.
    out.append(QByteArray(qsizetype(entriesAt - out.size()), '\0'));
    out.append(entries);
    out.append(QByteArray(qsizetype(dataAt - out.size()), '\0'));
    out.append(blobs);
    return out;
}

struct IconImage
{
    // The group entry for an image is these 12 bytes followed by a 16-bit icon id, which makes 14
    // bytes.
    QByteArray directoryEntry; // the first 12 bytes of the .ico entry
    QByteArray bytes;
};

std::optional<QList<IconImage>> parseIcon(const QByteArray &ico)
{
    Bytes f { ico };
    // The header has a reserved 0, type 1 and a non-zero image count; each directory entry takes
    // 16 bytes.
    if (!f.has(0, 6) || f.u16(0) != 0 || f.u16(2) != 1 || f.u16(4) == 0)
        return std::nullopt;
    const int count = f.u16(4);
    if (!f.has(6, 16 * count))
        return std::nullopt;
    QList<IconImage> images;
    QList<std::pair<qint64, qint64>> spans; // offset, end
    qint64 total = 0;
    for (int i = 0; i < count; ++i) {
        const qint64 e = 6 + 16 * i;
        const quint32 size = f.u32(e + 8);
        const quint32 offset = f.u32(e + 12);
        // Each image must be non-empty and inside the file.
        if (size == 0 || !f.has(offset, size))
            return std::nullopt;
        total += size;
        if (total > kMaxIconBytes)
            return std::nullopt;
        spans.append({ offset, qint64(offset) + size });
        images << IconImage { ico.mid(e, 12), ico.mid(offset, size) };
    }
    // Each image is its own bytes after the directory: entries sharing
    // bytes would copy them into the program once for every entry.
    std::sort(spans.begin(), spans.end());
    // Example: three entries end the directory at 54, so the first image may start no earlier than
    // 54, and each later image no earlier than the end of the one before.
    qint64 end = 6 + 16 * qint64(count);
    for (const auto &[from, to] : spans) {
        if (from < end)
            return std::nullopt;
        end = to;
    }
    return images;
}

// The icon numbers a group lists.
QList<quint16> iconsOfGroup(const QByteArray &group)
{
    Bytes f { group };
    QList<quint16> ids;
    if (!f.has(0, 6))
        return ids;
    const int count = f.u16(4);
    // Entries are 14 bytes with the id at +12; reading stops at a truncated entry.
    for (int i = 0; i < count && f.has(6 + 14 * i, 14); ++i)
        ids << f.u16(6 + 14 * i + 12);
    return ids;
}

// Replaces the group `key` (all languages) and the icons only it used by
// `images` in `language`.
void putIconGroup(Types &types, const ResourceKey &key, const QList<IconImage> &images,
                  quint16 language)
{
    // operator[] creates the type maps when the program had no icons before.
    Names &groups = types[ResourceKey::number(kTypeGroupIcon)];
    Names &icons = types[ResourceKey::number(kTypeIcon)];
    QSet<quint16> oldIcons;
    if (auto it = groups.find(key); it != groups.end()) {
        for (const auto &[lang, data] : it->second)
            for (quint16 id : iconsOfGroup(data.bytes))
                oldIcons.insert(id);
        groups.erase(it);
    }
    // Icons that another group still lists are kept.
    for (const auto &[name, languages] : groups)
        for (const auto &[lang, data] : languages)
            for (quint16 id : iconsOfGroup(data.bytes))
                oldIcons.remove(id);
    for (quint16 id : std::as_const(oldIcons))
        icons.erase(ResourceKey::number(id));

    QByteArray group;
    append16(group, 0);
    append16(group, 1);
    append16(group, quint16(images.size()));
    // New images take the lowest free ids from 1. With icons 1, 2 and 4 present, three images get
    // 3, 5 and 6.
    quint16 next = 1;
    for (const IconImage &image : images) {
        while (icons.count(ResourceKey::number(next)))
            ++next;
        icons[ResourceKey::number(next)][language] = { image.bytes, 0 };
        group.append(image.directoryEntry);
        append16(group, next);
        ++next;
    }
    // All languages of the group were erased above, so only the new language remains.
    groups[key][language] = { group, 0 };
}

// The optional header's checksum, as the Windows image helper computes it.
quint32 peChecksum(const Bytes &f, qint64 checksumAt)
{
    // The two words of the checksum field itself are skipped.
    quint64 sum = 0;
    const qint64 n = f.data.size();
    for (qint64 i = 0; i + 1 < n; i += 2) {
        if (i == checksumAt || i == checksumAt + 2)
            continue;
        sum += f.u16(i);
        // Folds the carry back into 16 bits after each word.
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    if (n % 2)
        sum += quint8(f.data[n - 1]);
    sum = (sum & 0xFFFF) + (sum >> 16);
    sum = (sum & 0xFFFF) + (sum >> 16);
    // The file length is added to the folded sum.
    return quint32(sum + quint64(n));
}

// Makes the headers `needed` bytes larger (rounded up to the file
// alignment) by moving every section's data further into the file; what
// points at file offsets (signature, debug data) moves along.
bool growHeaders(PeFile &pe, qint64 needed)
{
    // Example: with 512-byte file alignment, a need of 40 bytes grows the headers by 512.
    Bytes &f = pe.file;
    const quint32 grow = alignUp(quint32(needed), std::max<quint32>(pe.fileAlignment(), 1));
    quint32 firstRva = 0xFFFFFFFFu;
    qint64 dataStart = f.data.size();
    for (const Section &s : std::as_const(pe.sections)) {
        firstRva = std::min(firstRva, s.virtualAddress);
        if (s.rawSize)
            dataStart = std::min<qint64>(dataStart, s.rawPointer);
    }
    // The headers are mapped in front of the first section and must stay there.
    if (pe.sizeOfHeaders() + grow > firstRva)
        return false;
    std::optional<qint64> debugAt;
    const quint32 debugSize = f.u32(pe.directoryAt(kDebugDirectory) + 4);
    if (pe.directoryCount > kDebugDirectory && debugSize)
        debugAt = pe.offsetOf(f.u32(pe.directoryAt(kDebugDirectory)), debugSize);
    if (debugAt) {
        // Each debug entry keeps a raw-data file offset at +24; those that point into section data
        // move along.
        for (quint32 i = 0; i + kDebugEntrySize <= debugSize; i += kDebugEntrySize) {
            const qint64 at = *debugAt + i + 24;
            if (f.u32(at) >= dataStart)
                f.set32(at, f.u32(at) + grow);
        }
    }
    // The security directory holds a file offset, not an RVA, so it is shifted like the data.
    const qint64 certAt = pe.directoryAt(kSecurityDirectory);
    if (f.u32(certAt) >= dataStart)
        f.set32(certAt, f.u32(certAt) + grow);
    for (Section &s : pe.sections) {
        if (s.rawSize && s.rawPointer >= dataStart) {
            s.rawPointer += grow;
            f.set32(s.headerAt + 20, s.rawPointer);
        }
    }
    // Section RVAs stay unchanged; only the file offsets move.
    f.set32(pe.optionalAt + 60, pe.sizeOfHeaders() + grow);
    // Zeros are inserted where the first section's data began, which shifts everything from there
    // on.
    f.data.insert(dataStart, QByteArray(qsizetype(grow), '\0'));
    return true;
}

// Puts the new resource section into the file: over the old one when that
// is the file's last section or the new one fits into it, else as a new
// last section.
bool placeResources(PeFile &pe, const Types &types, IconReplaceError *error)
{
    Bytes &f = pe.file;
    const quint32 fileAlign = std::max<quint32>(pe.fileAlignment(), 1);
    const quint32 sectionAlign = std::max<quint32>(pe.sectionAlignment(), 1);
    // Only a section that starts exactly at the resource directory's RVA counts as the old
    // resource section.
    const quint32 oldRva = f.u32(pe.directoryAt(kResourceDirectory));
    quint32 imageEnd = 0;
    qint64 rawEnd = 0;
    for (const Section &s : std::as_const(pe.sections)) {
        imageEnd = std::max(imageEnd, s.virtualAddress + std::max(s.virtualSize, s.rawSize));
        if (s.rawSize)
            rawEnd = std::max(rawEnd, qint64(s.rawPointer) + s.rawSize);
    }
    const Section *old = nullptr;
    for (const Section &s : std::as_const(pe.sections))
        if (oldRva != 0 && s.virtualAddress == oldRva)
            old = &s;

    // Writes `section` over the section's raw bytes and points the resource directory at it.
    auto finish = [&](const Section &s, quint32 size, const QByteArray &section) {
        f.data.replace(s.rawPointer, section.size(), section);
        f.set32(pe.directoryAt(kResourceDirectory), s.virtualAddress);
        f.set32(pe.directoryAt(kResourceDirectory) + 4, size);
    };

    if (old) {
        // The last section both in memory and in the file can grow or shrink freely.
        const bool isLast =
            old->virtualAddress + std::max(old->virtualSize, old->rawSize) >= imageEnd
            && qint64(old->rawPointer) + old->rawSize >= rawEnd;
        const QByteArray section = buildSection(types, old->virtualAddress);
        const quint32 size = quint32(section.size());
        // In memory the new content may not reach the next section's VA, and in the file it may
        // not exceed the old raw size.
        quint32 room = old->rawSize;
        for (const Section &s : std::as_const(pe.sections))
            if (s.virtualAddress > old->virtualAddress)
                room = std::min(room, s.virtualAddress - old->virtualAddress);
        if (isLast) {
            // Anything after the sections (a signature, appended data) moves
            // along; a signature no longer matches a changed file anyway.
            const quint32 raw = alignUp(size, fileAlign);
            const qint64 oldEnd = qint64(old->rawPointer) + old->rawSize;
            // Negative when the section shrinks.
            const qint64 shift = qint64(old->rawPointer) + raw - oldEnd;
            QByteArray padded = section + QByteArray(qsizetype(raw - size), '\0');
            f.data.replace(old->rawPointer, old->rawSize, padded);
            const qint64 certAt = pe.directoryAt(kSecurityDirectory);
            if (f.u32(certAt) >= oldEnd && f.u32(certAt) != 0)
                f.set32(certAt, quint32(f.u32(certAt) + shift));
            // The virtual size and the raw size of the section.
            f.set32(old->headerAt + 8, size);
            f.set32(old->headerAt + 16, raw);
            // The image size field follows the new end of the section, rounded to the section
            // alignment.
            f.set32(pe.optionalAt + 56, alignUp(old->virtualAddress + size, sectionAlign));
            f.set32(pe.directoryAt(kResourceDirectory), old->virtualAddress);
            f.set32(pe.directoryAt(kResourceDirectory) + 4, size);
            return true;
        }
        if (size <= room) {
            QByteArray padded = section + QByteArray(qsizetype(old->rawSize - size), '\0');
            finish(*old, size, padded);
            // The virtual size never shrinks here, so the mapped range still covers the old data.
            f.set32(old->headerAt + 8, std::max(old->virtualSize, size));
            return true;
        }
    }

    // A new section: its header must fit before the first section's data.
    auto headerRoom = [&] {
        qint64 room = pe.sizeOfHeaders();
        for (const Section &s : std::as_const(pe.sections))
            if (s.rawSize)
                room = std::min<qint64>(room, s.rawPointer);
        return room;
    };
    const qint64 headerAt = pe.sectionTableAt + qint64(pe.sections.size()) * kSectionHeaderSize;
    // The new header slot must end before the first section's data and within the header size.
    if (headerAt + kSectionHeaderSize > headerRoom()) {
        if (!growHeaders(pe, headerAt + kSectionHeaderSize - headerRoom())) {
            *error = IconReplaceError::NoRoomForResources;
            return false;
        }
        // rawEnd is measured again because growHeaders moved the section data.
        rawEnd = 0;
        for (const Section &s : std::as_const(pe.sections))
            if (s.rawSize)
                rawEnd = std::max(rawEnd, qint64(s.rawPointer) + s.rawSize);
    }
    // The slot must be zero, so no bytes kept in the headers are overwritten.
    for (qint64 i = headerAt; i < headerAt + kSectionHeaderSize; ++i)
        if (f.data[i] != 0) {
            *error = IconReplaceError::NoRoomForResources;
            return false;
        }
    const quint32 rva = alignUp(imageEnd, sectionAlign);
    const QByteArray section = buildSection(types, rva);
    const quint32 size = quint32(section.size());
    const quint32 raw = alignUp(size, fileAlign);
    const quint32 pointer = alignUp(quint32(rawEnd), fileAlign);
    // Anything past the last section's data is kept and appended after the new section.
    const QByteArray overlay = f.data.mid(rawEnd);
    f.data.truncate(rawEnd);
    f.data.append(QByteArray(qsizetype(pointer - rawEnd), '\0'));
    f.data.append(section);
    f.data.append(QByteArray(qsizetype(raw - size), '\0'));
    f.data.append(overlay);
    const qint64 certAt = pe.directoryAt(kSecurityDirectory);
    if (f.u32(certAt) >= rawEnd && f.u32(certAt) != 0)
        f.set32(certAt, f.u32(certAt) + (pointer + raw - quint32(rawEnd)));
    // The section name is padded with zeros to 8 bytes, followed by the sizes, addresses, unused
    // fields and flags.
    QByteArray header(".rsrc\0\0\0", 8);
    append32(header, size);
    append32(header, rva);
    append32(header, raw);
    append32(header, pointer);
    append32(header, 0);
    append32(header, 0);
    append16(header, 0);
    append16(header, 0);
    append32(header, kResourceSectionFlags);
    f.data.replace(headerAt, kSectionHeaderSize, header);
    // The COFF header is 20 bytes before the optional header, and its section count is at +2.
    const qint64 coff = pe.optionalAt - 20;
    f.set16(coff + 2, quint16(pe.sections.size() + 1));
    f.set32(pe.optionalAt + 8, f.u32(pe.optionalAt + 8) + raw); // initialised data
    f.set32(pe.optionalAt + 56, alignUp(rva + size, sectionAlign));
    f.set32(pe.directoryAt(kResourceDirectory), rva);
    f.set32(pe.directoryAt(kResourceDirectory) + 4, size);
    return true;
}

// The resource tree of the program, empty when it has none.
bool readResources(const PeFile &pe, Types *types)
{
    const quint32 rva = pe.file.u32(pe.directoryAt(kResourceDirectory));
    const quint32 size = pe.file.u32(pe.directoryAt(kResourceDirectory) + 4);
    if (rva == 0 || size == 0)
        return true;
    // The root must map to 16 file bytes inside a section.
    const auto base = pe.offsetOf(rva, 16);
    if (!base)
        return false;
    TreeReader reader(pe, *base, size);
    return reader.read(types);
}

} // namespace

bool replaceIconGroup(const QString &programPath, const QString &groupName, const QString &iconPath,
                      quint16 language, IconReplaceFailure *failure)
{
    auto fail = [&](IconReplaceError kind, const QString &reason = {}) {
        if (failure)
            *failure = { kind, reason };
        return false;
    };
    QFile program(programPath);
    if (!program.open(QIODevice::ReadOnly))
        return fail(IconReplaceError::CannotReadProgram, program.errorString());
    const QByteArray programBytes = program.readAll();
    // The permissions are read while the file is open, so they can be restored on the saved copy.
    const QFileDevice::Permissions permissions = program.permissions();
    // A read error is caught here, since readAll itself returns no status.
    if (program.error() != QFileDevice::NoError)
        return fail(IconReplaceError::CannotReadProgram, program.errorString());
    program.close();
    QFile icon(iconPath);
    if (!icon.open(QIODevice::ReadOnly))
        return fail(IconReplaceError::CannotReadIcon, icon.errorString());
    const auto images = parseIcon(icon.readAll());
    if (!images)
        return fail(IconReplaceError::NotAnIcon);

    auto pe = parsePe(programBytes);
    if (!pe)
        return fail(IconReplaceError::NotAProgram);
    Types types;
    if (!readResources(*pe, &types))
        return fail(IconReplaceError::NotAProgram);

    // Resource names are kept in capitals and found regardless of case.
    std::optional<ResourceKey> key;
    for (const auto &[name, languages] : types[ResourceKey::number(kTypeGroupIcon)])
        if (name.isName && asciiEqualsCI(name.name, groupName))
            key = name;
    // A main group that is not there yet is created under the main group name.
    if (!key && asciiEqualsCI(groupName, QLatin1String(kMainIconGroup)))
        key = ResourceKey::text(QLatin1String(kMainIconGroup));
    if (!key) {
        // Otherwise a decimal group name becomes a numeric id up to 0xFFFF.
        bool isNumber = false;
        const uint n = groupName.toUInt(&isNumber);
        if (!isNumber || n > 0xFFFF)
            return fail(IconReplaceError::NoSuchGroup);
        key = ResourceKey::number(n);
    }
    putIconGroup(types, *key, *images, language);

    IconReplaceError error = IconReplaceError::None;
    if (!placeResources(*pe, types, &error))
        return fail(error);
    const qint64 checksumAt = pe->optionalAt + 64;
    // A zero checksum stays zero; only a set checksum is recomputed.
    if (pe->file.u32(checksumAt) != 0)
        pe->file.set32(checksumAt, peChecksum(pe->file, checksumAt));
    // What is written must read again as a program with the new group, or
    // the file stays as it was.
    const auto written = parsePe(pe->file.data);
    Types check;
    if (!written || !readResources(*written, &check)
        || !check[ResourceKey::number(kTypeGroupIcon)].count(*key))
        return fail(IconReplaceError::NotAProgram);

    // QSaveFile writes a temporary file and replaces the program only on commit, so a failed write
    // leaves it unchanged.
    QSaveFile out(programPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(IconReplaceError::CannotWrite, out.errorString());
    if (out.write(pe->file.data) != pe->file.data.size()) {
        const QString reason =
            out.error() != QFileDevice::NoError ? out.errorString() : qt_error_string(errno);
        out.cancelWriting();
        return fail(IconReplaceError::CannotWrite, reason);
    }
    if (!out.commit())
        return fail(IconReplaceError::CannotWrite, out.errorString());
    // The copy keeps the program's permissions, so it stays executable.
    QFile::setPermissions(programPath, permissions);
    return true;
}

} // namespace bramblet
