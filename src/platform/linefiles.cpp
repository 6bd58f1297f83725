// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linefiles.h"

#include "platform/paths.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <filesystem>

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

// A kill between QSaveFile's open and its commit leaves its temporary file, target + "." + six
// letters or digits; nothing else will ever use such a file.
void removeLeftovers(const QString &target)
{
    const QFileInfo info(target);
    const QRegularExpression temporary(QLatin1Char('^') + QRegularExpression::escape(info.fileName())
        + QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    QDir folder = info.dir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (temporary.match(name).hasMatch())
            folder.remove(name);
    }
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

bool DiskLineFiles::replaceLines(const QString &path, const QStringList &lines, bool keepBackup)
{
    const std::optional<QString> target = writableTarget(path);
    if (!target)
        return false;
    removeLeftovers(*target);
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += TextFile::toSystem(line) + "\r\n";
    QSaveFile file(*target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Qt 6.4's commit() can report success on a full disk and leave an empty file; a failed
    // flush is the sign of it.
    if (!writeBytes(file, bytes) || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    // A backup that cannot be made does not stop the replacement that was asked for.
    if (keepBackup && QFileInfo::exists(*target))
        keepAside(*target, backupOf(path));
    return file.commit();
}

bool DiskLineFiles::writeBytes(QIODevice &file, const QByteArray &bytes)
{
    return file.write(bytes) == bytes.size();
}
