// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win/comlink.h"

#include "platform/win/dispatchmember.h"

#include <ocidl.h>
#include <windows.h>
#include <wrl/client.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <thread>

using Microsoft::WRL::ComPtr;

namespace
{
using SteadyClock = std::chrono::steady_clock;

// EchoLink's application class and its event interface.
const CLSID EchoLinkAppClass
    = { 0xd1fb3c9a, 0xbb2d, 0x446a, { 0xa7, 0x4a, 0xe7, 0x71, 0xf1, 0x34, 0xed, 0x56 } };
const IID EchoLinkEvents = { 0x6f55f7af, 0x8da6, 0x400f, { 0x96, 0xeb, 0xc3, 0x71, 0xf0, 0x31, 0x16, 0x11 } };
// EchoLink's type library, version 1.8, and the interfaces it describes.
const GUID EchoLinkLibrary
    = { 0x4cf5b97b, 0xa0f5, 0x41f3, { 0x84, 0x8c, 0x6e, 0x25, 0xfa, 0xb6, 0x2a, 0xd3 } };
// Relative to HKEY_LOCAL_MACHINE. It spells out the id in EchoLinkLibrary, version 1.8 and the
// neutral language 0, so it must change together with the LoadRegTypeLib call.
const wchar_t EchoLinkLibrary32[]
    = L"Software\\Classes\\TypeLib\\{4CF5B97B-A0F5-41F3-848C-6E25FAB62AD3}\\1.8\\0\\win32";
const IID EchoLinkAppInterface
    = { 0x7733112c, 0x4577, 0x4432, { 0x9d, 0xb0, 0xa9, 0x39, 0x81, 0x84, 0xea, 0xf6 } };
const IID LocalStationInterface
    = { 0xacd8531b, 0xb0ce, 0x4f14, { 0x94, 0x05, 0x6a, 0xb8, 0xac, 0x5c, 0x9e, 0xfa } };

// The event numbers that EventSink::Invoke tells apart.
constexpr DISPID ClosingId = 1;
constexpr DISPID RXId = 4;
constexpr DISPID TXId = 5;
constexpr DISPID ChatTextReceivedId = 10;

// Keeps every wait of the caller's thread inside 250 ms, with room for the scheduler.
constexpr auto ReplyBudget = std::chrono::milliseconds(200);
constexpr auto ReleaseWait = std::chrono::milliseconds(200);
// Starting EchoLink loads a whole program; start-up waits this long for its object.
constexpr auto StartWait = std::chrono::seconds(30);
// Right after EchoLink crashed, COM can hold the dead server's registration for some seconds
// and answer that the server is unavailable; creation tries again this often meanwhile, and
// stops trying early enough for its last try to end inside the start-up wait.
constexpr auto RetryPause = std::chrono::milliseconds(250);
constexpr auto RetryTime = StartWait - std::chrono::seconds(2);

// A BSTR carries its own length, so a null character inside the text does not cut it short. A null
// BSTR stands for an empty string.
std::wstring fromBstr(BSTR text)
{
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

// The object has gone with its server: every later call would fail the same way.
bool meansGone(HRESULT result)
{
    const HRESULT gone[]
        = { RPC_E_DISCONNECTED, RPC_E_SERVER_DIED, RPC_E_SERVER_DIED_DNE, CO_E_OBJNOTCONNECTED,
              HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), HRESULT_FROM_WIN32(RPC_S_CALL_FAILED) };
    return std::find(std::begin(gone), std::end(gone), result) != std::end(gone);
}

// COM reached no living server: a dead one's registration was left behind, or the server
// ended while it was starting. A later try can reach a new one.
bool meansNoServerYet(HRESULT result)
{
    return meansGone(result) || result == CO_E_SERVER_EXEC_FAILURE || result == CO_E_SERVER_STOPPING;
}

// IDispatch passes arguments in reverse order, so the first one is the last in the array: with two
// arguments it is rgvarg[1].
const VARIANT *firstArgument(const DISPPARAMS *params)
{
    return params && params->cArgs > 0 ? &params->rgvarg[params->cArgs - 1] : nullptr;
}

// Only the platform's true starts; any other value, or another type, ends. A server may pass
// the flag by reference.
bool startedArgument(const DISPPARAMS *params)
{
    const VARIANT *value = firstArgument(params);
    if (value && V_VT(value) == (VT_BYREF | VT_BOOL))
        return V_BOOLREF(value) && *V_BOOLREF(value) == VARIANT_TRUE;
    return value && V_VT(value) == VT_BOOL && V_BOOL(value) == VARIANT_TRUE;
}

// The conversion goes into a variant of its own, which leaves the event's arguments as they were.
// No argument, or one that cannot become text, gives nullopt, which differs from an empty text.
std::optional<std::wstring> textArgument(const DISPPARAMS *params)
{
    const VARIANT *value = firstArgument(params);
    VARIANT text;
    VariantInit(&text);
    if (!value || FAILED(VariantChangeType(&text, const_cast<VARIANT *>(value), 0, VT_BSTR)))
        return std::nullopt;
    std::wstring result = fromBstr(V_BSTR(&text));
    VariantClear(&text);
    return result;
}

// Null when the object gives no type information; MemberFinder then goes on to its next source.
ComPtr<ITypeInfo> typeInfoOf(IDispatch *object)
{
    ComPtr<ITypeInfo> info;
    if (FAILED(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info)))
        info.Reset();
    return info;
}

// A 64-bit program may find the library registered for 32-bit programs only, which is how a
// 32-bit EchoLink's installer registers it; then its path is read from the 32-bit view.
ComPtr<ITypeLib> registeredLibrary()
{
    ComPtr<ITypeLib> library;
    if (SUCCEEDED(LoadRegTypeLib(EchoLinkLibrary, 1, 8, LOCALE_NEUTRAL, &library)))
        return library;
    library.Reset();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, EchoLinkLibrary32, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key)
        != ERROR_SUCCESS)
        return library;
    wchar_t path[MAX_PATH] = {};
    DWORD size = sizeof(path);
    // Only a plain string value is accepted, and RegGetValueW makes sure it ends in a null. The
    // size is in bytes; a path that does not fit the buffer counts as a failed read.
    const LSTATUS read = RegGetValueW(key, nullptr, nullptr, RRF_RT_REG_SZ, nullptr, path, &size);
    RegCloseKey(key);
    // REGKIND_NONE loads the library without writing anything to the registry.
    if (read != ERROR_SUCCESS || FAILED(LoadTypeLibEx(path, REGKIND_NONE, &library)))
        library.Reset();
    return library;
}

ComPtr<ITypeInfo> registeredTypeInfo(REFIID iid)
{
    ComPtr<ITypeInfo> info;
    const ComPtr<ITypeLib> library = registeredLibrary();
    if (!library || FAILED(library->GetTypeInfoOfGuid(iid, &info)))
        info.Reset();
    return info;
}

// What a member is called and how the contract calls it.
struct MemberName {
    // Passed to findDispatchMember together with the name; byName does without it.
    unsigned position;
    const wchar_t *name;
    MemberUse use;
    WORD kind; // the call's kind when only the name can be looked up
};

const MemberName LocalStationMember { 25, L"LocalStation", MemberUse::Read, DISPATCH_PROPERTYGET };
const MemberName BusyFlagBMember { 31, L"BusyFlagB", MemberUse::Write, DISPATCH_PROPERTYPUT };
const MemberName SendChatTextMember { 34, L"SendChatText", MemberUse::Write, DISPATCH_METHOD };
const MemberName BusyFlagAMember { 36, L"BusyFlagA", MemberUse::Write, DISPATCH_PROPERTYPUT };
const MemberName CallsignMember { 1, L"Callsign", MemberUse::Read, DISPATCH_PROPERTYGET };

// The last resort: the object gives only the id, so the kind of call comes from the table above.
std::optional<DispatchMember> byName(IDispatch *object, const MemberName &member)
{
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR name = const_cast<LPOLESTR>(member.name);
    if (FAILED(object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id)))
        return std::nullopt;
    return DispatchMember { id, member.kind };
}

// The object's own type information, then the registered library's description of its
// interface, then the object's own name look-up: a server need not give type information.
class MemberFinder
{
public:
    // Neither argument is kept alive here: the caller holds the object, and iid is stored as a
    // reference, so it must outlive the finder.
    MemberFinder(IDispatch *object, REFIID iid)
        : m_object(object)
        , m_own(typeInfoOf(object))
        , m_iid(iid)
    {
    }

    std::optional<DispatchMember> find(const MemberName &member)
    {
        if (m_own) {
            if (auto found = findDispatchMember(m_own.Get(), member.position, member.name, member.use))
                return found;
        }
        // The registry is searched only when the object's own type information did not settle a
        // member, and only once per finder; a failed search is remembered too.
        if (!m_registeredTried) {
            m_registered = registeredTypeInfo(m_iid);
            m_registeredTried = true;
        }
        if (m_registered) {
            if (auto found = findDispatchMember(m_registered.Get(), member.position, member.name, member.use))
                return found;
        }
        return byName(m_object, member);
    }

private:
    IDispatch *m_object;
    ComPtr<ITypeInfo> m_own;
    const IID &m_iid;
    ComPtr<ITypeInfo> m_registered;
    bool m_registeredTried = false;
};

class Connection;
} // namespace

// What the caller's thread and the COM thread share. Both hold it through a shared_ptr, so it
// outlives the ComLink when the COM thread is still stuck in a call. Two locks keep apart the
// request queue with its end flags, and the listener, so that posting a request never waits for a
// listener's callback.
struct ComLink::Shared {
    using Task = std::function<void(Connection &)>;

    // The event resets itself when a wait takes it. Several posts may merge into one wake-up,
    // which loses nothing because serve empties the whole queue each time.
    explicit Shared(Listener &l)
        : listener(&l)
        , wake(CreateEventW(nullptr, FALSE, FALSE, nullptr))
    {
    }
    ~Shared() { CloseHandle(wake); }

    void post(Task task)
    {
        {
            std::lock_guard lock(mutex);
            tasks.push_back(std::move(task));
        }
        SetEvent(wake);
    }

    // Hands the task out with the lock already released, so a long call into EchoLink does not
    // hold up post() or stop().
    std::optional<Task> take()
    {
        std::lock_guard lock(mutex);
        if (tasks.empty())
            return std::nullopt;
        Task task = std::move(tasks.front());
        tasks.pop_front();
        return task;
    }

    // Requests already queued still run: serve looks at this flag only once the queue is empty.
    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        SetEvent(wake);
    }

    bool stopRequested()
    {
        std::lock_guard lock(mutex);
        return stopping;
    }

    void finish()
    {
        std::lock_guard lock(mutex);
        finished = true;
        finishedChanged.notify_all();
    }

    // Gives true at once if the thread finished before the wait began, and false when the limit
    // passes first.
    bool waitFinished(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex);
        return finishedChanged.wait_for(lock, limit, [this] { return finished; });
    }

    // The callback runs under listenerMutex, on the COM thread. It must therefore not destroy the
    // ComLink, whose destructor takes the same mutex through forgetListener.
    template <typename Call> void notify(Call call)
    {
        std::lock_guard lock(listenerMutex);
        if (listener)
            call(*listener);
    }

    // Waits for a callback that is still running; once this returns, no further one starts.
    void forgetListener()
    {
        std::lock_guard lock(listenerMutex);
        listener = nullptr;
    }

    std::mutex mutex;
    std::condition_variable finishedChanged;
    std::deque<Task> tasks;
    bool stopping = false;
    bool finished = false;

    std::mutex listenerMutex;
    Listener *listener;

    // The first call to find EchoLink's process gone tells the listener, unless EchoLink said
    // it was closing.
    void markGone()
    {
        // The exchange lets one caller through, however many calls fail afterwards.
        if (!gone.exchange(true) && !closing)
            notify([](Listener &l) { l.linkLost(); });
    }

    HANDLE wake; // set for each request and for the stop
    // Never cleared: once it is set, the public operations return without posting anything.
    std::atomic<bool> gone { false };
    // Set by EchoLink's closing event, so that the calls failing after it are not reported as a
    // lost link.
    std::atomic<bool> closing { false };
    // True while a requestCallsign task is queued or running, so that such requests cannot pile up
    // behind a slow EchoLink.
    std::atomic<bool> callsignOpen { false };

    // Written on the COM thread before create() returns, read-only afterwards.
    bool eventsSubscribed = false;
    bool hasSendChatText = false;
    bool hasBusyFlagA = false;
    bool hasBusyFlagB = false;
};

namespace
{
using Shared = ComLink::Shared;
using Listener = ComLink::Listener;

// EchoLink's events arrive here on the COM thread. Strict servers ask for the event
// interface's own id in Advise, others for IDispatch.
class EventSink final : public IDispatch
{
public:
    explicit EventSink(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        // An id that is refused must also leave a null pointer behind, as COM requires.
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch)
            && !IsEqualIID(iid, EchoLinkEvents)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IDispatch *>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&m_references); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because the object may no longer exist when it is returned.
        const ULONG left = InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **info) override
    {
        *info = nullptr;
        return DISP_E_BADINDEX;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override
    {
        return DISP_E_UNKNOWNNAME;
    }

    // Events we do not follow are accepted and ignored.
    HRESULT STDMETHODCALLTYPE Invoke(
        DISPID id, REFIID, LCID, WORD, DISPPARAMS *params, VARIANT *, EXCEPINFO *, UINT *) override
    {
        switch (id) {
        case ClosingId:
            // Set before the listener hears of it, so a call that fails from here on cannot add
            // linkLost.
            m_shared->closing = true;
            m_shared->notify([](Listener &listener) { listener.linkClosing(); });
            break;
        case RXId:
            m_shared->notify(
                [started = startedArgument(params)](Listener &listener) { listener.linkRX(started); });
            break;
        case TXId:
            m_shared->notify(
                [started = startedArgument(params)](Listener &listener) { listener.linkTX(started); });
            break;
        case ChatTextReceivedId:
            // An event whose argument cannot be turned into text is dropped.
            if (const auto text = textArgument(params))
                m_shared->notify([&text](Listener &listener) { listener.linkChatTextReceived(*text); });
            break;
        }
        return S_OK;
    }

private:
    // Private, so that only Release can destroy the sink and nobody can put one on the stack.
    ~EventSink() = default;

    // Starts at 1 for the creator; Attach in subscribe takes over that reference without adding
    // another.
    LONG m_references = 1;
    std::shared_ptr<Shared> m_shared;
};

// EchoLink's object and what its type information told us; used on the COM thread only.
class Connection
{
public:
    explicit Connection(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {
    }

    // Tries again while COM finds no living server, until the deadline.
    HRESULT open(SteadyClock::time_point deadline)
    {
        HRESULT result = create();
        while (meansNoServerYet(result) && SteadyClock::now() + RetryPause < deadline) {
            std::this_thread::sleep_for(RetryPause);
            result = create();
        }
        if (FAILED(result))
            return result;
        m_shared->eventsSubscribed = subscribe();

        MemberFinder members(m_app.Get(), EchoLinkAppInterface);
        m_localStation = members.find(LocalStationMember);
        m_sendChatText = members.find(SendChatTextMember);
        m_busyFlagA = members.find(BusyFlagAMember);
        m_busyFlagB = members.find(BusyFlagBMember);
        m_shared->hasSendChatText = m_sendChatText.has_value();
        m_shared->hasBusyFlagA = m_busyFlagA.has_value();
        m_shared->hasBusyFlagB = m_busyFlagB.has_value();
        return S_OK;
    }

    // Also runs after a failed open(), so each step copes with what was never set up. It must run
    // on the COM thread before CoUninitialize, as the pointers belong to that apartment.
    void close()
    {
        // The cookie is nonzero only after a successful Advise.
        if (m_cookie)
            m_events->Unadvise(m_cookie);
        // A server that kept the sink past Unadvise can no longer reach it.
        if (m_sink)
            CoDisconnectObject(m_sink.Get(), 0);
        m_events.Reset();
        m_sink.Reset();
        m_app.Reset();
    }

    // An answer after the deadline is dropped, and no call is started past it.
    std::optional<std::wstring> callsign(SteadyClock::time_point deadline)
    {
        if (!m_localStation || SteadyClock::now() >= deadline)
            return std::nullopt;
        // The station object is fetched anew for each request; only the id and kind of its
        // Callsign member are kept.
        const ComPtr<IDispatch> station = localStation();
        if (!station || SteadyClock::now() >= deadline)
            return std::nullopt;
        // Looked up on the first station that answers; a failed look-up is tried again next time.
        if (!m_callsign)
            m_callsign = MemberFinder(station.Get(), LocalStationInterface).find(CallsignMember);
        if (!m_callsign)
            return std::nullopt;
        VARIANT value;
        VariantInit(&value);
        std::optional<std::wstring> text;
        // The value is converted in place. If the call or the conversion fails, text stays
        // nullopt, and the variant is cleared either way.
        if (SUCCEEDED(invoke(station.Get(), *m_callsign, nullptr, &value))
            && SUCCEEDED(VariantChangeType(&value, &value, 0, VT_BSTR)))
            text = fromBstr(V_BSTR(&value));
        VariantClear(&value);
        if (SteadyClock::now() >= deadline)
            return std::nullopt;
        return text;
    }

    void sendChatText(const std::wstring &text)
    {
        VARIANT argument;
        V_VT(&argument) = VT_BSTR;
        // Takes the length from the string, so null characters inside it are sent too. The BSTR
        // stays ours: VariantClear frees it after the call has returned.
        V_BSTR(&argument) = SysAllocStringLen(text.data(), UINT(text.size()));
        send(m_sendChatText, argument);
        VariantClear(&argument);
    }

    void busyFlagA(bool value) { sendFlag(m_busyFlagA, value); }
    void busyFlagB(bool value) { sendFlag(m_busyFlagB, value); }

private:
    HRESULT create()
    {
        m_app.Reset();
        return CoCreateInstance(EchoLinkAppClass, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&m_app));
    }

    // Without the events the object still takes the operations, so a refusal is not fatal.
    bool subscribe()
    {
        ComPtr<IConnectionPointContainer> points;
        if (FAILED(m_app.As(&points)) || FAILED(points->FindConnectionPoint(EchoLinkEvents, &m_events)))
            return false;
        m_sink.Attach(new EventSink(m_shared));
        if (SUCCEEDED(m_events->Advise(m_sink.Get(), &m_cookie)))
            return true;
        // The sink itself is kept until close(), which cuts off any reference the server may still
        // hold.
        m_cookie = 0;
        return false;
    }

    ComPtr<IDispatch> localStation()
    {
        VARIANT value;
        VariantInit(&value);
        ComPtr<IDispatch> station;
        // Assigning to the ComPtr adds a reference, so VariantClear below gives back only the
        // variant's own. The pointer may be null even with this type, which callsign() checks for.
        if (SUCCEEDED(invoke(m_app.Get(), *m_localStation, nullptr, &value)) && V_VT(&value) == VT_DISPATCH)
            station = V_DISPATCH(&value);
        VariantClear(&value);
        return station;
    }

    void sendFlag(const std::optional<DispatchMember> &member, bool value)
    {
        VARIANT argument;
        V_VT(&argument) = VT_BOOL;
        // VARIANT_TRUE is -1, not 1, so the bool must not be assigned directly.
        V_BOOL(&argument) = value ? VARIANT_TRUE : VARIANT_FALSE;
        send(member, argument);
    }

    void send(const std::optional<DispatchMember> &member, VARIANT &argument)
    {
        // Nobody waits for the outcome; a failure shows only when invoke finds that EchoLink has
        // gone.
        if (member)
            invoke(m_app.Get(), *member, &argument, nullptr);
    }

    // Calls the member with the kind its type information gives; a put names its argument
    // as the property's value, as IDispatch requires.
    HRESULT invoke(IDispatch *object, const DispatchMember &member, VARIANT *argument, VARIANT *result)
    {
        DISPID putId = DISPID_PROPERTYPUT;
        // With the kinds in the table above, reading LocalStation passes no argument, SendChatText
        // one unnamed argument, and BusyFlagA one argument named DISPID_PROPERTYPUT.
        DISPPARAMS params { argument, nullptr, argument ? 1u : 0u, 0 };
        if (member.kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            params.rgdispidNamedArgs = &putId;
            params.cNamedArgs = 1;
        }
        EXCEPINFO error {};
        UINT badArgument = 0;
        // While this waits for EchoLink's answer, COM may deliver incoming calls on the same
        // thread, so EventSink::Invoke can run before it returns.
        const HRESULT outcome = object->Invoke(
            member.id, IID_NULL, LOCALE_USER_DEFAULT, member.kind, &params, result, &error, &badArgument);
        // A server that reports an exception leaves these strings to the caller to free. The
        // structure starts zeroed, and SysFreeString ignores null.
        SysFreeString(error.bstrSource);
        SysFreeString(error.bstrDescription);
        SysFreeString(error.bstrHelpFile);
        if (meansGone(outcome))
            m_shared->markGone();
        return outcome;
    }

    std::shared_ptr<Shared> m_shared;
    ComPtr<IDispatch> m_app;
    ComPtr<IConnectionPoint> m_events;
    ComPtr<EventSink> m_sink;
    DWORD m_cookie = 0;
    std::optional<DispatchMember> m_localStation;
    std::optional<DispatchMember> m_sendChatText;
    std::optional<DispatchMember> m_busyFlagA;
    std::optional<DispatchMember> m_busyFlagB;
    std::optional<DispatchMember> m_callsign;
};

// Runs the requests in order; between them, waits for the next request or for COM's own
// messages, which carry EchoLink's events.
void serve(Shared &shared, Connection &connection)
{
    for (;;) {
        // The queue is emptied before the stop flag is tested, so a busy flag or chat text posted
        // just before the end is still sent.
        while (const auto task = shared.take())
            (*task)(connection);
        if (shared.stopRequested())
            return;
        // A post made after the queue was emptied has left the event set, so this wait returns at
        // once. MWMO_INPUTAVAILABLE does the same for messages that were already seen but are
        // still in the queue.
        if (MsgWaitForMultipleObjectsEx(1, &shared.wake, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE)
            == WAIT_FAILED)
            return;
        MSG message;
        // Takes all waiting messages, since one wake-up may stand for several. Dispatching them is
        // what brings EchoLink's calls into this single-threaded apartment.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

void runLink(std::shared_ptr<Shared> shared, std::promise<bool> opened, SteadyClock::time_point retryUntil)
{
    const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    {
        Connection connection(shared);
        const bool open = SUCCEEDED(apartment) && SUCCEEDED(connection.open(retryUntil));
        opened.set_value(open);
        if (open)
            serve(*shared, connection);
        connection.close();
    }
    if (SUCCEEDED(apartment))
        CoUninitialize();
    shared->finish();
}
} // namespace

ComLink::ComLink(Listener &listener)
    : m_shared(std::make_shared<Shared>(listener))
{
}

std::unique_ptr<ComLink> ComLink::create(Listener &listener)
{
    std::unique_ptr<ComLink> link(new ComLink(listener));
    std::promise<bool> opened;
    std::future<bool> result = opened.get_future();
    link->m_thread = std::thread(runLink, link->m_shared, std::move(opened), SteadyClock::now() + RetryTime);
    if (result.wait_for(StartWait) != std::future_status::ready || !result.get())
        return nullptr;
    return link;
}

// The listener is cut off first, so it may be destroyed as soon as this returns, even if the
// thread runs on. A thread stuck in a call to EchoLink is detached after ReleaseWait rather than
// holding up the caller.
ComLink::~ComLink()
{
    m_shared->forgetListener();
    m_shared->stop();
    if (m_shared->waitFinished(ReleaseWait))
        m_thread.join();
    else
        m_thread.detach();
}

// The deadline covers queueing as well as the calls: a request that waits 150 ms behind others has
// 50 ms left for EchoLink. nullopt stands for a late answer, a failed one and a lost link alike.
std::optional<std::wstring> ComLink::Callsign()
{
    if (m_shared->gone)
        return std::nullopt;
    const auto deadline = SteadyClock::now() + ReplyBudget;
    // Shared with the task, because the task may set its answer after this function has timed out
    // and returned.
    auto reply = std::make_shared<std::promise<std::optional<std::wstring>>>();
    std::future<std::optional<std::wstring>> answer = reply->get_future();
    m_shared->post(
        [reply, deadline](Connection &connection) { reply->set_value(connection.callsign(deadline)); });
    if (answer.wait_until(deadline) != std::future_status::ready)
        return std::nullopt;
    return answer.get();
}

void ComLink::requestCallsign()
{
    // The flag is taken only while the link is up; if it was already taken, the open request
    // serves this caller too.
    if (m_shared->gone || m_shared->callsignOpen.exchange(true))
        return;
    const auto deadline = SteadyClock::now() + ReplyBudget;
    Shared *shared = m_shared.get(); // lives as long as the COM thread that runs the task
    m_shared->post([shared, deadline](Connection &connection) {
        const auto callsign = connection.callsign(deadline);
        // Cleared even without an answer, or no later request would be posted. Clearing it before
        // the callback lets the listener ask again from inside it.
        shared->callsignOpen = false;
        if (callsign)
            shared->notify([&callsign](Listener &listener) { listener.linkCallsignArrived(*callsign); });
    });
}

// True means queued, not delivered. The task takes its own copy of the text, as it runs after this
// returns.
bool ComLink::SendChatText(const std::wstring &text)
{
    if (m_shared->gone || !m_shared->hasSendChatText)
        return false;
    m_shared->post([text](Connection &connection) { connection.sendChatText(text); });
    return true;
}

bool ComLink::BusyFlagA(bool value)
{
    if (m_shared->gone || !m_shared->hasBusyFlagA)
        return false;
    // Goes through the same queue as chat texts, so EchoLink gets the operations in the order they
    // were called.
    m_shared->post([value](Connection &connection) { connection.busyFlagA(value); });
    return true;
}

bool ComLink::BusyFlagB(bool value)
{
    if (m_shared->gone || !m_shared->hasBusyFlagB)
        return false;
    m_shared->post([value](Connection &connection) { connection.busyFlagB(value); });
    return true;
}

bool ComLink::eventsSubscribed() const
{
    // Needs no lock: it was written before the promise was set, and create() hands out a link only
    // after reading that promise.
    return m_shared->eventsSubscribed;
}
