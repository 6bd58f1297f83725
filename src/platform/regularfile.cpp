// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/regularfile.h"

#if defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace RegularFile
{
#if defined(Q_OS_WIN)
// A pipe or a device answers an opening at once there; only disk files are kept.
bool open(QFile &file, const QString &path, QIODevice::OpenMode mode)
{
    file.setFileName(path);
    if (!file.open(mode))
        return false;
    if (::GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()))) == FILE_TYPE_DISK)
        return true;
    file.close();
    return false;
}
#else
int openDescriptor(const QString &path, int flags, mode_t mode)
{
    // O_NONBLOCK keeps the opening of a pipe or a terminal from waiting; a regular file's reads
    // and writes ignore it.
    const int fd
        = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0)
        return -1;
    struct stat status = {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        return fd;
    ::close(fd);
    return -1;
}

bool open(QFile &file, const QString &path, QIODevice::OpenMode mode)
{
    int flags = O_RDONLY;
    if (mode & (QIODevice::WriteOnly | QIODevice::Append))
        flags = (mode & QIODevice::ReadOnly ? O_RDWR : O_WRONLY) | O_CREAT;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    if (mode & QIODevice::Truncate)
        flags |= O_TRUNC;
    const int fd = openDescriptor(path, flags);
    if (fd < 0)
        return false;
    if (file.open(fd, mode, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}
#endif
} // namespace RegularFile
