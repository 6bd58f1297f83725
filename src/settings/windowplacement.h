// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The main window's outer placement in twips, as the settings file's line 10 holds it.
struct WindowPlacement {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const WindowPlacement &) const = default;
};

// The main window as designed, and as the default settings file places it.
inline constexpr WindowPlacement DesignedPlacement { 100, 100, 5640, 8460 };
