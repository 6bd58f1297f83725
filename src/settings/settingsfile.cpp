// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settingsfile.h"

#include "platform/folders.h"
#include "platform/linefiles.h"
#include "platform/messagebox.h"
#include "platform/notices.h"
#include "settings/numberreading.h"
#include "settings/settings.h"

#include <QLocale>
#include <QStringList>
#include <array>
#include <cmath>

using NumberReading::leadingNumber;
using NumberReading::toWhole32;
using NumberReading::twoDigits;

namespace
{
const QString WrongData = QStringLiteral("kvt.ini File wrong Data Create Default kvt.ini File");
const QString SaveFailed = QStringLiteral("kvt.ini Save Faild!!");
using SettingsTable::Count;
using SettingsTable::Entries;
using SettingsTable::Kind;

// Where an entry stands: its line (from 0) and, on a line of time fields, its place there.
struct EntryPlace {
    int line = 0;
    int field = 0;
};

// The entries' lines come first, in the table's order; a time field after another shares its line.
std::array<EntryPlace, Count> entryPlaces()
{
    std::array<EntryPlace, Count> places;
    for (size_t i = 1; i < Count; ++i) {
        const bool sameLine = qstrcmp(Entries[i].key, Entries[i - 1].key) == 0;
        places[i] = sameLine ? EntryPlace { places[i - 1].line, places[i - 1].field + 1 }
                             : EntryPlace { places[i - 1].line + 1, 0 };
    }
    return places;
}
const std::array<EntryPlace, Count> Places = entryPlaces();
// Lines 1 to 9 hold the entries; the four after them the placement, KVTDir and the daily windows.
const int EntryLines = Places.back().line + 1;
const int PositionLine = EntryLines;
const int KvtDirLine = EntryLines + 1;
const int Timer01Line = EntryLines + 2;
const int Timer02Line = EntryLines + 3;
const int LineCount = EntryLines + 4;

QStringList keys()
{
    QStringList keys;
    for (size_t i = 0; i < Count; ++i) {
        if (Places[i].field == 0)
            keys << QLatin1String(Entries[i].key);
    }
    return keys << QStringLiteral("Position=") << QStringLiteral("KVTDir=") << QStringLiteral("Timer01=")
                << QStringLiteral("Timer02=");
}
const QStringList Keys = keys();

const QString DefaultWindowLine = QStringLiteral("00:00:00,00:00:00,0");

// A line's value starts after its first "="; a line without one is all value. The returned
// index is where the value starts (the 1-based place of the "=", 0 without one).
qsizetype valueStart(const QString &line)
{
    return line.indexOf(QLatin1Char('=')) + 1;
}

QString valueOf(const QString &line)
{
    return line.mid(valueStart(line));
}

// A daily window's line: start (8) "," end (8) "," enable flag.
constexpr qsizetype WindowLineLength = 19;

bool isWindowLineWhole(const QString &line)
{
    return valueOf(line).size() == WindowLineLength;
}

// The start is the 8 characters after "=", the end the 8 before the line's last two (",1").
// A line of another length gives "00:00:00" for both, as the default file has them: taken at
// those places its times would hold the key or the flag, and every save would make it longer.
void readWindowTimes(const QString &line, QString &start, QString &end)
{
    if (!isWindowLineWhole(line)) {
        start = end = QStringLiteral("00:00:00");
        return;
    }
    start = line.mid(valueStart(line), 8);
    end = line.first(line.size() - 2).right(8);
}

// The toggle value a window line ends in: 0 off, 1 on, 2 dimmed; anything else fails the read.
std::optional<int> windowToggle(const QString &line)
{
    const QString last = line.right(1);
    if (last == QLatin1String("0") || last == QLatin1String("1") || last == QLatin1String("2"))
        return last.toInt();
    return std::nullopt;
}

// Lines 2 to 9: decimal without blank, sign or leading zeros; a fraction keeps its point.
QString plainForm(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        value = 0; // no "-0"
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// Line 10: a blank before a number that is zero or positive, the minus sign before a negative one.
QString signOrSpace(int32_t value)
{
    return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value);
}

// Line 1 holds two characters a field, which is what the reader takes: a field that is a whole
// number is written with two digits (99 at most); any other text as typed.
QString timeField(const QString &text)
{
    const std::optional<int32_t> number = toWhole32(text);
    if (!number || *number < 0)
        return text;
    return *number > 99 ? QStringLiteral("99") : twoDigits(*number);
}

std::optional<WindowPlacement> parsePlacement(const QString &text)
{
    const qsizetype c1 = text.indexOf(QLatin1Char(','));
    const qsizetype c2 = c1 < 0 ? -1 : text.indexOf(QLatin1Char(','), c1 + 1);
    const qsizetype c3 = c2 < 0 ? -1 : text.indexOf(QLatin1Char(','), c2 + 1);
    if (c3 < 0)
        return std::nullopt;
    const auto left = toWhole32(text.first(c1));
    const auto top = toWhole32(text.mid(c1 + 1, c2 - c1 - 1));
    const auto width = toWhole32(text.mid(c2 + 1, c3 - c2 - 1));
    const auto height = toWhole32(text.mid(c3 + 1));
    if (!left || !top || !width || !height)
        return std::nullopt;
    return WindowPlacement { *left, *top, *width, *height };
}

int outside(double value, double low, double high)
{
    return value < low || value > high ? 1 : 0;
}

int correctBelow(int32_t &value, int32_t low, int32_t replacement)
{
    if (value >= low)
        return 0;
    value = replacement;
    return 1;
}

int outsideOf(const SettingsTable::Entry &entry, double value)
{
    return outside(value, entry.low, entry.high);
}

// Lines 1 to 9 into readings: a time field's two characters at its fixed place after line 1's
// "=", a number's leading number, a switch's first character. False when line 1 has no "=",
// which sends the read to the recovery. Each value out of range, and each switch character
// that is neither "0" nor "1", adds to errors.
bool readEntries(const QStringList &lines, SettingsTable::Readings &readings, int &errors)
{
    for (size_t i = 0; i < Count; ++i) {
        const QString &line = lines[Places[i].line];
        const qsizetype p = valueStart(line);
        switch (Entries[i].kind) {
        case Kind::TimeField:
            if (p == 0)
                return false;
            readings[i] = leadingNumber(line.mid(p + 3 * Places[i].field, 2));
            errors += outsideOf(Entries[i], readings[i]);
            break;
        case Kind::Number:
            readings[i] = leadingNumber(line.mid(p));
            errors += outsideOf(Entries[i], readings[i]);
            break;
        case Kind::Switch: {
            const QString flag = line.mid(p, 1);
            readings[i] = flag == QLatin1String("1") ? 1 : 0;
            errors += flag == QLatin1String("0") || flag == QLatin1String("1") ? 0 : 1;
            break;
        }
        }
    }
    return true;
}

// The values of lines 1 to 9: the time fields joined by ":" on their line, every other
// text's leading number in the plain form.
QStringList entryLineValues(const SettingsFileValues &texts)
{
    QStringList values;
    for (size_t i = 0; i < Count; ++i) {
        if (Places[i].field == 0)
            values << QString();
        QString &value = values.last();
        if (Entries[i].kind == Kind::TimeField)
            value += (Places[i].field == 0 ? QString() : QStringLiteral(":")) + timeField(texts[i]);
        else
            value = plainForm(leadingNumber(texts[i]));
    }
    return values;
}

QString placementValue(const WindowPlacement &at)
{
    return QStringList { signOrSpace(at.left), signOrSpace(at.top), signOrSpace(at.width),
        signOrSpace(at.height) }
        .join(QLatin1Char(','));
}

QString windowLineValue(const QString &start, const QString &end, int toggle)
{
    return start + QLatin1Char(',') + end + QLatin1Char(',') + QString::number(toggle);
}
} // namespace

void applyLoadedSettings(Settings &settings, const LoadedSettings &loaded)
{
    if (loaded.success)
        SettingsTable::applyReadings(settings, loaded.values);
    else if (loaded.windowTimesRead)
        settings.applyValueDefaults();
    else
        settings.applyDefaults();
}

SettingsFile::SettingsFile(Settings &settings, Folders &folders, LineFiles &files, MessageBox &messages)
    : m_settings(settings)
    , m_folders(folders)
    , m_files(files)
    , m_messages(messages)
{
}

QString SettingsFile::filePath() const
{
    return m_settings.KVTDir + FileName;
}

bool SettingsFile::defaultFolderExists()
{
    return m_folders.folderExists(DefaultFolder).value_or(true);
}

// The fixed folder's file is read only when it is there: the program never writes it, so an
// empty fixed folder would otherwise send every start to the default file. Where the fixed
// folder cannot be written, the settings are written to KVTDir; the copy there stands in for
// the fixed folder's, as Windows does for a legacy program's install folder.
QString SettingsFile::readPath()
{
    QString fixed = DefaultFolder + FileName;
    if (!defaultFolderExists() || !m_folders.canCreateFiles(DefaultFolder) || !m_files.isFile(fixed))
        return filePath();
    return fixed;
}

LoadedSettings SettingsFile::loadSettings()
{
    const QString path = readPath();
    LoadedSettings loaded;
    int errors = 0;
    if (!readFile(path, loaded, errors)) {
        writeDefaultSettings();
        return loaded;
    }
    if (errors == 0) {
        loaded.success = true;
        return loaded;
    }
    m_messages.show(nullptr, WrongData, MessageBox::ProgramTitle, MessageBox::Buttons::Ok);
    writeDefaultSettings();
    return loaded;
}

bool SettingsFile::readFile(const QString &path, LoadedSettings &loaded, int &errors)
{
    const std::optional<QStringList> read = m_files.readLines(path, LineCount);
    if (!read || read->size() < LineCount)
        return false;
    const QStringList &lines = *read;

    if (!readEntries(lines, loaded.values, errors))
        return false;
    std::optional<WindowPlacement> placement = parsePlacement(valueOf(lines[PositionLine]));
    if (!placement)
        return false;

    m_settings.KVTDir = valueOf(lines[KvtDirLine]);
    readWindowTimes(lines[Timer01Line], m_settings.Timer01Start, m_settings.Timer01End);
    readWindowTimes(lines[Timer02Line], m_settings.Timer02Start, m_settings.Timer02End);
    loaded.windowTimesRead = true;

    loaded.chkT00 = windowToggle(lines[Timer01Line]);
    if (!loaded.chkT00)
        return false;
    loaded.chkT01 = windowToggle(lines[Timer02Line]);
    if (!loaded.chkT01)
        return false;

    errors += correctBelow(placement->left, -500, 100) + correctBelow(placement->top, -500, 100)
        + correctBelow(placement->width, 5640, 5640) + correctBelow(placement->height, 3000, 3000);
    errors += isWindowLineWhole(lines[Timer01Line]) ? 0 : 1;
    errors += isWindowLineWhole(lines[Timer02Line]) ? 0 : 1;
    loaded.placement = placement;
    return true;
}

void SettingsFile::writeSettingsFile(const SettingsFileValues &values, const SettingsFileRest &rest)
{
    writeLines(values,
        { placementValue(rest.placement), m_settings.KVTDir,
            windowLineValue(m_settings.Timer01Start, m_settings.Timer01End, rest.chkT00),
            windowLineValue(m_settings.Timer02Start, m_settings.Timer02End, rest.chkT01) },
        false);
}

void SettingsFile::saveSettings(const ChatToggles &shown, const SettingsFileRest &rest)
{
    writeSettingsFile(SettingsTable::textsOf(m_settings, shown), rest);
}

void SettingsFile::writeDefaultSettings()
{
    m_messages.show(nullptr, filePath(), MessageBox::ProgramTitle, MessageBox::Buttons::Ok);
    writeLines(SettingsTable::defaultFileTexts(),
        { placementValue(DesignedPlacement), m_settings.KVTDir, DefaultWindowLine, DefaultWindowLine }, true);
}

// A file that cannot be written is left as it was. The operator learns of it once, since a
// save that fails once will fail again until the file or its folder is put right.
void SettingsFile::writeLines(const SettingsFileValues &values, const QStringList &rest, bool keepBackup)
{
    const QStringList all = entryLineValues(values) + rest;
    QStringList lines;
    for (int i = 0; i < LineCount; ++i)
        lines << Keys[i] + all[i];
    const QString path = filePath();
    if (!m_files.replaceLines(path, lines, keepBackup) && m_notices)
        m_notices->tellOnce(SaveFailed + path, SaveFailed + QLatin1Char('\n') + path);
}
