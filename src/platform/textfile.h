// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/codepage.h"

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <optional>

// Text files in the system's code page, opened and closed within each call (the Reader's:
// from its open() to its close()).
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

// A decoder that tells how many bytes of a character it holds for the next piece.
class PieceDecoder : public QStringDecoder
{
public:
    using QStringDecoder::QStringDecoder;
    qsizetype heldBytes() const { return state.remainingChars; }
};

// A regular file read a piece at a time, converted from UTF-8 after a byte-order mark, else
// from the code page; no piece ends inside a character or between the CR and LF of a CR LF.
// Folders, devices and pipes are refused: they cannot be read as a file or would never end.
// The file is open only from open() to close(), so a caller that closes it between runs of
// pieces never holds it while others write it. Only the bytes it had when first opened are
// read: lines appended later are not.
class Reader
{
public:
    static constexpr qint64 PieceBytes = 16 * 1024;

    Reader(const QString &path, const CodePage &codePage);

    enum class Opened {
        Failed,
        Resumed,
        // At the first opening, and when the file was replaced since the last run (the day's
        // log turned into UTF-8): the pieces start again from its beginning.
        FromStart,
    };
    Opened open();
    // The next piece, at most PieceBytes of the file; nullopt when it cannot be read.
    std::optional<QString> readPiece();
    bool atEnd() const { return m_decoder && m_offset >= m_length; }
    void close() { m_file.close(); }
    // The next opening starts from the beginning again.
    void restart() { m_decoder.reset(); }

private:
    bool replaced();
    void start();

    QString m_path;
    QFile m_file;
    const CodePage &m_codePage;
    QByteArray m_head; // the first bytes, by which a replaced file is told
    qint64 m_offset = 0;
    qint64 m_length = 0;
    std::optional<PieceDecoder> m_decoder; // set from the first opening
    bool m_heldCr = false;
};
} // namespace TextFile
