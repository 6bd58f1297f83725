// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/folders.h"

#include <set>

// Folders that exist only in memory, for tests.
class FakeFolders : public Folders
{
public:
    QString program;
    std::set<QString> existing;
    std::set<QString> untestable; // folderExists cannot answer for these
    bool creationFails = false;
    std::set<QString> created;
    std::set<QString> readOnly; // existing folders the user cannot write to

    QString programFolder() override { return program; }
    std::optional<bool> folderExists(const QString &path) override
    {
        if (untestable.count(path))
            return std::nullopt;
        return existing.count(path) > 0;
    }
    bool createFolder(const QString &path) override
    {
        if (creationFails || existing.count(path))
            return false;
        existing.insert(path);
        created.insert(path);
        return true;
    }
    bool canCreateFiles(const QString &path) override { return !readOnly.count(path); }
};
