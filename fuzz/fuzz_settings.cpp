// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as kvt.ini, read by LoadSettings and written back by SaveSettings.
#include "harness.h"

#include "platform/folders.h"
#include "platform/linefiles.h"
#include "platform/messagebox.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "settings/timewindowtoggles.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{
struct Window : SettingsWindow {
    WindowPlacement placement { 100, 100, 5640, 8460 };
    WindowPlacement placementTwips() const override { return placement; }
    void setPlacementTwips(const WindowPlacement &p) override { placement = p; }
    bool isChkDateChecked() const override { return false; }
    bool isChkTimeChecked() const override { return true; }
    bool isChkLogChecked() const override { return false; }
};

// Reads from the disk as the program does; keeps what would be written in memory, so that no
// run waits for the disk to sync a file.
struct Files : DiskLineFiles {
    QStringList written;
    bool replaceLines(const QString &, const QStringList &lines, bool) override
    {
        written = lines;
        return true;
    }
};

struct Toggles : TimeWindowToggles {
    int t00 = 0;
    int t01 = 0;
    int chkT00() override { return t00; }
    int chkT01() override { return t01; }
    void setChkT00(int value) override { t00 = value; }
    void setChkT01(int value) override { t01 = value; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString kvtDir = dir.path() + QLatin1Char('/');
    QFile file(kvtDir + SettingsFile::FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    Settings settings;
    settings.KVTDir = kvtDir;
    FakeFolders folders;
    Files files;
    ScriptedMessageBox messages;
    Window window;
    Toggles timeWindow;
    SettingsFile settingsFile(settings, folders, files, messages, window, timeWindow);
    const LoadedSettings loaded = settingsFile.LoadSettings();
    applyLoadedSettings(settings, loaded);
    settingsFile.SaveSettings();
    if (files.written.size() != 13)
        __builtin_trap(); // every write is the whole file
    return 0;
}
