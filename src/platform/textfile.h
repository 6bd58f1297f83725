// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

// Text files in the system's code page, opened and closed within each call.
namespace TextFile
{
QByteArray toSystem(const QString &text);
QString fromSystem(const QByteArray &bytes);

// Appends line + CR LF to the file, creating the file but never its folder. On failure
// nothing of the line stays in the file (as far as the file can still be cut back).
bool appendLine(const QString &path, const QString &line);

// The whole of a regular file, converted. Folders, devices and pipes are refused: they
// cannot be read as a file or would never end.
std::optional<QString> readAll(const QString &path);
} // namespace TextFile
