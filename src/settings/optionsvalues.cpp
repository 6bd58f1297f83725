// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/optionsvalues.h"

#include "settings/numberreading.h"
#include "settings/settings.h"

namespace
{
// Judges the dialog's entries and turns them into settings fields and file values. Checking and
// converting read the same text by different rules, so a box can pass and still leave its field
// unchanged: an empty standby box reads as 0 and passes, yet has no whole number to store. Callers
// therefore check first and convert only when all boxes pass.
bool leadingNumberBetween(const QString &text, double low, double high)
{
    const double value = NumberReading::leadingNumber(text);
    return low <= value && value <= high;
}

// Halves round to the even neighbour: "6.5" stores 6 and "7.5" stores 8.
void convertInto(int16_t &field, const QString &text)
{
    if (const auto value = NumberReading::toWhole16(text))
        field = *value;
}

} // namespace

using NumberReading::textBetween;

OptionChecks checkOptionBoxes(const OptionBoxes &boxes)
{
    const QString zero = QStringLiteral("00");
    OptionChecks checks;
    checks.inHH = textBetween(boxes.inHH, zero, QStringLiteral("99"));
    // "5" passes because it begins "59" and so sorts below it; "6", "590" and an empty box fail.
    checks.inMM = textBetween(boxes.inMM, zero, QStringLiteral("59"));
    checks.inSS = textBetween(boxes.inSS, zero, QStringLiteral("59"));
    checks.inFsize = leadingNumberBetween(boxes.inFsize, 6, 72);
    checks.inStby = leadingNumberBetween(boxes.inStby, 0, 59);
    return checks;
}

void applyOptionToggles(Settings &settings, const OptionToggles &toggles)
{
    settings.SyncTx = toggles.chkTX;
    settings.SyncRx = toggles.chkRX;
    settings.Alarm = toggles.chkAlm;
    settings.DispDate = toggles.chkDate;
    settings.DispTime = toggles.chkTime;
    settings.LogFile = toggles.chkLog;
}

void applyOptionBoxes(Settings &settings, const OptionBoxes &boxes)
{
    convertInto(settings.TimerH, boxes.inHH);
    convertInto(settings.TimerM, boxes.inMM);
    convertInto(settings.TimerS, boxes.inSS);
    convertInto(settings.FontSize, boxes.inFsize);
    convertInto(settings.Stanby, boxes.inStby);
}

// Takes the texts, not the converted fields, so "12pt" goes to the writer whole even though
// FontSize kept its old value.
SettingsFileValues optionFileValues(const OptionBoxes &boxes, const OptionToggles &toggles)
{
    SettingsFileValues values;
    values.hours = boxes.inHH;
    values.minutes = boxes.inMM;
    values.seconds = boxes.inSS;
    values.fontSize = boxes.inFsize;
    values.standby = boxes.inStby;
    values.syncTx = flagValue(toggles.chkTX);
    values.syncRx = flagValue(toggles.chkRX);
    values.alarm = flagValue(toggles.chkAlm);
    values.dispDate = flagValue(toggles.chkDate);
    values.dispTime = flagValue(toggles.chkTime);
    values.logFile = flagValue(toggles.chkLog);
    return values;
}
