// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/syscolors.h"

#include <QGuiApplication>
#include <QPalette>

QColor systemColor(SystemColor role)
{
    const QPalette palette = QGuiApplication::palette();
    switch (role) {
    case SystemColor::ScrollBar: {
        // Busy must stand out from Free: fall back to a darker shade when the palette's
        // button colour is the window colour itself.
        QColor scroll = palette.color(QPalette::Button);
        if (scroll == palette.color(QPalette::Base))
            scroll = scroll.darker(115);
        return scroll;
    }
    case SystemColor::Menu:
        return palette.color(QPalette::Window);
    case SystemColor::Window:
        return palette.color(QPalette::Base);
    case SystemColor::WindowText:
        return palette.color(QPalette::WindowText);
    }
    return {};
}
