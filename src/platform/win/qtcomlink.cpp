// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win/qtcomlink.h"

// Adapts the COM link to Qt signals. Requests pass straight to m_link, while its events arrive on
// the COM thread and are posted to this object's own thread, where the signals are emitted. The
// forwarding methods rely on m_link being set, so create() hands out an object only once the link
// exists.
std::unique_ptr<ComEchoLink> ComEchoLink::create()
{
    std::unique_ptr<ComEchoLink> echo(new ComEchoLink);
    // The object is the link's listener, so it has to exist first. An event raised while the link
    // is still being set up is queued, and its signal fires only when this object's thread next
    // runs its event loop.
    echo->m_link = ComLink::create(*echo);
    if (!echo->m_link)
        return nullptr;
    return echo;
}

void ComEchoLink::requestCallsign()
{
    m_link->requestCallsign();
}

bool ComEchoLink::SendChatText(const QString &text)
{
    return m_link->SendChatText(text.toStdWString());
}

bool ComEchoLink::BusyFlagA(bool value)
{
    return m_link->BusyFlagA(value);
}

bool ComEchoLink::BusyFlagB(bool value)
{
    return m_link->BusyFlagB(value);
}

bool ComEchoLink::eventsSubscribed() const
{
    return m_link->eventsSubscribed();
}

// The link calls these on its COM thread and stops calling before m_link is destroyed; what is
// still queued then is dropped with this object.
void ComEchoLink::linkClosing()
{
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT Closing(); }, Qt::QueuedConnection);
}

void ComEchoLink::linkRX(bool ecRX)
{
    QMetaObject::invokeMethod(
        this, [this, ecRX] { Q_EMIT RX(ecRX); }, Qt::QueuedConnection);
}

void ComEchoLink::linkTX(bool ecTX)
{
    QMetaObject::invokeMethod(
        this, [this, ecTX] { Q_EMIT TX(ecTX); }, Qt::QueuedConnection);
}

void ComEchoLink::linkChatTextReceived(const std::wstring &sText)
{
    // The lambda owns a converted copy of the text, because it runs after this call has returned
    // and the reference may be gone.
    QMetaObject::invokeMethod(
        this, [this, text = QString::fromStdWString(sText)] { Q_EMIT ChatTextReceived(text); },
        Qt::QueuedConnection);
}

void ComEchoLink::linkCallsignArrived(const std::wstring &callsign)
{
    QMetaObject::invokeMethod(
        this, [this, text = QString::fromStdWString(callsign)] { deliverCallsign(text); },
        Qt::QueuedConnection);
}

void ComEchoLink::linkLost()
{
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT lost(); }, Qt::QueuedConnection);
}

std::unique_ptr<EchoLink> ComEchoLinkFactory::create()
{
    return ComEchoLink::create();
}
