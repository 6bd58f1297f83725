// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/textwrap.h"

namespace
{
// Costs a few milliseconds to lay out the usual way.
constexpr qsizetype LongestUsualRun = 4096;
} // namespace

bool needsWrapAnywhere(QStringView text)
{
    qsizetype run = 0;
    return needsWrapAnywhere(text, run);
}

bool needsWrapAnywhere(QStringView text, qsizetype &run)
{
    bool needed = false;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        needed = needed || run > LongestUsualRun;
    }
    return needed;
}
