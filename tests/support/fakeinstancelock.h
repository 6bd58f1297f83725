// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/instancelock.h"

// Answers the instance test as told and remembers what was asked, for tests.
class FakeInstanceLock : public InstanceLock
{
public:
    bool otherRunning = false;
    bool asked = false;
    bool markedManual = false;
    bool otherInstanceRunning() override
    {
        asked = true;
        return otherRunning;
    }
    void markManualInstance() override { markedManual = true; }
};
