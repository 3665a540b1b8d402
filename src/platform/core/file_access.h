#pragma once
// What the product may do with a file a user named: write over it, or only read it.

#include <QFileDevice>
#include <QString>

namespace core {

/// True when `path` (a file or a folder) exists and must not be written: the system refuses
/// it (a read-only file system, no permission), or its mode grants writing to nobody. The
/// mode counts for every user, root included, who would otherwise write over a file its owner
/// protected.
bool isWriteProtected(const QString& path);

/// The permissions of a new file: read and write for everyone, less the process's umask.
QFileDevice::Permissions newFilePermissions();

/// A system error (errno) met while writing a file, in the user's words (Portuguese).
QString fileErrorText(int errnum);

/// Raises core::Error ("Não foi possível gravar o arquivo …: <why>") unless a new file can be
/// put at `path` in one step: its folder exists and is not write-protected, and the path is
/// free or a regular file that is not write-protected.
void requireReplaceable(const QString& path);

} // namespace core
