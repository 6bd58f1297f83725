// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <optional>

class QIODevice;

// Small text files of lines in the system's code page, read and written whole within one call.
class LineFiles
{
public:
    virtual ~LineFiles() = default;
    // At most maxLines lines from the file's start. A line ends at CR LF, a lone CR or a lone
    // LF; a last line without an end counts. nullopt when the file cannot be opened or read,
    // or a line runs past MaxLineBytes: such a file is not read on to its end.
    virtual std::optional<QStringList> readLines(const QString &path, int maxLines) = 0;
    // Whether a regular file, or a link to one, stands at path.
    virtual bool isFile(const QString &path) = 0;
    // Replaces the file with these lines, each ended by CR LF. Atomic: on any failure the old
    // file stays whole. The new content is written beside the file under a name that only this
    // program uses; what a killed save left there goes at the next save, and nothing else
    // beside the file is touched. A file without write permission is left alone. keepBackup: a
    // replaced file is kept beside the new one as path + ".bak". False when the file was not
    // replaced.
    virtual bool replaceLines(const QString &path, const QStringList &lines, bool keepBackup) = 0;

    static constexpr qint64 MaxLineBytes = qint64(64) * 1024;
};

class DiskLineFiles : public LineFiles
{
public:
    std::optional<QStringList> readLines(const QString &path, int maxLines) override;
    bool isFile(const QString &path) override;
    bool replaceLines(const QString &path, const QStringList &lines, bool keepBackup) override;

protected:
    // Writes the new content into the temporary file; a test makes it fail part-way, as a
    // full disk does.
    virtual bool writeBytes(QIODevice &file, const QByteArray &bytes);
};
