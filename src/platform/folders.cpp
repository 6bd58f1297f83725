// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folders.h"

#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <filesystem>

QString SystemFolders::programFolder()
{
    QString executableFolder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    if (canCreateFiles(executableFolder))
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
    const std::filesystem::file_status status = std::filesystem::status(Paths::fileSystemPath(path), error);
    if (status.type() == std::filesystem::file_type::not_found)
        return false;
    if (error)
        return std::nullopt;
    return status.type() == std::filesystem::file_type::directory;
}

// Permission bits do not tell about read-only mounts, root's rights or Windows' access lists;
// trying does.
bool SystemFolders::canCreateFiles(const QString &path)
{
    QTemporaryFile probe(path + QStringLiteral("/.kovanti-probe-XXXXXX"));
    return probe.open();
}

bool SystemFolders::createFolder(const QString &path)
{
    std::error_code error;
    return std::filesystem::create_directory(Paths::fileSystemPath(path), error) && !error;
}
