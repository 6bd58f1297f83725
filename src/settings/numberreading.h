// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The two readings of a number in a text, and the text comparison the time boxes use.
namespace NumberReading
{
// Blanks skipped, then a sign, digits with at most one decimal point and an exponent; reading
// stops at the first other character. A text that does not begin with a number gives 0.
double leadingNumber(const QString &text);

// The text as a decimal number, blanks around it allowed, rounded half to even. Fails on a
// text that is not a number or a result that does not fit.
std::optional<int16_t> toWhole16(const QString &text);
std::optional<int32_t> toWhole32(const QString &text);
std::optional<int16_t> toWhole16(double value);

// A decimal of at least two digits, zero-padded: "03", "59", "123".
QString twoDigits(int value);

// Character by character by character code; a text that begins a longer one is the smaller.
// Negative, zero or positive like a three-way comparison.
int compareText(const QString &a, const QString &b);
// low <= text <= high by that comparison, as the dialogs check their time boxes.
bool textBetween(const QString &text, const QString &low, const QString &high);
} // namespace NumberReading
