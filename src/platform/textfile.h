// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/codepage.h"

#include <QString>
#include <QStringList>
#include <optional>

// Text files in the system's code page, opened and closed within each call.
namespace TextFile
{
QByteArray toSystem(const QString &text);
QString fromSystem(const QByteArray &bytes);

// The file exists and nobody may write it, judged by its permission bits as well, so that a
// file the user made read-only stays so even for root.
bool isReadOnly(const QString &path);

enum class Appended {
    Done,
    NotOpened, // no file to write: folder missing or not writable, file read-only, or no
               // regular file (a folder, a pipe, a device), which is never written to
    NotWritten, // opened, but the bytes did not go in (a full disk)
};

// Appends each line + CR LF to the file in one opening, creating the file but never its
// folder; a read-only file is left alone. The first line starts on a line of its own even
// when an earlier run was killed in the middle of one. On failure nothing of the lines stays
// in the file (as far as the file can still be cut back).
// The file stays in the code page while the code page holds every line. A line it cannot
// hold turns the file into UTF-8 with a byte-order mark, the lines so far rewritten whole
// (the old file stays until the new one is complete); a file that starts with the mark is
// appended to in UTF-8.
Appended appendLines(const QString &path, const QStringList &lines, const CodePage &codePage);

// One line appended a part at a time, each part in an opening of the file of its own: for a
// line too long to convert and write at once. The file ends as appendLines with the whole line
// would have left it. held: the code page holds the whole line, which the first part needs to
// know to choose the code page or UTF-8. The last part ends the line. A part that fails takes
// what the line put in the file out again (as far as the file can still be cut back), and the
// line is lost: no later part may follow. A part must not end between the two halves of a
// character.
class LineInParts
{
public:
    LineInParts(QString path, bool held, const CodePage &codePage);
    Appended append(QStringView part, bool last);

private:
    QString m_path;
    bool m_held;
    const CodePage &m_codePage;
    bool m_utf8 = false;
    qint64 m_lineStart = -1; // where the line starts in the file; -1 before its first part
    qint64 m_end = 0; // where its last part ended
};

// The whole of a regular file, converted: from UTF-8 after a byte-order mark, else from the
// code page. Folders, devices and pipes are refused: they cannot be read as a file or would
// never end.
std::optional<QString> readAll(const QString &path, const CodePage &codePage = CodePage::system());
} // namespace TextFile
