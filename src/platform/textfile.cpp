// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/textfile.h"

#include "platform/regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <functional>

namespace TextFile
{
QByteArray toSystem(const QString &text)
{
    return CodePage::system().encode(text);
}

QString fromSystem(const QByteArray &bytes)
{
    return CodePage::system().decode(bytes);
}

namespace
{
constexpr auto AnyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
constexpr char Bom[] = "\xEF\xBB\xBF";
constexpr qsizetype BomSize = 3;
} // namespace

bool isReadOnly(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && (!info.isWritable() || !(info.permissions() & AnyWrite));
}

namespace
{
// What a new line needs in front so that it starts a line of its own: nothing after a line
// end or in an empty text, the LF of a CR LF that a killed run left half-written, else a
// whole CR LF.
QByteArray lineStartAfter(char last)
{
    if (last == '\n')
        return QByteArray();
    return last == '\r' ? QByteArray("\n") : QByteArray("\r\n");
}

// The file's first bytes and last byte; a file that cannot be read is taken as an ended one in
// the code page.
struct Ends {
    bool utf8 = false;
    char last = '\n';
};
Ends endsOf(QFile &file, qint64 size)
{
    Ends ends;
    if (size == 0 || !file.isReadable())
        return ends;
    char head[BomSize] = {};
    ends.utf8 = file.seek(0) && file.read(head, BomSize) == BomSize && std::equal(head, head + BomSize, Bom);
    if (file.seek(size - 1))
        file.getChar(&ends.last);
    return ends;
}

QByteArray encoded(QStringView text, bool utf8, const CodePage &codePage)
{
    return utf8 ? text.toUtf8() : codePage.encode(text);
}

QByteArray linesIn(const QStringList &lines, bool utf8, const CodePage &codePage)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += encoded(line, utf8, codePage) + "\r\n";
    return bytes;
}

// Opened for appending, and read as well where the file allows it, for its ends; a file that
// may only be written is still appended to. Only a regular file is opened: never a pipe or a
// device in its place. Root could open a read-only file too; its permission bits keep it as the
// user made it.
bool openForAppend(QFile &file, const QString &path)
{
    constexpr auto append = QIODevice::Append | QIODevice::Unbuffered;
    if (!RegularFile::open(file, path, QIODevice::ReadWrite | append)
        && !RegularFile::open(file, path, QIODevice::WriteOnly | append))
        return false;
    return file.permissions() & AnyWrite;
}

// New text appended, from where the file held it before; a failure takes it out again.
struct Started {
    Appended result;
    bool utf8 = false; // the file is in UTF-8 from here on
    qint64 from = 0; // the file's size before the new text
    qint64 to = 0; // and after it
};

// The file so far in UTF-8 behind the mark, then the new text; it replaces the file only once
// it is whole, so that a failure leaves the old file as it was.
Started rewriteAsUtf8(QFile &file, const QString &path, const QByteArray &text, const CodePage &codePage)
{
    if (!file.seek(0))
        return { Appended::NotWritten };
    const QByteArray old = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return { Appended::NotWritten };
    const QByteArray before = Bom + codePage.decode(old).toUtf8();
    const QByteArray bytes = before + (old.isEmpty() ? QByteArray() : lineStartAfter(old.back())) + text;
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.canonicalFilePath() : path;
    file.close();
    QSaveFile replacement(target);
    if (!replacement.open(QIODevice::WriteOnly))
        return { Appended::NotOpened };
    // A full disk can let commit() report success on an empty file; a failed flush tells it.
    if (replacement.write(bytes) != bytes.size() || !replacement.flush()) {
        replacement.cancelWriting();
        return { Appended::NotWritten };
    }
    return { replacement.commit() ? Appended::Done : Appended::NotWritten, true, before.size(),
        bytes.size() };
}

// Appends the text that textIn gives in the file's encoding, on a line of its own. held: the
// code page holds all the text to come; when it does not, a file in the code page turns into
// UTF-8 first.
Started startLines(QFile &file, const QString &path, bool held, const CodePage &codePage,
    const std::function<QByteArray(bool utf8)> &textIn)
{
    const qint64 before = file.size();
    const Ends ends = endsOf(file, before);
    if (!ends.utf8 && !held && before > 0 && file.isReadable())
        return rewriteAsUtf8(file, path, textIn(true), codePage);
    // A new file whose first line the code page cannot hold starts as UTF-8 at once.
    const bool utf8 = ends.utf8 || !held;
    const QByteArray bytes
        = (before == 0 && utf8 ? QByteArray(Bom) : lineStartAfter(ends.last)) + textIn(utf8);
    if (file.write(bytes) == bytes.size())
        return { Appended::Done, utf8, before, before + bytes.size() };
    // A part of a line would run into the next one.
    file.resize(before);
    return { Appended::NotWritten };
}
} // namespace

Appended appendLines(const QString &path, const QStringList &lines, const CodePage &codePage)
{
    QFile file;
    if (!openForAppend(file, path))
        return Appended::NotOpened;
    const bool held
        = std::all_of(lines.begin(), lines.end(), [&](const QString &l) { return codePage.holds(l); });
    return startLines(file, path, held, codePage, [&](bool utf8) { return linesIn(lines, utf8, codePage); })
        .result;
}

LineInParts::LineInParts(QString path, bool held, const CodePage &codePage)
    : m_path(std::move(path))
    , m_held(held)
    , m_codePage(codePage)
{
}

Appended LineInParts::append(QStringView part, bool last)
{
    const QByteArray end = last ? QByteArray("\r\n") : QByteArray();
    QFile file;
    if (!openForAppend(file, m_path))
        return Appended::NotOpened;
    if (m_lineStart < 0) {
        const Started started = startLines(
            file, m_path, m_held, m_codePage, [&](bool utf8) { return encoded(part, utf8, m_codePage) + end; });
        m_utf8 = started.utf8;
        m_lineStart = started.from;
        m_end = started.to;
        return started.result;
    }
    // A file that changed since the last part leaves no place to go on from.
    if (file.size() != m_end)
        return Appended::NotWritten;
    const QByteArray bytes = encoded(part, m_utf8, m_codePage) + end;
    if (file.write(bytes) == bytes.size()) {
        m_end += bytes.size();
        return Appended::Done;
    }
    file.resize(m_lineStart);
    return Appended::NotWritten;
}

std::optional<QString> readAll(const QString &path, const CodePage &codePage)
{
    QFile file;
    if (!RegularFile::open(file, path, QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.startsWith(Bom))
        return QString::fromUtf8(QByteArrayView(bytes).sliced(BomSize));
    return codePage.decode(bytes);
}
} // namespace TextFile
