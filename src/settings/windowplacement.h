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

// What the settings file needs of the main window: its placement, readable and settable, and
// its Date, Time and Log toggles, readable.
class SettingsWindow
{
public:
    virtual ~SettingsWindow() = default;
    virtual WindowPlacement placementTwips() const = 0;
    virtual void setPlacementTwips(const WindowPlacement &placement) = 0;
    virtual bool isChkDateChecked() const = 0;
    virtual bool isChkTimeChecked() const = 0;
    virtual bool isChkLogChecked() const = 0;
};
