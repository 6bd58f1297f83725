// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/echolink.h"

#include <QStringList>

// An in-process EchoLink: tests raise its events by emitting its signals and read back
// what the program sent. Each operation can be made to fail.
class FakeEchoLink : public EchoLink
{
public:
    QString callsign = QStringLiteral("JA1ZZZ");
    bool failing = false; // every operation fails, as with EchoLink gone
    bool answersCallsign = true; // requestCallsign gets an answer
    bool subscribed = true; // eventsSubscribed
    QStringList sent; // "chat:<text>", "A:1", "B:0", in call order

    // Like a link made at start-up, it has EchoLink's call sign already, unless told otherwise.
    explicit FakeEchoLink(bool knowsCallsign = true)
    {
        if (knowsCallsign)
            deliverCallsign(callsign);
    }

    bool eventsSubscribed() const override { return subscribed; }
    void requestCallsign() override
    {
        if (!failing && answersCallsign)
            deliverCallsign(callsign);
    }
    bool SendChatText(const QString &text) override { return record(QStringLiteral("chat:") + text); }
    bool BusyFlagA(bool value) override { return record(QStringLiteral("A:%1").arg(int(value))); }
    bool BusyFlagB(bool value) override { return record(QStringLiteral("B:%1").arg(int(value))); }

private:
    bool record(const QString &call)
    {
        if (failing)
            return false;
        sent << call;
        return true;
    }
};

class FakeEchoLinkFactory : public EchoLinkFactory
{
public:
    bool fails = false;
    bool available = false; // echoLinkAvailable: the system shows EchoLink without a folder
    bool subscribes = true; // what the links made answer to eventsSubscribed
    FakeEchoLink *last = nullptr; // the link most recently created, owned by the caller
    std::unique_ptr<EchoLink> create() override
    {
        if (fails)
            return nullptr;
        auto link = std::make_unique<FakeEchoLink>();
        link->subscribed = subscribes;
        last = link.get();
        return link;
    }
    bool echoLinkAvailable() override { return available; }
};
