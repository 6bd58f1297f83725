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

// The scroll-bar colour stands out from the window background by at least this contrast.
constexpr double ScrollBarContrast = 1.5;

QColor systemColor(SystemColor role);

// The contrast ratio of two colours, from 1 (the same) to 21 (black and white), measured on their
// relative luminance as WCAG 2 measures it.
double contrastRatio(const QColor &a, const QColor &b);
