// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/instancelock.h"

// Answers the instance test as told and remembers what was asked, for tests.
class FakeInstanceLock : public InstanceLock
{
public:
    LockTest answer = LockTest::Held;
    QString folder = QStringLiteral("/run/user/1000");
    bool asked = false;
    bool markedManual = false;
    int place = 0;
    LockTest takeNormalLock() override
    {
        asked = true;
        return answer;
    }
    void markManualInstance() override { markedManual = true; }
    int manualPlace() const override { return place; }
    QString lockFolder() const override { return folder; }
};
