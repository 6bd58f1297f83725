// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

// EchoLink's automation object over COM, in plain C++. The object lives on a thread of its own
// (a single-threaded apartment with a message loop), so a hung EchoLink holds only that thread:
// callers post their requests to it and never wait longer than 200 ms; a reply that comes later
// is dropped. Requests are carried out in the order they were made.
class ComLink
{
public:
    // Called on the COM thread, in the order EchoLink raised the events; a listener hands
    // them on to its own thread and must not block.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void linkClosing() = 0;
        virtual void linkRX(bool ecRX) = 0;
        virtual void linkTX(bool ecTX) = 0;
        virtual void linkChatTextReceived(const std::wstring &sText) = 0;
        virtual void linkCallsignArrived(const std::wstring &callsign) = 0;
        // A call found EchoLink's process gone, and no Closing came before: called once.
        virtual void linkLost() = 0;
    };

    // Creates EchoLink's object, which starts EchoLink when it is not running, and subscribes
    // to its events. The one long wait: up to 30 s for EchoLink to start, trying again while
    // COM answers that no server is there (an EchoLink that has just crashed). Null when the object
    // cannot be created; an object whose events cannot be subscribed is kept for the operations.
    static std::unique_ptr<ComLink> create(Listener &listener);

    // No listener call follows. Unsubscribing and releasing happen on the COM thread; when
    // EchoLink does not answer within 200 ms, the thread is left to finish on its own.
    ~ComLink();

    ComLink(const ComLink &) = delete;
    ComLink &operator=(const ComLink &) = delete;

    // LocalStation, then Callsign on its result; nullopt when either fails or the pair takes
    // longer than 200 ms.
    std::optional<std::wstring> Callsign();
    // The same without waiting: linkCallsignArrived follows when the answer comes within
    // 200 ms. While one request is open, further ones are dropped.
    void requestCallsign();

    // Queued without waiting. False when the call cannot be made: EchoLink has gone away or
    // offers no such member.
    bool SendChatText(const std::wstring &text);
    bool BusyFlagA(bool value);
    bool BusyFlagB(bool value);

    // False when EchoLink refused the event subscription: no event will arrive.
    bool eventsSubscribed() const;

    // What the caller's side shares with the COM thread, which may outlive this object.
    struct Shared;

private:
    explicit ComLink(Listener &listener);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};
