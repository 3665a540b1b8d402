#pragma once
// Files that are not databases, made from a real one, and a way to see that a folder was left
// as it was.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <vector>

namespace testsupport {

/// The file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The files of the folder, with the hash of each.
inline QMap<QString, QByteArray> folderState(const QString& folder) {
    QMap<QString, QByteArray> state;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        state.insert(name, QCryptographicHash::hash(readAll(QDir(folder).filePath(name)),
                                                    QCryptographicHash::Sha256));
    return state;
}

struct BadFile {
    const char* what;
    QByteArray content;
    bool damaged = false; // an ERP database cut short, rather than some other file
};

/// Random bytes, an empty file, and the database file at `realDatabase` cut in half and cut
/// to its first page.
inline std::vector<BadFile> badDatabaseFiles(const QString& realDatabase) {
    QByteArray random;
    for (int i = 0; i < 8192; ++i)
        random.append(char((i * 193 + 11) % 256));
    const QByteArray real = readAll(realDatabase);
    return {{"random bytes", random},
            {"an empty file", QByteArray()},
            {"a database cut in half", real.left(real.size() / 2), true},
            {"the first page of a database", real.left(4096), true}};
}

} // namespace testsupport
