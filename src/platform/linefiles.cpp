// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linefiles.h"

#include "platform/paths.h"
#include "platform/regularfile.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <filesystem>

#if defined(Q_OS_WIN)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// A running save's temporary file is marked as such from the moment it exists, and the mark
// goes with the process however it ends: a file without it was left by a killed save, and a
// clearing save removes it. On Linux the mark is a lock on the file: a new file is made, then
// locked, and a clearing save that locked it first, in between, removes it while it holds the
// lock; so a save owns its new file only when the name still leads to that file once it holds
// the lock, and otherwise tries another name. On Windows the mark is the open file itself: it
// is made open, and only a file nobody has open can be opened alone, which clearing needs.
#if defined(Q_OS_WIN)
std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

void removeIfLeftByAKilledSave(const QString &path)
{
    const HANDLE file = ::CreateFileW(nativePath(path).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
        FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
}
#else
void removeIfLeftByAKilledSave(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(name.constData());
    ::close(fd);
}

// Where the file system keeps no locks, no clearing save can take one either and none removes
// anything: the new file is this save's.
bool ownsNewFile(int fd, const QString &path)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}
#endif

void removeLeftovers(const QFileInfo &target)
{
    const QRegularExpression temporary(QLatin1Char('^') + QRegularExpression::escape(temporaryPrefix(target))
        + QStringLiteral("[A-Za-z0-9]{%1}$").arg(SuffixLength));
    const QDir folder = target.dir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (temporary.match(name).hasMatch())
            removeIfLeftByAKilledSave(folder.filePath(name));
    }
}

enum class Made {
    Done,
    NameTaken, // by another file, or a clearing save took the new one: another name is tried
    Failed,
};

#if defined(Q_OS_WIN)
// Shared for deletion, so that the move can take the file while it is still open.
Made makeTemporary(QFile &file, const QString &name, const QFileInfo &)
{
    const HANDLE handle = ::CreateFileW(nativePath(name).c_str(), GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_EXISTS ? Made::NameTaken : Made::Failed;
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd >= 0 && file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return Made::Done;
    if (fd >= 0)
        ::_close(fd);
    else
        ::CloseHandle(handle);
    QFile::remove(name);
    return Made::Failed;
}
#else
// A new file takes the usual permissions (less the umask); a replacement those of the file it
// replaces.
Made makeTemporary(QFile &file, const QString &name, const QFileInfo &target)
{
    const QFileDevice::Permissions fresh = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    file.setFileName(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, fresh))
        return file.exists() ? Made::NameTaken : Made::Failed;
    if (!ownsNewFile(file.handle(), name)) {
        file.close(); // the clearing save removes it
        return Made::NameTaken;
    }
    if (target.exists())
        file.setPermissions(target.permissions());
    return Made::Done;
}
#endif

// The temporary file's name, the file open in file; nullopt when none could be made.
std::optional<QString> openTemporary(QFile &file, const QFileInfo &target)
{
    const QString prefix = target.path() + QLatin1Char('/') + temporaryPrefix(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = prefix + randomSuffix();
        switch (makeTemporary(file, name, target)) {
        case Made::Done:
            return name;
        case Made::NameTaken:
            continue;
        case Made::Failed:
            return std::nullopt;
        }
    }
    return std::nullopt;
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
void discard(QFile &file, const QString &name)
{
    file.close();
    QFile::remove(name);
}

// Puts the new file in the old one's place in one step: whoever opens the path sees the old
// content or the new, never a part.
bool moveOver(const QString &from, const QString &to)
{
#if defined(Q_OS_WIN)
    return ::MoveFileExW(nativePath(from).c_str(), nativePath(to).c_str(),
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
    QFile file;
    if (!RegularFile::open(file, path, QIODevice::ReadOnly))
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
    const std::optional<QString> temporary = openTemporary(file, targetInfo);
    if (!temporary)
        return false;
    // On a full disk the write can look done while the bytes have nowhere to go; a failed flush
    // or sync is the sign of it.
    if (!writeBytes(file, bytes) || !file.flush() || !syncToDisk(file)) {
        discard(file, *temporary);
        return false;
    }
    // A backup that cannot be made does not stop the replacement that was asked for.
    if (keepBackup && targetInfo.exists())
        keepAside(*target, backupOf(path));
    // Moved while still open, so that it keeps its mark until it has its final name.
    if (!moveOver(*temporary, *target)) {
        discard(file, *temporary);
        return false;
    }
    return true;
}

bool DiskLineFiles::writeBytes(QIODevice &file, const QByteArray &bytes)
{
    return file.write(bytes) == bytes.size();
}
