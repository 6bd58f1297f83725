// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/echolink.h"
#include "platform/win/comlink.h"

// EchoLink's COM object as the program's link. Events and call-sign answers come from the
// link's COM thread and reach this object's thread queued, so its signals fire there.
class ComEchoLink : public EchoLink, private ComLink::Listener
{
    Q_OBJECT
public:
    // Null when EchoLink's object cannot be created.
    static std::unique_ptr<ComEchoLink> create();

    void requestCallsign() override;
    bool SendChatText(const QString &text) override;
    bool BusyFlagA(bool value) override;
    bool BusyFlagB(bool value) override;
    bool eventsSubscribed() const override;

private:
    ComEchoLink() = default;

    void linkClosing() override;
    void linkRX(bool ecRX) override;
    void linkTX(bool ecTX) override;
    void linkChatTextReceived(const std::wstring &sText) override;
    void linkCallsignArrived(const std::wstring &callsign) override;
    void linkLost() override;

    std::unique_ptr<ComLink> m_link;
};

class ComEchoLinkFactory : public EchoLinkFactory
{
public:
    std::unique_ptr<EchoLink> create() override;
};
