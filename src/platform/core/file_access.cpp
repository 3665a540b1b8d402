/*
 * Answers, before anything is written, whether a file can be put at a path, and supplies the
 * permissions and Portuguese wording that go with writing one. requireReplaceable combines the
 * checks: it asks isWriteProtected about the folder and then the target, and raises core::Error
 * with the first reason it finds.
 */
#include "file_access.h"

#include "errors.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

bool isWriteProtected(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // A path that cannot be examined counts as unprotected, so callers must test for existence
    // themselves, as requireReplaceable does for the folder.
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return false;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::access(name.constData(), W_OK) != 0;
}

QFileDevice::Permissions newFilePermissions() {
    // The umask can only be read by setting it, so the old value goes straight back. With a mask
    // of 022, 0666 becomes 0644: owner reads and writes, the others read.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    const std::pair<mode_t, QFileDevice::Permissions> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther},
        {S_IWOTH, QFileDevice::WriteOther},
    };
    QFileDevice::Permissions permissions;
    for (const auto& [bit, flags] : bits) {
        if (mode & bit)
            permissions |= flags;
    }
    return permissions;
}

QString fileErrorText(int errnum) {
    switch (errnum) {
    case ENOSPC:
        return QStringLiteral("não há espaço livre no dispositivo");
    case EDQUOT:
        return QStringLiteral("a cota de disco foi excedida");
    case EFBIG:
        return QStringLiteral("o arquivo excede o tamanho permitido");
    case EACCES:
    case EPERM:
        return QStringLiteral("permissão negada");
    case EROFS:
        return QStringLiteral("o sistema de arquivos é somente leitura");
    case ENOENT:
        return QStringLiteral("a pasta não existe");
    case ENOTDIR:
        return QStringLiteral("o caminho passa por algo que não é uma pasta");
    case EISDIR:
        return QStringLiteral("o destino é uma pasta");
    case ENAMETOOLONG:
        return QStringLiteral("o nome do arquivo é longo demais");
    case EIO:
        return QStringLiteral("erro de entrada e saída no dispositivo");
    // Zero means that no errno was recorded, so the text stays general.
    case 0:
        return QStringLiteral("erro de gravação");
    default:
        return QStringLiteral("erro do sistema %1 (%2)")
            .arg(errnum)
            .arg(QString::fromLocal8Bit(std::strerror(errnum)));
    }
}

void requireReplaceable(const QString& path) {
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    QString why;
    if (!QFileInfo(folder).isDir())
        why = fileErrorText(ENOENT);
    else if (isWriteProtected(folder))
        why = QStringLiteral("a pasta está protegida contra gravação");
    else if (target.exists() && !target.isFile())
        why = QStringLiteral("o destino não é um arquivo comum");
    else if (target.exists() && isWriteProtected(path))
        why = QStringLiteral("o arquivo está protegido contra gravação");
    // Both values go into one arg call, so a "%2" inside the path is not taken for a place marker.
    if (!why.isEmpty())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(path, why));
}

} // namespace core
