// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/paths.h"
#include "settings/settingstable.h"
#include "settings/timesetvalues.h"
#include "settings/windowplacement.h"

#include <QString>
#include <optional>

class Folders;
class LineFiles;
class MessageBox;
class Notices;

// The texts writeSettingsFile stores on lines 1 to 9, in the entries' order: the three time
// fields as texts, the others as texts whose leading number is stored (switches "1" or "0").
using SettingsFileValues = SettingsTable::Texts;

// What kvt.ini holds beside the Settings record, as the program has it at a write: the main
// window's outer placement (line 10) and the time-window dialog's enable toggles (lines 12, 13).
struct SettingsFileRest {
    WindowPlacement placement;
    int chkT00 = ToggleOff;
    int chkT01 = ToggleOff;
};

// What loadSettings read: the numbers as read (a fraction kept), the switches, and whether
// all 13 lines were read and every check passed; the main window's placement and the
// time-window dialog's toggles as far as the read got.
struct LoadedSettings {
    SettingsTable::Readings values {};
    bool success = false;
    // Lines 12 and 13 replaced the four daily window times.
    bool windowTimesRead = false;
    // Line 10 with its corrections, once every line has been parsed, whatever the checks found.
    std::optional<WindowPlacement> placement;
    std::optional<int> chkT00;
    std::optional<int> chkT01;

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
    SettingsFile(Settings &settings, Folders &folders, LineFiles &files, MessageBox &messages);

    // Reads the file once at start-up. Whatever the result, KVTDir and the daily window times
    // keep what was read of them, and the result gives the placement and the toggles read; a
    // failed or rejected read rewrites the file with the default values.
    LoadedSettings loadSettings();
    void writeSettingsFile(const SettingsFileValues &values, const SettingsFileRest &rest);
    // Stores Settings, with the switches that the main window's toggles stand for as shown.
    void saveSettings(const ChatToggles &shown, const SettingsFileRest &rest);
    void writeDefaultSettings();
    // Whether the fixed install folder exists; a test that cannot be made answers true.
    bool defaultFolderExists();

    // Where a save that fails is told, once a session; without it failures pass silently.
    void setNotices(Notices &notices) { m_notices = &notices; }

    // The fixed install folder; a settings file there is read in place of KVTDir's.
    static inline const QString DefaultFolder = Paths::InstallFolder;
    static inline const QString FileName = QStringLiteral("kvt.ini");

private:
    QString filePath() const;
    // The file read at start-up.
    QString readPath();
    // Reads lines 1 to 13 with their effects; false when the read goes to the recovery. Each
    // failed check adds to errors.
    bool readFile(const QString &path, LoadedSettings &loaded, int &errors);
    // Lines 10 to 13 follow the values of lines 1 to 9.
    void writeLines(const SettingsFileValues &values, const QStringList &rest, bool keepBackup);

    Settings &m_settings;
    Folders &m_folders;
    LineFiles &m_files;
    MessageBox &m_messages;
    Notices *m_notices = nullptr;
};
