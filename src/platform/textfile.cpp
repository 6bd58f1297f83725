// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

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

QByteArray linesIn(const QStringList &lines, bool utf8, const CodePage &codePage)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += (utf8 ? line.toUtf8() : codePage.encode(line)) + "\r\n";
    return bytes;
}

// The file so far in UTF-8 behind the mark, then the lines; it replaces the file only once it
// is whole, so that a failure leaves the old file as it was.
Appended rewriteAsUtf8(QFile &file, const QStringList &lines, const CodePage &codePage)
{
    if (!file.seek(0))
        return Appended::NotWritten;
    const QByteArray old = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Appended::NotWritten;
    const QByteArray start = old.isEmpty() ? QByteArray() : lineStartAfter(old.back());
    const QByteArray bytes = Bom + codePage.decode(old).toUtf8() + start + linesIn(lines, true, codePage);
    const QString target
        = QFileInfo(file).isSymLink() ? QFileInfo(file).canonicalFilePath() : file.fileName();
    file.close();
    QSaveFile replacement(target);
    if (!replacement.open(QIODevice::WriteOnly))
        return Appended::NotOpened;
    // A full disk can let commit() report success on an empty file; a failed flush tells it.
    if (replacement.write(bytes) != bytes.size() || !replacement.flush()) {
        replacement.cancelWriting();
        return Appended::NotWritten;
    }
    return replacement.commit() ? Appended::Done : Appended::NotWritten;
}
} // namespace

Appended appendLines(const QString &path, const QStringList &lines, const CodePage &codePage)
{
    QFile file(path);
    // Read as well, for the file's ends; a file that may only be written is still appended to.
    constexpr auto append = QIODevice::Append | QIODevice::Unbuffered;
    if (!file.open(QIODevice::ReadWrite | append) && !file.open(QIODevice::WriteOnly | append))
        return Appended::NotOpened;
    // Root could open a read-only file too; its permission bits keep it as the user made it.
    if (!(file.permissions() & AnyWrite))
        return Appended::NotOpened;
    const qint64 before = file.size();
    const Ends ends = endsOf(file, before);
    const bool held
        = std::all_of(lines.begin(), lines.end(), [&](const QString &l) { return codePage.holds(l); });
    // Only a regular file is ever replaced: never a device or a pipe that a link leads to.
    if (!ends.utf8 && !held && before > 0 && file.isReadable() && QFileInfo(file).isFile())
        return rewriteAsUtf8(file, lines, codePage);
    // A new file whose first line the code page cannot hold starts as UTF-8 at once.
    const bool utf8 = ends.utf8 || !held;
    const QByteArray bytes = (before == 0 && utf8 ? QByteArray(Bom) : lineStartAfter(ends.last))
        + linesIn(lines, utf8, codePage);
    if (file.write(bytes) == bytes.size())
        return Appended::Done;
    // A part of a line would run into the next one.
    file.resize(before);
    return Appended::NotWritten;
}

std::optional<QString> readAll(const QString &path, const CodePage &codePage)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.startsWith(Bom))
        return QString::fromUtf8(bytes); // which drops the mark itself
    return codePage.decode(bytes);
}
} // namespace TextFile
