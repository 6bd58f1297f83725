// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/paths.h"
#include "settings/settingswindow.h"

#include <QString>
#include <optional>

struct Settings;
class Folders;
class LineFiles;
class MessageBox;
class Notices;
class TimeWindowToggles;

// The eleven values WriteSettingsFile stores, in their order. The three time fields are texts;
// the others are texts whose leading number is stored (flags as "1" or "0").
// A flag as the file holds it: "1" on, "0" off.
QString flagValue(bool on);

struct SettingsFileValues {
    QString hours, minutes, seconds, fontSize, standby, syncTx, syncRx, alarm, dispDate, dispTime, logFile;
};

// What LoadSettings read: the numbers as read (a fraction kept), the six flags, and whether
// all 13 lines were read and every check passed.
struct LoadedSettings {
    double hours = 0;
    double minutes = 0;
    double seconds = 0;
    double fontSize = 0;
    double standby = 0;
    bool syncTx = false;
    bool syncRx = false;
    bool alarm = false;
    bool dispDate = false;
    bool dispTime = false;
    bool logFile = false;
    bool success = false;
    // Lines 12 and 13 replaced the four daily window times.
    bool windowTimesRead = false;
};

// Start-up's use of the result: on success the five numbers by the whole-number conversion
// (one that fails leaves its field) and the six flags; otherwise the in-memory defaults. The
// daily window times stay as read; only when the read never reached them do they take theirs.
void applyLoadedSettings(Settings &settings, const LoadedSettings &loaded);

// kvt.ini: 13 lines of key "=" value with CR LF, in the system's code page, in KVTDir.
class SettingsFile
{
public:
    SettingsFile(Settings &settings, Folders &folders, LineFiles &files, MessageBox &messages,
        SettingsWindow &window, TimeWindowToggles &timeWindow);

    // Reads the file once at start-up. Whatever the result, KVTDir, the daily window times,
    // the time-window toggles and the main window's placement keep what was read of them; a
    // failed or rejected read rewrites the file with the default values.
    LoadedSettings LoadSettings();
    void WriteSettingsFile(const SettingsFileValues &values);
    // Stores Settings with the Date, Time and Log toggles of the main window.
    void SaveSettings();
    void WriteDefaultSettings();
    // Whether the fixed install folder exists; a test that cannot be made answers true.
    bool DefaultFolderExists();

    // Until start-up has set chkDate, chkTime and chkLog from Settings they show their design
    // state, so SaveSettings stores DispDate, DispTime and LogFile instead.
    void setStampsFromToggles(bool fromToggles) { m_stampsFromToggles = fromToggles; }
    // Where a save that fails is told, once a session; without it failures pass silently.
    void setNotices(Notices &notices) { m_notices = &notices; }

    // The fixed install folder; a settings file there is read in place of KVTDir's.
    static inline const QString DefaultFolder = Paths::InstallFolder;
    static inline const QString FileName = QStringLiteral("kvt.ini");

private:
    QString filePath() const;
    // The file read at start-up.
    QString readPath();
    // Reads lines 1 to 13 with their effects; the placement with its corrections, or nullopt
    // when the read goes to the recovery. Each failed check adds to errors.
    std::optional<WindowPlacement> readFile(const QString &path, LoadedSettings &loaded, int &errors);
    void writeLines(const QStringList &values, bool keepBackup);

    Settings &m_settings;
    Folders &m_folders;
    LineFiles &m_files;
    MessageBox &m_messages;
    SettingsWindow &m_window;
    TimeWindowToggles &m_timeWindow;
    bool m_stampsFromToggles = false;
    Notices *m_notices = nullptr;
};
