// SPDX-License-Identifier: GPL-3.0-or-later
// holdfile PATH: keeps PATH open, sharing nothing with anyone, as a program that uses a file (a
// virus scanner, a backup, a second copy of a library's user) does, until it is killed. Prints
// "held" once it has the file, or "failed" and ends.
#include <cstdio>
#include <windows.h>

int main()
{
    int count = 0;
    LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count < 2)
        return 2;
    const HANDLE file = CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    std::printf("%s\n", file == INVALID_HANDLE_VALUE ? "failed" : "held");
    std::fflush(stdout);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    Sleep(INFINITE);
    return 0;
}
