// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

// The program's own folder, and the folder existence test and creation.
class Folders
{
public:
    virtual ~Folders() = default;
    // The executable's folder when the user can create files there; otherwise the user's own
    // data folder for the program, created on first use. The trailing "/" is not promised.
    virtual QString programFolder() = 0;
    // nullopt when the test itself cannot be made (the path cannot be examined).
    virtual std::optional<bool> folderExists(const QString &path) = 0;
    // Creates one folder whose parent exists; false when it could not be created.
    virtual bool createFolder(const QString &path) = 0;
    // Whether this user can create files in an existing folder.
    virtual bool canCreateFiles(const QString &path) = 0;
};

class SystemFolders : public Folders
{
public:
    QString programFolder() override;
    std::optional<bool> folderExists(const QString &path) override;
    bool createFolder(const QString &path) override;
    bool canCreateFiles(const QString &path) override;
};
