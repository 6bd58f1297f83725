// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linefiles.h"

#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{
// The file exists and nobody may write it: a read-only kvt.ini is kept as the user made it,
// whoever runs the program.
bool isReadOnly(const QString &path)
{
    const QFileInfo info(path);
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.exists() && (!info.isWritable() || !(info.permissions() & anyWrite));
}

QString backupOf(const QString &path)
{
    return path + QStringLiteral(".bak");
}

// A rename, so that even a huge file costs nothing to keep.
bool moveAside(const QString &path)
{
    QFile::remove(backupOf(path));
    return QFile::rename(path, backupOf(path));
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
    if (isReadOnly(path))
        return false;
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += TextFile::toSystem(line) + "\r\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Qt 6.4's commit() can report success on a full disk and leave an empty file; a failed
    // flush is the sign of it.
    if (!writeBytes(file, bytes) || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    // A backup that cannot be made does not stop the replacement that was asked for.
    const bool movedAside = keepBackup && QFileInfo::exists(path) && moveAside(path);
    if (file.commit())
        return true;
    if (movedAside)
        QFile::rename(backupOf(path), path);
    return false;
}

bool DiskLineFiles::writeBytes(QIODevice &file, const QByteArray &bytes)
{
    return file.write(bytes) == bytes.size();
}
