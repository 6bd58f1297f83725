// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/syscolors.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace
{
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

QColor mixed(const QColor &from, const QColor &to, double share)
{
    const auto channel = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return { channel(from.red(), to.red()), channel(from.green(), to.green()),
        channel(from.blue(), to.blue()) };
}

// The colour itself when it stands out from the background enough, otherwise the least shade of
// it towards black (on a light background) or white (on a dark one) that does.
QColor standingOut(const QColor &colour, const QColor &background)
{
    const QColor away = contrastRatio(background, Qt::black) > contrastRatio(background, Qt::white)
        ? QColor(Qt::black)
        : QColor(Qt::white);
    constexpr int Steps = 100;
    QColor shade = colour;
    for (int step = 1; step <= Steps && contrastRatio(shade, background) < ScrollBarContrast; ++step)
        shade = mixed(colour, away, double(step) / Steps);
    return shade;
}
} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor systemColor(SystemColor role)
{
    const QPalette palette = QGuiApplication::palette();
    switch (role) {
    case SystemColor::ScrollBar:
        // Busy must stand out from Free, for eyes that tell light from dark better than hues:
        // the palette's button colour is often within a few shades of the window colour.
        return standingOut(palette.color(QPalette::Button), palette.color(QPalette::Base));
    case SystemColor::Menu:
        return palette.color(QPalette::Window);
    case SystemColor::Window:
        return palette.color(QPalette::Base);
    case SystemColor::WindowText:
        return palette.color(QPalette::WindowText);
    }
    return {};
}
