// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/numberreading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace NumberReading
{
namespace
{
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The longest number at the start of text from position `from`: a sign, digits with at most
// one decimal point (at least one digit), then an exponent when digits follow its letter.
// Returns the position after it, or `from` when no number stands there.
qsizetype scanNumber(const QString &text, qsizetype from)
{
    qsizetype i = from;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i]))
            ++digits;
        else if (text[i] == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return from;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype e = i + 1;
        if (e < text.size() && (text[e] == QLatin1Char('+') || text[e] == QLatin1Char('-')))
            ++e;
        const qsizetype expStart = e;
        while (e < text.size() && isDigit(text[e]))
            ++e;
        if (e > expStart)
            i = e;
    }
    return i;
}

// Whether a number that does not fit a double is too large rather than too small: the place
// of its first significant digit (digits before the point, less leading zeros, plus the exponent).
bool isTooLarge(std::string_view number)
{
    const size_t expAt = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, expAt);
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t firstSignificant = mantissa.find_first_of("123456789");
    long long magnitude = firstSignificant < point ? static_cast<long long>(point - firstSignificant)
                                                   : -static_cast<long long>(firstSignificant - point - 1);
    if (expAt != std::string_view::npos) {
        long long exponent = 0;
        const std::string_view digits = number.substr(expAt + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        for (char c : digits) {
            if (c >= '0' && c <= '9')
                exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
        }
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0;
}

// The scanned number in the C form, whatever the locale says; one too large for a double
// reads as infinite, one too small as 0.
double toDouble(QStringView text)
{
    const QByteArray bytes = text.toLatin1();
    std::string_view number(bytes.constData(), size_t(bytes.size()));
    const bool negative = number.front() == '-';
    if (number.front() == '+' || negative)
        number.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range)
        value = isTooLarge(number) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

std::optional<double> wholeNumberText(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    const qsizetype end = scanNumber(text, start);
    if (end == start)
        return std::nullopt;
    for (qsizetype i = end; i < text.size(); ++i) {
        if (!isBlank(text[i]))
            return std::nullopt;
    }
    return toDouble(QStringView(text).sliced(start, end - start));
}

// Nearest whole number, a half to the even neighbour, whatever the rounding mode.
double roundHalfEven(double value)
{
    const double below = std::floor(value);
    const double diff = value - below;
    if (diff < 0.5)
        return below;
    if (diff > 0.5)
        return below + 1;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

template <typename Int> std::optional<Int> toWhole(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = roundHalfEven(value);
    if (rounded < std::numeric_limits<Int>::min() || rounded > std::numeric_limits<Int>::max())
        return std::nullopt;
    return static_cast<Int>(rounded);
}

template <typename Int> std::optional<Int> toWhole(const QString &text)
{
    const std::optional<double> value = wholeNumberText(text);
    if (!value)
        return std::nullopt;
    return toWhole<Int>(*value);
}
} // namespace

double leadingNumber(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    const qsizetype end = scanNumber(text, start);
    if (end == start)
        return 0;
    return toDouble(QStringView(text).sliced(start, end - start));
}

std::optional<int16_t> toWhole16(const QString &text)
{
    return toWhole<int16_t>(text);
}

std::optional<int32_t> toWhole32(const QString &text)
{
    return toWhole<int32_t>(text);
}

std::optional<int16_t> toWhole16(double value)
{
    return toWhole<int16_t>(value);
}

int compareText(const QString &a, const QString &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return a[i].unicode() < b[i].unicode() ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}
QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

bool textBetween(const QString &text, const QString &low, const QString &high)
{
    return compareText(low, text) <= 0 && compareText(text, high) <= 0;
}

} // namespace NumberReading
