// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settingstable.h"

#include "settings/numberreading.h"

#include <algorithm>

namespace SettingsTable
{
namespace
{
// A time field is compared as text, so for bounds "00" and "59" the entry "5" passes, as it sorts
// between them, while "6" sorts after "59" and fails.
bool passes(const Entry &entry, const QString &text)
{
    using NumberReading::twoDigits;
    switch (entry.kind) {
    case Kind::TimeField:
        return NumberReading::textBetween(text, twoDigits(entry.low), twoDigits(entry.high));
    case Kind::Number: {
        const double value = NumberReading::leadingNumber(text);
        return entry.low <= value && value <= entry.high;
    }
    case Kind::Switch:
        break;
    }
    return true;
}

QString textOf(const Entry &entry, int16_t number)
{
    return entry.kind == Kind::TimeField ? NumberReading::twoDigits(number) : QString::number(number);
}
} // namespace

// A field that no entry holds gives Count, one past the last index. A null pointer matches the
// first switch, index 5, because switches leave number null.
size_t indexOf(int16_t Settings::*number)
{
    return size_t(std::find_if(std::begin(Entries), std::end(Entries), [number](const Entry &e) {
        return e.number == number;
    }) - std::begin(Entries));
}

size_t indexOf(bool Settings::*flag)
{
    return size_t(std::find_if(std::begin(Entries), std::end(Entries), [flag](const Entry &e) {
        return e.flag == flag;
    }) - std::begin(Entries));
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

Texts textsOf(const Settings &settings, const ChatToggles &toggles)
{
    Texts texts;
    for (size_t i = 0; i < Count; ++i) {
        const Entry &e = Entries[i];
        // The kind decides which member pointer is set: number is null for a switch and flag is
        // null for the rest, so it is tested before either is followed.
        if (e.kind != Kind::Switch)
            texts[i] = textOf(e, settings.*e.number);
        else
            texts[i] = flagText(e.toggle ? toggles.*e.toggle : settings.*e.flag);
    }
    return texts;
}

ChatToggles togglesOf(const Settings &settings)
{
    ChatToggles toggles;
    for (const Entry &e : Entries) {
        if (e.toggle)
            toggles.*e.toggle = settings.*e.flag;
    }
    return toggles;
}

Checks check(const Texts &texts)
{
    Checks checks;
    for (size_t i = 0; i < Count; ++i)
        checks[i] = passes(Entries[i], texts[i]);
    return checks;
}

bool allPass(const Checks &checks)
{
    return std::all_of(checks.begin(), checks.end(), [](bool passes) { return passes; });
}

void applySwitches(Settings &settings, const Texts &texts)
{
    for (size_t i = 0; i < Count; ++i) {
        // The text must be exactly "1" to turn a switch on; an empty text or "01" turns it off.
        if (Entries[i].kind == Kind::Switch)
            settings.*Entries[i].flag = texts[i] == QLatin1String("1");
    }
}

void applyNumbers(Settings &settings, const Texts &texts)
{
    for (size_t i = 0; i < Count; ++i) {
        if (Entries[i].kind == Kind::Switch)
            continue;
        // No range is tested here: "100" would be stored as FontSize although its high is 72, so
        // the bounds hold only if check() ran first.
        if (const auto value = NumberReading::toWhole16(texts[i]))
            settings.*Entries[i].number = *value;
    }
}

void applyReadings(Settings &settings, const Readings &readings)
{
    for (size_t i = 0; i < Count; ++i) {
        const Entry &e = Entries[i];
        // A reading of 0.5 or 2 turns the switch off, since the comparison is with exactly 1.
        if (e.kind == Kind::Switch)
            settings.*e.flag = readings[i] == 1;
        else if (const auto whole = NumberReading::toWhole16(readings[i]))
            settings.*e.number = *whole;
    }
}

void applyDefaults(Settings &settings)
{
    for (const Entry &e : Entries) {
        if (e.kind == Kind::Switch)
            settings.*e.flag = e.defaultValue != 0;
        else
            settings.*e.number = e.defaultValue;
    }
}

Texts defaultFileTexts()
{
    Texts texts;
    for (size_t i = 0; i < Count; ++i) {
        const Entry &e = Entries[i];
        // Values come from fileDefault, so Alarm gives "1" here although applyDefaults() turns it
        // off. TimerM's 3 becomes "03", while FontSize's 9 stays "9".
        texts[i] = e.kind == Kind::Switch ? flagText(e.fileDefault != 0) : textOf(e, e.fileDefault);
    }
    return texts;
}
} // namespace SettingsTable
