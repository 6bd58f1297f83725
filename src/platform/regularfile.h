// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

#if !defined(Q_OS_WIN)
#include <sys/types.h>
#endif

// Files that must be regular ones: a pipe, a device, a socket or a folder in their place is
// refused at once, never waited on, read or written. The opening itself never waits (a pipe
// without its other end, a terminal), and what was opened is judged, not the path, so nothing
// put in the file's place after a look can slip through.
namespace RegularFile
{
// QFile::open of path for mode (read, write, or both; Append and Truncate), creating a missing
// file for writing. False, and nothing left open, when it cannot be opened or is no regular
// file. On Linux the file is opened from its descriptor and knows no name: the caller keeps path.
bool open(QFile &file, const QString &path, QIODevice::OpenMode mode);

#if !defined(Q_OS_WIN)
// open(2) of path with flags, under the same rule; -1 when it fails or is refused.
int openDescriptor(const QString &path, int flags, mode_t mode = 0666);
#endif
} // namespace RegularFile
