/*
 * Tests AsvfWriter, which gathers file or in-memory records under keys and writes them as one
 * archive when commit is called. The archive is read back by a Python script run through QProcess,
 * which walks the table at the end of the file, inflates each record and checks its size and CRC.
 * The tests also check how records are ordered, that an empty archive is just the header, that a
 * failed commit leaves the old file untouched, and how dates convert to days.
 */
#include "platform/asvfwriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/files.h"

using namespace bramblet;
using testfiles::readBytes;
using testfiles::writeBytes;

namespace {

// An independent reader of the format: follows the table to every record
// and checks each record's sizes and CRC against its inflated data.
QJsonObject pythonView(const QString &archive)
{
    // Each record starts with a 21-byte head (1 + 4 + 4 + 8 + 4 bytes for kind, size, stored size,
    // date and CRC) followed by zlib data. Each table entry is a 2-byte key length, the UTF-8 key
    // and an 8-byte record offset, and the table must end exactly at the end of the file.
    static const char script[] = R"(
import json, struct, sys, zlib
b = open(sys.argv[1], 'rb').read()
out = {'records': []}
try:
    assert b[:4] == b'ASVF', 'signature'
    count, table = struct.unpack_from('<iq', b, 4)
    out['count'] = count
    out['tableOffset'] = table
    pos = table
    for _ in range(count):
        (n,) = struct.unpack_from('<H', b, pos)
        key = b[pos + 2:pos + 2 + n].decode('utf-8')
        (at,) = struct.unpack_from('<q', b, pos + 2 + n)
        pos += 2 + n + 8
        kind, size, physical, date, crc = struct.unpack_from('<BIIdI', b, at)
        data = zlib.decompress(b[at + 21:at + 21 + physical])
        assert len(data) == size, 'size of ' + key
        assert zlib.crc32(data) == crc, 'crc of ' + key
        out['records'].append({'key': key, 'offset': at, 'type': kind, 'date': date,
                               'physical': physical,
                               'data': data.hex()})
    assert pos == len(b), 'table end'
except Exception as e:
    out['error'] = repr(e)
print(json.dumps(out))
)";
    QProcess p;
    // If python3 cannot be started, stdout is empty and the parsed object is empty, so the count
    // checks fail instead of the error check.
    p.start("python3", { "-c", script, archive });
    // -1 waits with no time limit.
    p.waitForFinished(-1);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace

TEST(AsvfWriter, RecordsReadBackThroughTheTable)
{
    QTemporaryDir dir;
    const QDateTime fileTime(QDate(2020, 2, 29), QTime(18, 0));
    const QByteArray image = QByteArray("PNG-ish image rows ").repeated(50000);
    QDir(dir.path()).mkpath("a");
    QDir(dir.path()).mkpath("b");
    writeBytes(dir.filePath("a/Baeume.png"), "first tree", fileTime);
    writeBytes(dir.filePath("b/Baeume.png"), image, fileTime);
    writeBytes(dir.filePath("step.wav"), {}, fileTime);
    // 1999-12-31 is day 36525 and 06:00 is a quarter day, so the expected date is 36525.25.
    const QDateTime dataTime(QDate(1999, 12, 31), QTime(6, 0));

    AsvfWriter w(dir.filePath("gfx.asvf"));
    w.addFile("baeume.png", dir.filePath("a/Baeume.png"));
    w.addFile("step.wav", dir.filePath("step.wav"));
    w.addData(QString::fromUtf8("k\xC3\xBC"
                                "che.png"),
              "kitchen", dataTime);
    // The second file of the same key replaces the first, in its place.
    w.addFile("baeume.png", dir.filePath("b/Baeume.png"));
    // The second baeume.png replaces the first in its place, so the count stays at 3 and the order
    // is baeume.png, step.wav, then the in-memory record.
    EXPECT_EQ(w.recordCount(), 3);
    ASSERT_TRUE(w.commit());
    // Only top-level files are listed, so this shows that commit leaves no temporary file beside
    // the archive.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList { "gfx.asvf", "step.wav" }));

    const QJsonObject view = pythonView(dir.filePath("gfx.asvf"));
    ASSERT_FALSE(view.contains("error")) << view["error"].toString().toStdString();
    EXPECT_EQ(view["count"].toInt(), 3);
    const QJsonArray records = view["records"].toArray();
    ASSERT_EQ(records.size(), 3);
    struct Expected
    {
        QString key;
        QByteArray data;
        double date;
    };
    // 30 Dec 1899 is day 0; 2020-02-29 18:00 is day 43890.75.
    const QList<Expected> expected = { { "baeume.png", image, 43890.75 },
                                       { "step.wav", {}, 43890.75 },
                                       { QString::fromUtf8("k\xC3\xBC"
                                                           "che.png"),
                                         "kitchen", 36525.25 } };
    qint64 offset = AsvfWriter::kHeaderSize;
    for (int i = 0; i < 3; ++i) {
        const QJsonObject r = records[i].toObject();
        SCOPED_TRACE(expected[i].key.toStdString());
        EXPECT_EQ(r["key"].toString(), expected[i].key);
        EXPECT_EQ(r["type"].toInt(), 0);
        EXPECT_DOUBLE_EQ(r["date"].toDouble(), expected[i].date);
        EXPECT_EQ(QByteArray::fromHex(r["data"].toString().toLatin1()), expected[i].data);
        // Records follow the header and each other without gaps.
        EXPECT_EQ(r["offset"].toInteger(), offset);
        // The next record starts after this record's 21-byte head and its stored bytes; after the
        // last record, that position is where the table must begin.
        offset += 21 + r["physical"].toInteger();
    }
    EXPECT_EQ(view["tableOffset"].toInteger(), offset);
    // The image repeats one short row 50000 times, so stored deflated it must take less than a
    // fiftieth of its raw size.
    EXPECT_LT(readBytes(dir.filePath("gfx.asvf")).size(), image.size() / 50);
}

TEST(AsvfWriter, EmptyArchiveIsTheHeaderAlone)
{
    QTemporaryDir dir;
    AsvfWriter w(dir.filePath("music.asvf"));
    ASSERT_TRUE(w.commit());
    EXPECT_EQ(readBytes(dir.filePath("music.asvf")),
              QByteArray("ASVF\0\0\0\0\x10\0\0\0\0\0\0\0", 16));
}

TEST(AsvfWriter, AFailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("sfx.asvf");
    writeBytes(target, "old archive");
    struct Case
    {
        const char *what;
        QString key;
        QString source;
        ArchiveWriteError kind;
    };
    // One case names a source that does not exist, and the other gives an empty key with the
    // archive itself as the source. Each case must report its own error kind and the key as the
    // member.
    for (const Case &c :
         { Case { "missing file", "gone.wav", dir.filePath("gone.wav"),
                  ArchiveWriteError::CannotReadSource },
           Case { "empty key", "", dir.filePath("sfx.asvf"), ArchiveWriteError::BadName } }) {
        SCOPED_TRACE(c.what);
        AsvfWriter w(target);
        w.addData("fine.wav", "data", QDateTime::currentDateTime());
        w.addFile(c.key, c.source);
        EXPECT_FALSE(w.commit());
        EXPECT_EQ(w.failure().kind, c.kind);
        EXPECT_EQ(w.failure().member, c.key);
        // The whole commit fails, so even the valid "fine.wav" record is not written and the old
        // bytes remain with no other file left behind.
        EXPECT_EQ(readBytes(target), "old archive");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "sfx.asvf" });
    }
}

TEST(AsvfWriter, DaysSince1899)
{
    EXPECT_DOUBLE_EQ(daysSince1899(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // 1900-01-01 is two days after 1899-12-30, and noon adds half a day.
    EXPECT_DOUBLE_EQ(daysSince1899(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
}
