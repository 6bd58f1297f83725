// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/outerplacement.h"

#include "platform/twips.h"
#include "shell/screenfit.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace
{
// Below this height a manual-mode window has its compact height (the resize rule's bound).
constexpr int CompactBelow = 3000;

// Wayland keeps the places of windows to the compositor: a client never learns where its
// window stands, and Qt reports a made-up place there.
bool windowSystemTellsPlace()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
} // namespace

OuterPlacement::OuterPlacement(QWidget &window, std::function<QSize()> smallest, std::function<void()> placed)
    : m_window(window)
    , m_smallest(std::move(smallest))
    , m_placed(std::move(placed))
{
}

QSize OuterPlacement::frameExtraTwips() const
{
    const QSize extra = m_window.frameGeometry().size() - m_window.size();
    return { Twips::fromPixels(extra.width()), Twips::fromPixels(extra.height()) };
}

QRect OuterPlacement::outerTwips() const
{
    const QRect outer = m_window.frameGeometry();
    return { Twips::fromPixels(outer.x()), Twips::fromPixels(outer.y()), Twips::fromPixels(outer.width()),
        Twips::fromPixels(outer.height()) };
}

void OuterPlacement::setOuterTwips(const QRect &given)
{
    const QRect outer = fitOnScreenTwips(given, m_smallest());
    if (!m_window.isVisible())
        m_beforeFrame = outer;
    const QSize extra = frameExtraTwips();
    const QPoint place = Twips::point(outer.left(), outer.top());
    const QSize inner = Twips::size(outer.width() - extra.width(), outer.height() - extra.height());
    if (extra.isNull()) {
        // Unframed, the window manager puts the frame's corner where the window is moved to.
        m_window.move(place);
        m_window.resize(inner);
    } else {
        // Framed, the inner area is placed inside the known frame: moving the frame itself
        // again would have X11 window managers add the frame to the place a second time.
        m_window.setGeometry(
            QRect(place + (m_window.geometry().topLeft() - m_window.frameGeometry().topLeft()), inner));
    }
    m_placed();
}

void OuterPlacement::reapplyOnceFramed()
{
    constexpr int PollMs = 50;
    constexpr int Polls = 20; // a window manager that frames later than this leaves the frame out
    auto *poll = new QTimer(&m_window);
    poll->setInterval(PollMs);
    QObject::connect(poll, &QTimer::timeout, &m_window, [this, poll, left = Polls]() mutable {
        const bool framed = !frameExtraTwips().isNull();
        if (framed && m_beforeFrame)
            setOuterTwips(*m_beforeFrame);
        if (framed || --left == 0) {
            m_beforeFrame.reset();
            poll->deleteLater();
        }
    });
    poll->start();
}

WindowPlacement OuterPlacement::stored(bool compact) const
{
    // Pixels hold only every 15th twip at 96 DPI: a value the window still has, to the pixel,
    // is stored as it was given, so that a file reads back unchanged.
    const auto kept = [](int given, int pixels) {
        return Twips::toPixels(given) == pixels ? given : Twips::fromPixels(pixels);
    };
    const QRect frame = m_window.frameGeometry();
    QRect outer(kept(m_placement.x(), frame.x()), kept(m_placement.y(), frame.y()),
        kept(m_placement.width(), frame.width()), kept(m_placement.height(), frame.height()));
    if (!windowSystemTellsPlace())
        outer.moveTopLeft(m_placement.topLeft());
    if (compact && outer.height() < CompactBelow)
        outer.setHeight(m_placement.height());
    return { outer.x(), outer.y(), outer.width(), outer.height() };
}

// Qt keeps geometry in ints of pixels, right and bottom edges included: a placement far off
// any screen is cut to a range where those still fit.
void OuterPlacement::setStored(const WindowPlacement &placement)
{
    const auto cut = [](int32_t value) { return std::clamp(value, -(1 << 24), 1 << 24); };
    m_placement = QRect(cut(placement.left), cut(placement.top), cut(placement.width), cut(placement.height));
    setOuterTwips(m_placement);
}
