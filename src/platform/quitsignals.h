// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QObject;

// The system's ways of ending the program from outside, each run as a session end.
namespace QuitSignals
{
// SIGTERM (a desktop logout), SIGHUP and SIGINT run quit on the event loop, so the program
// ends as its close box ends it. Call once; context owns the watch. A Windows build has no
// such signals and ignores this.
void install(QObject *context, std::function<void()> quit);

// The display going away under the program (the X server or the Wayland compositor ended
// first, as some logouts do). Qt's platform plugin then says so and ends the process at once,
// never returning to the event loop: endSession runs before that end, once, on context's
// thread, while everything but the display still works. Call once.
void onDisplayLost(QObject *context, std::function<void()> endSession);
} // namespace QuitSignals
