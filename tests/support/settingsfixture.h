// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linefiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

// kvt.ini texts for tests: a file in range, lines replaced by number (1 to 13), as bytes.
namespace Ini
{
inline QStringList goodLines(const QString &kvtDir)
{
    return { "Timer=00:02:30", "FontSize=12", "Stanby=7", "SyncTx=1", "SyncRx=0", "Alarm=1", "DispDate=1",
        "DispTime=0", "LogFile=1", "Position= 210, 150, 6000, 8010", "KVTDir=" + kvtDir,
        "Timer01=08:00:00,17:00:00,1", "Timer02=12:00:00,13:00:00,0" };
}

inline QByteArray bytes(const QStringList &lines, const QByteArray &end = "\r\n")
{
    QByteArray out;
    for (const QString &line : lines)
        out += line.toUtf8() + end;
    return out;
}

inline QByteArray defaultFile(const QString &kvtDir)
{
    return bytes({ "Timer=00:03:00", "FontSize=9", "Stanby=5", "SyncTx=1", "SyncRx=1", "Alarm=1",
        "DispDate=0", "DispTime=1", "LogFile=0", "Position= 100, 100, 5640, 8460", "KVTDir=" + kvtDir,
        "Timer01=00:00:00,00:00:00,0", "Timer02=00:00:00,00:00:00,0" });
}

inline QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}
} // namespace Ini

// The disk, with every read and replacement noted and reads kept inside one folder, so that
// whatever lies in /opt/Kovanti/ on this machine never matters.
class RecordingLineFiles : public DiskLineFiles
{
public:
    explicit RecordingLineFiles(QString inside)
        : m_inside(std::move(inside))
    {
    }
    std::optional<QStringList> readLines(const QString &path, int maxLines) override
    {
        reads << path;
        if (!path.startsWith(m_inside))
            return std::nullopt;
        return DiskLineFiles::readLines(path, maxLines);
    }
    bool isFile(const QString &path) override
    {
        return path.startsWith(m_inside) ? DiskLineFiles::isFile(path) : filesOutside.contains(path);
    }
    bool replaceLines(const QString &path, const QStringList &lines, bool keepBackup) override
    {
        replaced << path;
        return DiskLineFiles::replaceLines(path, lines, keepBackup);
    }
    QStringList reads;
    QStringList replaced;
    // Paths outside the folder that count as files (which are then not read).
    QStringList filesOutside;

private:
    QString m_inside;
};
