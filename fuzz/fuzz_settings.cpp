// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as kvt.ini, read by loadSettings and written back by saveSettings to the
// disk; a second start reads that file back and must save it unchanged.
#include "harness.h"

#include "support/settingsfixture.h"

#include "platform/folders.h"
#include "platform/linefiles.h"
#include "platform/messagebox.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "settings/settingstable.h"
#include "support/fakefolders.h"
#include "support/scriptedmessagebox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{
// Reads and writes the disk as the program does, but only inside the harness's folder: a line
// 11 may name any folder, and nothing outside is to be touched.
struct Files : DiskLineFiles {
    QString inside;
    bool outside(const QString &path) const { return !QDir::cleanPath(path).startsWith(inside); }
    std::optional<QStringList> readLines(const QString &path, int maxLines) override
    {
        if (outside(path))
            return std::nullopt;
        return DiskLineFiles::readLines(path, maxLines);
    }
    bool replaceLines(const QString &path, const QStringList &lines, bool keepBackup) override
    {
        if (outside(path))
            return false;
        return DiskLineFiles::replaceLines(path, lines, keepBackup);
    }
};

// One start of the program, which reads kvt.ini, and the save at its end. Gives whether the
// file read well, and the KVTDir that line 11 left.
std::pair<bool, QString> startAndSave(const QString &kvtDir)
{
    Settings settings;
    settings.KVTDir = kvtDir;
    FakeFolders folders;
    Files files;
    files.inside = kvtDir;
    ScriptedMessageBox messages;
    SettingsFile settingsFile(settings, folders, files, messages);
    const LoadedSettings loaded = settingsFile.loadSettings();
    applyLoadedSettings(settings, loaded);
    // As the program saves at its end: the placement and the toggles as read, the main
    // window's toggles as start-up set them.
    const SettingsFileRest rest { loaded.placement.value_or(DesignedPlacement), loaded.chkT00.value_or(0),
        loaded.chkT01.value_or(0) };
    settingsFile.saveSettings(SettingsTable::togglesOf(settings), rest);
    return { loaded.success, settings.KVTDir };
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString kvtDir = dir.path() + QLatin1Char('/');
    const QString path = kvtDir + SettingsFile::FileName;
    QFile::remove(path + QStringLiteral(".bak"));
    // The seeds name /tmp/kvt/ as their folder: it stands for this harness's own.
    Ini::write(path,
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))
            .replace("/tmp/kvt/", kvtDir.toUtf8()));

    // Line 11 may send the save elsewhere, out of this harness's reach.
    const auto [readWell, savedIn] = startAndSave(kvtDir);
    if (savedIn != kvtDir)
        return 0;
    const QByteArray saved = Ini::read(path);
    if (saved.count("\r\n") != 13)
        __builtin_trap(); // every write is the whole file
    // After a file that read well, the next start reads what was saved just as well and saves it
    // unchanged. (After a failed read the daily windows keep what the read got as far as it
    // went, and are saved so.)
    if (readWell && (!startAndSave(kvtDir).first || Ini::read(path) != saved))
        __builtin_trap();
    return 0;
}
