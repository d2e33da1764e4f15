#pragma once

#include "platform/zipwriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace bramblet {

// Writes the keyed archive the Android runtime reads its media from: a
// header, one zlib-compressed record per key, and a table of keys at the
// end. Little-endian throughout.
//
// Records are collected first and written by commit(), which compresses
// several at once while writing them in order, so only a few files are in
// memory at a time. The file replaces the target only when complete.
class AsvfWriter
{
public:
    explicit AsvfWriter(QString targetPath);

    // A key added again replaces the earlier record and keeps its place.
    // The source file is read at commit(); its modification time is the
    // record's date.
    void addFile(const QString &key, const QString &sourcePath);
    void addData(const QString &key, const QByteArray &data, const QDateTime &modified);
    int recordCount() const { return int(m_records.size()); }

    bool commit();
    const ArchiveWriteFailure &failure() const { return m_failure; }

    static constexpr char kSignature[] = "ASVF";
    static constexpr int kHeaderSize = 16;
    static constexpr quint8 kPlainFileRecord = 0;

private:
    struct Record
    {
        QString key;
        QString sourcePath; // empty: `data` holds the bytes
        QByteArray data;
        QDateTime modified;
    };
    Record &recordFor(const QString &key);

    QString m_target;
    QList<Record> m_records;
    QHash<QString, qsizetype> m_index;
    ArchiveWriteFailure m_failure;
};

// Days since 30 December 1899, the day fraction being the time of day: the
// date form Windows programs of this kind store.
double daysSince1899(const QDateTime &when);

} // namespace bramblet
