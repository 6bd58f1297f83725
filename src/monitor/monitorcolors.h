// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// Every colour of the timer display, each written once; the comment names where it is used.
namespace MonitorColor
{
inline const QColor LightGrey { 224, 224, 224 }; // Mesg's background
inline const QColor Olive { 192, 192, 0 }; // Mesg's text at first and while waiting
inline const QColor DarkRed { 192, 0, 0 }; // Mesg's text on the air
inline const QColor Green { 0, 192, 0 }; // Mesg's text on receive
inline const QColor Red { 255, 0, 0 }; // "Over !!", the lamp on the air, bar segments 75 to 90
inline const QColor Grey { 128, 128, 128 }; // the lamp when idle, the bar segments' border
inline const QColor LightGreen { 128, 255, 128 }; // the lamp on receive
inline const QColor Yellow { 255, 255, 0 }; // the lamp while waiting, bar segments 60 to 74
inline const QColor BrightGreen { 0, 255, 0 }; // bar segments 1 to 59
inline const QColor Silver { 192, 192, 192 }; // bar segments not yet used
} // namespace MonitorColor
