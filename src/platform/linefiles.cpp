// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linefiles.h"

#include "platform/paths.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <filesystem>

#if defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace
{
QString backupOf(const QString &path)
{
    return path + QStringLiteral(".bak");
}

// The file to write for path: path itself, or the regular file a link leads to. Nothing else
// is ever replaced by a regular file: a device, a pipe, a folder or a dangling link (as root,
// kvt.ini -> /dev/null would otherwise replace /dev/null). A read-only file is kept as the
// user made it, whoever runs the program.
std::optional<QString> writableTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return info.isSymLink() ? std::nullopt : std::optional<QString>(path);
    if (!info.isFile() || TextFile::isReadOnly(path))
        return std::nullopt;
    return info.isSymLink() ? info.canonicalFilePath() : path;
}

// A save writes the new content beside the file under a name of this program's own, which no
// operator would give a file: "." + name + ".kovanti-save-" + six letters or digits. Clearing
// what a killed save left can then never touch a file of the operator's.
const QString SaveMarker = QStringLiteral(".kovanti-save-");
constexpr int SuffixLength = 6;

QString temporaryPrefix(const QFileInfo &target)
{
    return QLatin1Char('.') + target.fileName() + SaveMarker;
}

QString randomSuffix()
{
    static const QString characters
        = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString suffix;
    for (int i = 0; i < SuffixLength; ++i)
        suffix += characters.at(QRandomGenerator::global()->bounded(int(characters.size())));
    return suffix;
}

// A running save holds a lock on its temporary file, which the system drops when the process
// dies; a temporary file that nobody locks was left by a save that was killed. Windows never
// removes a file that is open, so there the removal itself cannot hit a running save.
void lockWhileWriting(QFile &file)
{
#if !defined(Q_OS_WIN)
    ::flock(file.handle(), LOCK_EX | LOCK_NB);
#else
    Q_UNUSED(file);
#endif
}

bool leftByAKilledSave(const QString &path)
{
#if defined(Q_OS_WIN)
    Q_UNUSED(path);
    return true;
#else
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool unlocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return unlocked;
#endif
}

void removeLeftovers(const QFileInfo &target)
{
    const QRegularExpression temporary(QLatin1Char('^') + QRegularExpression::escape(temporaryPrefix(target))
        + QStringLiteral("[A-Za-z0-9]{%1}$").arg(SuffixLength));
    QDir folder = target.dir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (temporary.match(name).hasMatch() && leftByAKilledSave(folder.filePath(name)))
            folder.remove(name);
    }
}

// A new file takes the usual permissions (less the umask); a replacement those of the file
// it replaces.
bool openTemporary(QFile &file, const QFileInfo &target)
{
    const QString prefix = target.path() + QLatin1Char('/') + temporaryPrefix(target);
    const QFileDevice::Permissions fresh = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    for (int attempt = 0; attempt < 16; ++attempt) {
        file.setFileName(prefix + randomSuffix());
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, fresh)) {
            if (file.exists())
                continue;
            return false;
        }
        lockWhileWriting(file);
        if (target.exists())
            file.setPermissions(target.permissions());
        return true;
    }
    return false;
}

// The written bytes reach the disk before the file takes the old one's place; a file system
// that cannot be synced at all is not a failure.
bool syncToDisk(QFile &file)
{
    const int fd = file.handle();
    if (fd < 0)
        return true;
#if defined(Q_OS_WIN)
    return ::_commit(fd) == 0;
#else
    return ::fsync(fd) == 0 || errno == EINVAL;
#endif
}

// A close can fail on a full disk as it writes what is still buffered; the file goes all the same.
void discard(QFile &file)
{
    const QString name = file.fileName();
    file.close();
    QFile::remove(name);
}

// Puts the new file in the old one's place in one step: whoever opens the path sees the old
// content or the new, never a part.
bool moveOver(const QString &from, const QString &to)
{
#if defined(Q_OS_WIN)
    return ::MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
               reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        != 0;
#else
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

// The file being replaced stays in place under its own name until the new one is committed:
// a hard link costs nothing even for a huge file; a copy serves where links are not possible.
bool keepAside(const QString &target, const QString &backup)
{
    QFile::remove(backup);
    std::error_code error;
    std::filesystem::create_hard_link(Paths::fileSystemPath(target), Paths::fileSystemPath(backup), error);
    return !error || QFile::copy(target, backup);
}
} // namespace

std::optional<QStringList> DiskLineFiles::readLines(const QString &path, int maxLines)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList lines;
    QByteArray line;
    bool afterCr = false;
    char c;
    while (lines.size() < maxLines && file.getChar(&c)) {
        if (c == '\n' && afterCr) {
            afterCr = false;
            continue;
        }
        afterCr = c == '\r';
        if (c == '\r' || c == '\n') {
            lines << TextFile::fromSystem(line);
            line.clear();
            continue;
        }
        if (line.size() == MaxLineBytes)
            return std::nullopt;
        line += c;
    }
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (lines.size() < maxLines && !line.isEmpty())
        lines << TextFile::fromSystem(line);
    return lines;
}

bool DiskLineFiles::isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

bool DiskLineFiles::replaceLines(const QString &path, const QStringList &lines, bool keepBackup)
{
    const std::optional<QString> target = writableTarget(path);
    if (!target)
        return false;
    const QFileInfo targetInfo(*target);
    removeLeftovers(targetInfo);
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += TextFile::toSystem(line) + "\r\n";
    QFile file;
    if (!openTemporary(file, targetInfo))
        return false;
    // On a full disk the write can look done while the bytes have nowhere to go; a failed flush
    // or sync is the sign of it.
    if (!writeBytes(file, bytes) || !file.flush() || !syncToDisk(file)) {
        discard(file);
        return false;
    }
    // A backup that cannot be made does not stop the replacement that was asked for.
    if (keepBackup && targetInfo.exists())
        keepAside(*target, backupOf(path));
#if defined(Q_OS_WIN)
    file.close(); // Windows moves no open file
#endif
    if (!moveOver(file.fileName(), *target)) {
        discard(file);
        return false;
    }
    return true;
}

bool DiskLineFiles::writeBytes(QIODevice &file, const QByteArray &bytes)
{
    return file.write(bytes) == bytes.size();
}
