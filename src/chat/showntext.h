// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A text widget shows each CR LF, lone CR and lone LF as one line break and every other unit
// as itself. These map between a text and the positions at which a widget shows it, so that
// a copy gives back the text's exact units, CR LF and all.
namespace ShownText
{
// The position at which text's unit index shows.
qsizetype position(QStringView text, qsizetype index);
// The first unit at that position, so that a range starting at a break takes its CR along.
qsizetype index(QStringView text, qsizetype position);
// The exact units behind the shown range [from, to).
QString range(const QString &text, qsizetype from, qsizetype to);
// How many line breaks a widget shows in text; each starts a block of its own, as does a
// paragraph separator.
qsizetype lineBreaks(QStringView text);
// Where the part of text that holds its last breaks line breaks begins: just after the break
// before them, or 0 when text holds no more.
qsizetype lastLinesFrom(QStringView text, qsizetype breaks);
} // namespace ShownText
