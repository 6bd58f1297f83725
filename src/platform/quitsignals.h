// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QObject;

// The system's requests to end the program, SIGTERM (a desktop logout), SIGHUP and SIGINT,
// run quit on the event loop, so the program ends as its close box ends it. Call once; context
// owns the watch. A Windows build has no such signals and ignores this.
namespace QuitSignals
{
void install(QObject *context, std::function<void()> quit);
}
