// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/heap.h"

#include <cstdlib> // tells __GLIBC__

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void Heap::returnLargeBlocks()
{
#if defined(__GLIBC__)
    // glibc's own starting threshold, kept fixed: setting it turns the raising off.
    constexpr int LargeBlock = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, LargeBlock);
#endif
}
