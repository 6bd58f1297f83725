// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/screenfit.h"

#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

// Moves and shrinks a rectangle into an area, in whatever unit both share; fitOnScreenTwips() uses
// this in pixels for a placement kept in twips. An empty area changes nothing.
QRect fitWithin(const QRect &outer, const QRect &available, const QSize &smallest)
{
    if (available.isEmpty() || available.contains(outer))
        return outer;
    // The minimum is applied last, so it wins over the area's size.
    const QSize size(std::max(std::min(outer.width(), available.width()), smallest.width()),
        std::max(std::min(outer.height(), available.height()), smallest.height()));
    // A window larger than the area even at its smallest keeps its top-left corner on it.
    const auto placed = [](int at, int length, int areaStart, int areaLength) {
        // In an area from 0 to 1920, a length of 400 at 1800 moves to 1520; a length of 2000
        // starts at 0.
        return std::max(std::min(at, areaStart + areaLength - length), areaStart);
    };
    return { placed(outer.x(), size.width(), available.x(), available.width()),
        placed(outer.y(), size.height(), available.y(), available.height()), size.width(), size.height() };
}

QRect fitOnScreenTwips(const QRect &outerTwips, const QSize &smallestTwips)
{
    const QRect outer = Twips::rect(outerTwips);
    // The centre decides which screen a window spanning two belongs to.
    QScreen *screen = QGuiApplication::screenAt(outer.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return outerTwips;
    const QRect fitted = fitWithin(
        outer, screen->availableGeometry(), Twips::size(smallestTwips.width(), smallestTwips.height()));
    // Returning the twips as given avoids a rounding change from the trip through pixels when
    // nothing had to move.
    if (fitted == outer)
        return outerTwips;
    return { Twips::fromPixels(fitted.x()), Twips::fromPixels(fitted.y()), Twips::fromPixels(fitted.width()),
        Twips::fromPixels(fitted.height()) };
}
