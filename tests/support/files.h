#pragma once

// Small file helpers of the tests that touch real folders.

#include "base/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace testfiles {

// `modified`, when valid, becomes the file's modification time.
inline void writeBytes(const QString &path, const QByteArray &bytes, const QDateTime &modified = {})
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
    if (modified.isValid()) {
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void makeFile(const QString &path)
{
    QDir().mkpath(bramblet::dirOf(path));
    writeBytes(path, "x");
}

// Every file below a folder, relative to it, symbolic links included; folders
// are listed with a trailing "/".
inline QStringList treeOf(const QString &root)
{
    QStringList r;
    const QDir base(root);
    std::function<void(const QString &)> walk = [&](const QString &dir) {
        const auto entries = QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                     | QDir::Hidden | QDir::System);
        for (const QFileInfo &e : entries) {
            const QString rel = base.relativeFilePath(e.filePath());
            if (e.isDir() && !e.isSymLink()) {
                r << rel + "/";
                walk(e.filePath());
            } else {
                r << rel;
            }
        }
    };
    walk(root);
    r.sort();
    return r;
}

} // namespace testfiles
