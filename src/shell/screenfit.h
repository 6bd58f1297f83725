// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

// Where a window goes so that it lies wholly within the available area: moved in, and cut to
// the area where it is larger, but never below smallest. One that lies within already is given
// back as it is.
QRect fitWithin(const QRect &outer, const QRect &available, const QSize &smallest);

// The same for an outer placement in twips on the screen it lands on (the primary screen when it
// lands on none), in the screen's available area: without the panels and docks.
QRect fitOnScreenTwips(const QRect &outerTwips, const QSize &smallestTwips);
