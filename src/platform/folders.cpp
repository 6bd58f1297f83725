// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <filesystem>

namespace
{
// Permission bits do not tell about read-only mounts or root's rights; trying does.
bool canCreateFilesIn(const QString &folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.kovanti-probe-XXXXXX"));
    return probe.open();
}

std::filesystem::path toPath(const QString &path)
{
#if defined(Q_OS_WIN)
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}
} // namespace

QString SystemFolders::programFolder()
{
    const QString executableFolder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    if (canCreateFilesIn(executableFolder))
        return executableFolder;
    // An installed program keeps its kvt.ini and Logs per user, as Windows does for a legacy
    // program's writes to its install folder.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dataFolder);
    return QDir::toNativeSeparators(dataFolder);
}

std::optional<bool> SystemFolders::folderExists(const QString &path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(toPath(path), error);
    if (status.type() == std::filesystem::file_type::not_found)
        return false;
    if (error)
        return std::nullopt;
    return status.type() == std::filesystem::file_type::directory;
}

bool SystemFolders::createFolder(const QString &path)
{
    std::error_code error;
    return std::filesystem::create_directory(toPath(path), error) && !error;
}
