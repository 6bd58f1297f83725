// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

// The countdown's runtime state. Field widths follow the engine's arithmetic: the remaining
// time and standby in 16 bits, the total in 32.
struct MonitorState {
    int16_t RemainH = 0;
    int16_t RemainM = 0;
    int16_t RemainS = 0;
    int32_t TotalSeconds = 0;
    bool Running = false;
    bool TxOn = false;
    bool RxOn = false;
    bool StandbyOn = false;
    int16_t StandbyLeft = 0;
    int16_t LastBarLevel = 0;
    QString LastClock;
    bool ManualMode = false;
};
