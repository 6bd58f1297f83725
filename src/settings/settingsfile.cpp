// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settingsfile.h"

#include "platform/folders.h"
#include "platform/linefiles.h"
#include "platform/messagebox.h"
#include "platform/notices.h"
#include "settings/numberreading.h"
#include "settings/settings.h"
#include "settings/settingswindow.h"
#include "settings/timewindowtoggles.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

using NumberReading::leadingNumber;
using NumberReading::toWhole32;
using NumberReading::twoDigits;

namespace
{
const QString WrongData = QStringLiteral("kvt.ini File wrong Data Create Default kvt.ini File");
const QString SaveFailed = QStringLiteral("kvt.ini Save Faild!!");
constexpr int LineCount = 13;

const QStringList Keys = { QStringLiteral("Timer="), QStringLiteral("FontSize="), QStringLiteral("Stanby="),
    QStringLiteral("SyncTx="), QStringLiteral("SyncRx="), QStringLiteral("Alarm="),
    QStringLiteral("DispDate="), QStringLiteral("DispTime="), QStringLiteral("LogFile="),
    QStringLiteral("Position="), QStringLiteral("KVTDir="), QStringLiteral("Timer01="),
    QStringLiteral("Timer02=") };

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
} // namespace

QString flagValue(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

void applyLoadedSettings(Settings &settings, const LoadedSettings &loaded)
{
    if (!loaded.success) {
        if (loaded.windowTimesRead)
            settings.applyValueDefaults();
        else
            settings.applyDefaults();
        return;
    }
    const auto take = [](int16_t &field, double value) {
        if (const auto whole = NumberReading::toWhole16(value))
            field = *whole;
    };
    take(settings.TimerH, loaded.hours);
    take(settings.TimerM, loaded.minutes);
    take(settings.TimerS, loaded.seconds);
    take(settings.FontSize, loaded.fontSize);
    take(settings.Stanby, loaded.standby);
    settings.SyncTx = loaded.syncTx;
    settings.SyncRx = loaded.syncRx;
    settings.Alarm = loaded.alarm;
    settings.DispDate = loaded.dispDate;
    settings.DispTime = loaded.dispTime;
    settings.LogFile = loaded.logFile;
}

SettingsFile::SettingsFile(Settings &settings, Folders &folders, LineFiles &files, MessageBox &messages,
    SettingsWindow &window, TimeWindowToggles &timeWindow)
    : m_settings(settings)
    , m_folders(folders)
    , m_files(files)
    , m_messages(messages)
    , m_window(window)
    , m_timeWindow(timeWindow)
{
}

QString SettingsFile::filePath() const
{
    return m_settings.KVTDir + FileName;
}

bool SettingsFile::DefaultFolderExists()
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
    if (!DefaultFolderExists() || !m_folders.canCreateFiles(DefaultFolder) || !m_files.isFile(fixed))
        return filePath();
    return fixed;
}

LoadedSettings SettingsFile::LoadSettings()
{
    const QString path = readPath();
    LoadedSettings loaded;
    int errors = 0;
    const std::optional<WindowPlacement> placement = readFile(path, loaded, errors);
    if (!placement) {
        WriteDefaultSettings();
        return loaded;
    }
    m_window.setPlacementTwips(*placement);
    if (errors == 0) {
        loaded.success = true;
        return loaded;
    }
    m_messages.show(nullptr, WrongData, MessageBox::ProgramTitle, MessageBox::Buttons::Ok);
    WriteDefaultSettings();
    return loaded;
}

std::optional<WindowPlacement> SettingsFile::readFile(
    const QString &path, LoadedSettings &loaded, int &errors)
{
    const std::optional<QStringList> read = m_files.readLines(path, LineCount);
    if (!read || read->size() < LineCount)
        return std::nullopt;
    const QStringList &lines = *read;

    const qsizetype p = valueStart(lines[0]);
    if (p == 0)
        return std::nullopt;
    loaded.hours = leadingNumber(lines[0].mid(p, 2));
    loaded.minutes = leadingNumber(lines[0].mid(p + 3, 2));
    loaded.seconds = leadingNumber(lines[0].mid(p + 6, 2));
    loaded.fontSize = leadingNumber(valueOf(lines[1]));
    loaded.standby = leadingNumber(valueOf(lines[2]));

    bool *const flags[] = { &loaded.syncTx, &loaded.syncRx, &loaded.alarm, &loaded.dispDate, &loaded.dispTime,
        &loaded.logFile };
    QString flagChars[6];
    for (int i = 0; i < 6; ++i) {
        flagChars[i] = lines[3 + i].mid(valueStart(lines[3 + i]), 1);
        *flags[i] = flagChars[i] == QLatin1String("1");
    }

    std::optional<WindowPlacement> placement = parsePlacement(valueOf(lines[9]));
    if (!placement)
        return std::nullopt;

    m_settings.KVTDir = valueOf(lines[10]);
    readWindowTimes(lines[11], m_settings.Timer01Start, m_settings.Timer01End);
    readWindowTimes(lines[12], m_settings.Timer02Start, m_settings.Timer02End);
    loaded.windowTimesRead = true;

    const std::optional<int> t00 = windowToggle(lines[11]);
    if (!t00)
        return std::nullopt;
    m_timeWindow.setChkT00(*t00);
    const std::optional<int> t01 = windowToggle(lines[12]);
    if (!t01)
        return std::nullopt;
    m_timeWindow.setChkT01(*t01);

    errors += outside(loaded.hours, 0, 99) + outside(loaded.minutes, 0, 59) + outside(loaded.seconds, 0, 59)
        + outside(loaded.fontSize, 6, 72) + outside(loaded.standby, 0, 59);
    for (const QString &c : flagChars)
        errors += c == QLatin1String("0") || c == QLatin1String("1") ? 0 : 1;
    errors += correctBelow(placement->left, -500, 100) + correctBelow(placement->top, -500, 100)
        + correctBelow(placement->width, 5640, 5640) + correctBelow(placement->height, 3000, 3000);
    errors += isWindowLineWhole(lines[11]) ? 0 : 1;
    errors += isWindowLineWhole(lines[12]) ? 0 : 1;
    return placement;
}

void SettingsFile::WriteSettingsFile(const SettingsFileValues &values)
{
    const int t00 = m_timeWindow.chkT00();
    const int t01 = m_timeWindow.chkT01();
    const WindowPlacement at = m_window.placementTwips();
    const QStringList lines = {
        timeField(values.hours) + QLatin1Char(':') + timeField(values.minutes) + QLatin1Char(':')
            + timeField(values.seconds),
        plainForm(leadingNumber(values.fontSize)),
        plainForm(leadingNumber(values.standby)),
        plainForm(leadingNumber(values.syncTx)),
        plainForm(leadingNumber(values.syncRx)),
        plainForm(leadingNumber(values.alarm)),
        plainForm(leadingNumber(values.dispDate)),
        plainForm(leadingNumber(values.dispTime)),
        plainForm(leadingNumber(values.logFile)),
        QStringList {
            signOrSpace(at.left), signOrSpace(at.top), signOrSpace(at.width), signOrSpace(at.height) }
            .join(QLatin1Char(',')),
        m_settings.KVTDir,
        m_settings.Timer01Start + QLatin1Char(',') + m_settings.Timer01End + QLatin1Char(',')
            + QString::number(t00),
        m_settings.Timer02Start + QLatin1Char(',') + m_settings.Timer02End + QLatin1Char(',')
            + QString::number(t01),
    };
    writeLines(lines, false);
}

void SettingsFile::SaveSettings()
{
    const bool date = m_stampsFromToggles ? m_window.isChkDateChecked() : m_settings.DispDate;
    const bool time = m_stampsFromToggles ? m_window.isChkTimeChecked() : m_settings.DispTime;
    const bool log = m_stampsFromToggles ? m_window.isChkLogChecked() : m_settings.LogFile;
    WriteSettingsFile({ twoDigits(m_settings.TimerH), twoDigits(m_settings.TimerM),
        twoDigits(m_settings.TimerS), QString::number(m_settings.FontSize),
        QString::number(m_settings.Stanby), flagValue(m_settings.SyncTx), flagValue(m_settings.SyncRx),
        flagValue(m_settings.Alarm), flagValue(date), flagValue(time), flagValue(log) });
}

void SettingsFile::WriteDefaultSettings()
{
    m_messages.show(nullptr, filePath(), MessageBox::ProgramTitle, MessageBox::Buttons::Ok);
    const QString midnights = QStringLiteral("00:00:00,00:00:00,0");
    writeLines({ QStringLiteral("00:03:00"), QStringLiteral("9"), QStringLiteral("5"), QStringLiteral("1"),
                   QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
                   QStringLiteral("0"), QStringLiteral(" 100, 100, 5640, 8460"), m_settings.KVTDir, midnights,
                   midnights },
        true);
}

// A file that cannot be written is left as it was. The operator learns of it once, since a
// save that fails once will fail again until the file or its folder is put right.
void SettingsFile::writeLines(const QStringList &values, bool keepBackup)
{
    QStringList lines;
    for (int i = 0; i < LineCount; ++i)
        lines << Keys[i] + values[i];
    const QString path = filePath();
    if (!m_files.replaceLines(path, lines, keepBackup) && m_notices)
        m_notices->tellOnce(SaveFailed + path, SaveFailed + QLatin1Char('\n') + path);
}
