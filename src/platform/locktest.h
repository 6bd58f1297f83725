// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the normal path's previous-instance test found. Plain C++, so that the Windows lock
// builds without Qt for its test under Wine.
enum class LockTest {
    Held, // no other instance runs; this run now holds the lock until it ends
    OtherRunning, // another instance runs, normal or manual
    Unavailable, // no lock could be had, so whether another runs is unknown
};
