// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>

namespace TextFile
{
QByteArray toSystem(const QString &text)
{
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}

QString fromSystem(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::System);
    return decoder.decode(bytes);
}

namespace
{
constexpr auto AnyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
} // namespace

bool isReadOnly(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && (!info.isWritable() || !(info.permissions() & AnyWrite));
}

namespace
{
// What a new line needs in front so that it starts a line of its own: nothing after a line
// end or in an empty file, the LF of a CR LF that a killed run left half-written, else a
// whole CR LF. A file that cannot be read is taken as ended.
QByteArray lineStartFor(QFile &file, qint64 size)
{
    char last = '\n';
    if (size > 0 && file.isReadable() && file.seek(size - 1))
        file.getChar(&last);
    if (last == '\n')
        return QByteArray();
    return last == '\r' ? QByteArray("\n") : QByteArray("\r\n");
}
} // namespace

bool appendLine(const QString &path, const QString &line)
{
    QFile file(path);
    // Read as well, for the file's last byte; a file that may only be written is still appended to.
    constexpr auto append = QIODevice::Append | QIODevice::Unbuffered;
    if (!file.open(QIODevice::ReadWrite | append) && !file.open(QIODevice::WriteOnly | append))
        return false;
    // Root could open a read-only file too; its permission bits keep it as the user made it.
    if (!(file.permissions() & AnyWrite))
        return false;
    const qint64 before = file.size();
    const QByteArray bytes = lineStartFor(file, before) + toSystem(line) + "\r\n";
    if (file.write(bytes) == bytes.size())
        return true;
    // A part of a line would run into the next one.
    file.resize(before);
    return false;
}

std::optional<QString> readAll(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return fromSystem(bytes);
}
} // namespace TextFile
