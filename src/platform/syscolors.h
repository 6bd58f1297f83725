// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// The system colours the windows are designed with, by their role.
enum class SystemColor {
    ScrollBar = 0, // the chat pane while Busy
    Menu = 4, // the main window's background
    Window = 5, // the chat pane while Free, the light decorative lines
    WindowText, // the dark decorative lines
};

QColor systemColor(SystemColor role);
