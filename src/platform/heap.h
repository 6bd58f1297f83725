// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the program's freed memory goes back to the system.
namespace Heap
{
// Every large block goes back to the system as soon as it is freed. glibc would otherwise
// raise its threshold for such blocks to the largest one freed so far (up to 32 MiB): later
// ones then come from its heaps, whose free tops it keeps, and the heap of a thread other
// than the main one (the D-Bus link's, which reads and decodes every chat line) is never
// trimmed, so that a few chat lines of 10 MB left some 50 MiB resident for good. Call once,
// first thing in main(); elsewhere the system's allocator returns large blocks by itself.
void returnLargeBlocks();
} // namespace Heap
