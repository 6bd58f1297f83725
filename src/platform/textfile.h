// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

// Text files in the system's code page, opened and closed within each call.
namespace TextFile
{
QByteArray toSystem(const QString &text);
QString fromSystem(const QByteArray &bytes);

// The file exists and nobody may write it, judged by its permission bits as well, so that a
// file the user made read-only stays so even for root.
bool isReadOnly(const QString &path);

// Appends line + CR LF to the file, creating the file but never its folder; a read-only file
// is left alone. The line starts on a line of its own even when an earlier run was killed in
// the middle of one. On failure nothing of the line stays in the file (as far as the file can
// still be cut back).
bool appendLine(const QString &path, const QString &line);

// The whole of a regular file, converted. Folders, devices and pipes are refused: they
// cannot be read as a file or would never end.
std::optional<QString> readAll(const QString &path);
} // namespace TextFile
