// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/paths.h"
#include "settings/settingstable.h"
#include "settings/windowplacement.h"

#include <QString>
#include <optional>

class Folders;
class LineFiles;
class MessageBox;
class Notices;
class TimeWindowToggles;

// The texts WriteSettingsFile stores on lines 1 to 9, in the entries' order: the three time
// fields as texts, the others as texts whose leading number is stored (switches "1" or "0").
using SettingsFileValues = SettingsTable::Texts;

// What LoadSettings read: the numbers as read (a fraction kept), the switches, and whether
// all 13 lines were read and every check passed.
struct LoadedSettings {
    SettingsTable::Readings values {};
    bool success = false;
    // Lines 12 and 13 replaced the four daily window times.
    bool windowTimesRead = false;

    double number(int16_t Settings::*field) const { return values[SettingsTable::indexOf(field)]; }
    bool flag(bool Settings::*field) const { return values[SettingsTable::indexOf(field)] == 1; }
};

// Start-up's use of the result: on success the numbers by the whole-number conversion (one
// that fails leaves its field) and the switches; otherwise the in-memory defaults. The daily
// window times stay as read; only when the read never reached them do they take theirs.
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
    // Lines 10 to 13 follow the values of lines 1 to 9.
    void writeLines(const SettingsFileValues &values, const QStringList &rest, bool keepBackup);

    Settings &m_settings;
    Folders &m_folders;
    LineFiles &m_files;
    MessageBox &m_messages;
    SettingsWindow &m_window;
    TimeWindowToggles &m_timeWindow;
    bool m_stampsFromToggles = false;
    Notices *m_notices = nullptr;
};
