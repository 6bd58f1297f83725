// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

// Qt's usual wrapping, at word boundaries and else anywhere, takes time quadratic in the
// length of a run without a blank: minutes for a line of a million letters. A box that
// shows such a run wraps anywhere instead, which stays linear.
bool needsWrapAnywhere(QStringView text);
// The same for text that continues a run of run units without a blank; run is left at the
// run that text ends in, for the next part.
bool needsWrapAnywhere(QStringView text, qsizetype &run);
