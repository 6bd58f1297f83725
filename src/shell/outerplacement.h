// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/windowplacement.h"

#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

class QWidget;

// A top-level window's outer placement, frame included, in twips: what kvt.ini's line 10 holds.
// Whatever the screen's scaling, the window is put wholly on it. Before the window manager has
// framed the window its frame counts as nothing; the placement is applied again once the frame
// is known, so that the window does not grow by it.
class OuterPlacement
{
public:
    // smallest gives the least outer size the window may be cut to on a small screen; placed
    // runs after every placement, so that the window can lay itself out for its size.
    OuterPlacement(QWidget &window, std::function<QSize()> smallest, std::function<void()> placed);

    QRect outerTwips() const;
    void setOuterTwips(const QRect &outer);
    // What the frame adds to the inner size; nothing before the window manager has framed it.
    QSize frameExtraTwips() const;

    // What the settings file stores: the placement the operator gave the window. Where the
    // window system keeps the place to itself (Wayland), the place last read or set is kept;
    // while compact (manual mode), the height last read or set, since compactness is a mode.
    WindowPlacement stored(bool compact) const;
    // The placement read from the settings file, cut to what Qt's pixel geometry can hold.
    void setStored(const WindowPlacement &placement);

    // At the first showing: waits for the frame, then places the window again.
    void reapplyOnceFramed();

private:
    QWidget &m_window;
    std::function<QSize()> m_smallest;
    std::function<void()> m_placed;
    std::optional<QRect> m_beforeFrame;
    // The outer placement last read from the settings file (or the designed one), in twips.
    QRect m_placement;
};
