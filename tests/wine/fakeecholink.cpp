// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for EchoLink: a local COM server with one application object, described by our own
// type library. It accepts a call only with the kind its type information gives and writes down
// what it was asked. Tests drive it through its control object: raise events, read the record,
// make it hang or crash, refuse every subscription, or have an object give no type information,
// as a server may. Started with /RegServer it registers itself and ends, as a COM server does for
// its installer: the type library through RegisterTypeLib, the classes through the registry.
#include "echolink.h"
#include "fakecontrol.h"

#include <olectl.h>
#include <shellapi.h>
#include <windows.h>
#include <wrl/client.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace
{
// Lines wait here until a TakeLogId call joins them and empties the list, so a test reads each
// line once.
std::vector<std::wstring> g_log;
std::wstring g_callsign = L"JA1ZZZ";
AdviseMode g_adviseMode = AdviseAsksDispatch;
DWORD g_hangMs = 0; // the next call to the application or the station waits this long first
// The kind of the dispatch call being served, for the record.
std::wstring g_callKind = L"vtable";

// A window that shows the call sign and what callers did, once a test asks for it; it is
// only there to be seen, in screenshots.
HWND g_window = nullptr;
HWND g_windowText = nullptr; // the window is its own text
// Kept apart from g_log because taking the log must not blank the window. It also holds chat lines
// that never enter the log.
std::vector<std::wstring> g_shownLines;

// Builds the whole text anew from the call sign and the lines, so callers just change the state
// and then call this. Until showWindow has set the handle it does nothing.
void refreshWindow()
{
    if (!g_windowText)
        return;
    std::wstring text = L"Station: " + g_callsign + L"\r\n\r\n";
    const size_t first = g_shownLines.size() > 14 ? g_shownLines.size() - 14 : 0;
    for (size_t i = first; i < g_shownLines.size(); ++i)
        text += g_shownLines[i] + L"\r\n";
    SetWindowTextW(g_windowText, text.c_str());
}

// A second call leaves the existing window as it is. If creation fails, g_window stays null and
// the next call tries again.
void showWindow()
{
    if (g_window)
        return;
    // The system's EDIT class serves as a top-level window, so no window class or procedure has to
    // be registered. The message loop in main keeps it painted.
    g_window = CreateWindowExW(0, L"EDIT", L"EchoLink (fake)",
        WS_OVERLAPPEDWINDOW | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 850, 230, 400, 330, nullptr, nullptr,
        GetModuleHandleW(nullptr), nullptr);
    g_windowText = g_window;
    // Brings in the lines recorded before the window was opened.
    refreshWindow();
}

// Adds the line to both lists, so that it reaches the next TakeLogId call and the window.
void record(const std::wstring &line)
{
    g_log.push_back(line);
    g_shownLines.push_back(line);
    refreshWindow();
}

// VARIANT_TRUE is -1, so a caller that wrongly passes 1 is recorded as "1" and not as "true". A
// test can tell the two apart.
std::wstring flagText(VARIANT_BOOL value)
{
    return value == VARIANT_TRUE ? L"true" : value == VARIANT_FALSE ? L"false" : std::to_wstring(value);
}

// The match is exact. Combined flags, such as method and get together (1 | 2 = 3), come out as
// "other".
const wchar_t *kindName(WORD kind)
{
    switch (kind) {
    case DISPATCH_METHOD:
        return L"method";
    case DISPATCH_PROPERTYGET:
        return L"get";
    case DISPATCH_PROPERTYPUT:
        return L"put";
    default:
        return L"other";
    }
}

// The object lives as long as the server: references are counted for form only.
template <typename... Interfaces> class Static : public Interfaces...
{
public:
    // The fixed results are never zero and nothing here deletes an object. The instances are
    // globals, a member of one, or locals of main, so QueryInterface can hand them out without
    // AddRef.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

// IDispatch from the type information of a dual interface. The call's kind must be the one
// the member has, and a put must name its argument DISPID_PROPERTYPUT.
template <typename Interface> class Automation : public Static<Interface>
{
public:
    // Must run before a call can reach the object: name lookup, Invoke and accepts use both type
    // infos without testing for null. main therefore calls it before it registers the classes.
    void describe(ITypeLib *library, REFIID iid)
    {
        library->GetTypeInfoOfGuid(iid, &m_dispatchInfo);
        HREFTYPE vtable = 0;
        // For a dual interface the library first gives the dispatch view. Index -1 leads from it
        // to the vtable view, which Invoke needs to call through the C++ interface pointer.
        m_dispatchInfo->GetRefTypeOfImplType(-1, &vtable);
        m_dispatchInfo->GetRefTypeInfo(vtable, &m_interfaceInfo);
    }

    // Changes only what callers are told. Name lookup and Invoke go on using the type information
    // inside, so a hidden object still works by dispatch id.
    void showTypeInfo(bool shown) { m_typeInfoShown = shown; }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        *count = m_typeInfoShown ? 1 : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo **info) override
    {
        *info = nullptr;
        if (index != 0 || !m_typeInfoShown)
            return DISP_E_BADINDEX;
        // CopyTo adds a reference for the caller, who must release it.
        return m_dispatchInfo.CopyTo(info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID, DISPID *ids) override
    {
        return DispGetIDsOfNames(m_dispatchInfo.Get(), names, count, ids);
    }
    // A pending hang is served first, and its time is set to zero before the sleep, so that one
    // call stalls and the next does not. Then the call is checked, and only an accepted one
    // reaches the member through the type information.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD kind, DISPPARAMS *params, VARIANT *result,
        EXCEPINFO *error, UINT *badArgument) override
    {
        // Sleeping inside the call stops the whole apartment, as a busy EchoLink would.
        if (g_hangMs)
            Sleep(std::exchange(g_hangMs, 0));
        // A refused call never runs the member, yet leaves a line such as "refused 5 get", so a
        // test sees the wrong kind as well as the failure.
        if (!accepts(id, kind, params)) {
            record(L"refused " + std::to_wstring(id) + L" " + kindName(kind));
            return DISP_E_MEMBERNOTFOUND;
        }
        // The members read this when they write their record line. It goes back to "vtable"
        // afterwards, so a call that enters a member directly, not through Invoke, is recorded as
        // such.
        g_callKind = kindName(kind);
        const HRESULT outcome = m_interfaceInfo->Invoke(
            static_cast<Interface *>(this), id, kind, params, result, error, badArgument);
        g_callKind = L"vtable";
        return outcome;
    }

private:
    // Tells whether the type information has a function with this id and exactly this kind.
    bool accepts(DISPID id, WORD kind, const DISPPARAMS *params)
    {
        const bool put = kind == DISPATCH_PROPERTYPUT;
        // Works both ways: a put without the named argument is refused, and so is a get or a
        // method that carries it. The count is tested first, so the array of names is not read
        // when it is empty.
        if (put != (params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT))
            return false;
        TYPEATTR *attr = nullptr;
        m_dispatchInfo->GetTypeAttr(&attr);
        // Copied out because attr is no longer valid after its release.
        const UINT count = attr->cFuncs;
        m_dispatchInfo->ReleaseTypeAttr(attr);
        bool found = false;
        for (UINT index = 0; index < count && !found; ++index) {
            FUNCDESC *desc = nullptr;
            m_dispatchInfo->GetFuncDesc(index, &desc);
            // A property that can be read and written has two entries with the same id, so a match
            // on the id alone does not end the search. INVOKEKIND and the DISPATCH_ flags share
            // their values, which makes the direct comparison work. Combined flags equal no entry
            // and are refused.
            found = desc->memid == id && desc->invkind == kind;
            m_dispatchInfo->ReleaseFuncDesc(desc);
        }
        return found;
    }

    // The dispatch view: given to callers and searched by accepts and the name lookup.
    ComPtr<ITypeInfo> m_dispatchInfo;
    // The vtable view, used just to carry out accepted calls.
    ComPtr<ITypeInfo> m_interfaceInfo;
    bool m_typeInfoShown = true;
};

// The object that App hands out as LocalStation. Its call sign comes from g_callsign, so
// SetCallsignId takes effect with the next read.
class LocalStation final : public Automation<ILocalStation>
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)
            || IsEqualIID(iid, IID_ILocalStation)) {
            *object = static_cast<ILocalStation *>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE get_Callsign(BSTR *callsign) override
    {
        // The line is "Callsign get" through Invoke and "Callsign vtable" for a direct call.
        record(L"Callsign " + g_callKind);
        *callsign = SysAllocStringLen(g_callsign.data(), UINT(g_callsign.size()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Member02(BSTR *value) override
    {
        *value = nullptr;
        return E_NOTIMPL;
    }
};

LocalStation g_station;

// The connection point for the application's events. Advise stores a sink under a cookie, Unadvise
// removes it, and the control object raises events through fire.
class EventPoint final : public Static<IConnectionPoint>
{
public:
    // The container is kept as a plain pointer without a reference. App owns this object as a
    // member, so the two end together.
    explicit EventPoint(IConnectionPointContainer *container)
        : m_container(container)
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPoint)) {
            *object = static_cast<IConnectionPoint *>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID *iid) override
    {
        *iid = DIID_IEchoLinkAppEvents;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer **container) override
    {
        *container = m_container;
        return S_OK;
    }
    // The cookie is 0 on every failure. Both kinds of refusal leave the same line in the record
    // but return different codes.
    HRESULT STDMETHODCALLTYPE Advise(IUnknown *sink, DWORD *cookie) override
    {
        *cookie = 0;
        if (g_adviseMode == AdviseRefusesAll) {
            record(L"Advise refused");
            return CONNECT_E_ADVISELIMIT;
        }
        // In the strict mode a sink that answers only to IDispatch is turned away, even though it
        // could take the events.
        const IID &iid = g_adviseMode == AdviseAsksEventInterface ? DIID_IEchoLinkAppEvents : IID_IDispatch;
        ComPtr<IDispatch> target;
        // The event interface is a dispinterface and has the layout of IDispatch, so one pointer
        // type holds either answer. QueryInterface has already added the reference that target
        // then owns.
        if (FAILED(sink->QueryInterface(iid, reinterpret_cast<void **>(target.GetAddressOf())))) {
            record(L"Advise refused");
            return CONNECT_E_CANNOTCONNECT;
        }
        *cookie = ++m_lastCookie;
        // The cookie is raised before use: the first sink gets 1, so 0 can mean no connection. A
        // cookie is not given out again after Unadvise.
        m_sinks[*cookie] = target;
        record(L"Advise");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override
    {
        // Erasing the entry also releases the sink. An unknown or already removed cookie fails and
        // leaves no line in the record.
        if (m_sinks.erase(cookie) == 0)
            return CONNECT_E_NOCONNECTION;
        record(L"Unadvise");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections **connections) override
    {
        *connections = nullptr;
        return E_NOTIMPL;
    }

    // Calls the sinks in the order of their cookies. A null argument means an event without
    // arguments. One failing sink does not keep the event from the others; the last failure is
    // returned, and S_OK if there are no sinks. The argument still belongs to the caller.
    HRESULT fire(DISPID id, VARIANT *argument)
    {
        DISPPARAMS params { argument, nullptr, argument ? 1u : 0u, 0 };
        HRESULT outcome = S_OK;
        // The copy holds its own references, so a sink removed during the loop stays alive and
        // still gets this event.
        const auto sinks = m_sinks; // a sink may unadvise while it is called
        for (const auto &[cookie, sink] : sinks) {
            const HRESULT delivered = sink->Invoke(
                id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
            if (FAILED(delivered))
                outcome = delivered;
        }
        return outcome;
    }

    size_t sinkCount() const { return m_sinks.size(); }

private:
    IConnectionPointContainer *m_container;
    std::map<DWORD, ComPtr<IDispatch>> m_sinks;
    DWORD m_lastCookie = 0;
};

// Pasting keeps the leading zero: PLACEHOLDER(01) defines Member01.
#define PLACEHOLDER(n)                                                                                       \
    HRESULT STDMETHODCALLTYPE Member##n() override                                                           \
    {                                                                                                        \
        return E_NOTIMPL;                                                                                    \
    }

// The one application object. Members called through Invoke pass the checks in Automation first;
// the events go through m_events, which callers reach by way of IConnectionPointContainer.
class App final : public Automation<IEchoLinkApp>, public IConnectionPointContainer
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        // Both bases derive from IUnknown, and COM tells objects apart by their IUnknown pointer.
        // That request must therefore always give the same base, here IEchoLinkApp.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)
            || IsEqualIID(iid, IID_IEchoLinkApp))
            *object = static_cast<IEchoLinkApp *>(this);
        else if (IsEqualIID(iid, IID_IConnectionPointContainer))
            *object = static_cast<IConnectionPointContainer *>(this);
        else
            *object = nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    // The versions in Static cover only the IEchoLinkApp base. IConnectionPointContainer brings
    // its own IUnknown, and without these two App would stay abstract.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints **points) override
    {
        *points = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint **point) override
    {
        // The event interface is the one source of events; a request for another gets a null
        // pointer and an error.
        if (!IsEqualIID(iid, DIID_IEchoLinkAppEvents)) {
            *point = nullptr;
            return CONNECT_E_NOCONNECTION;
        }
        *point = &m_events;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_LocalStation(ILocalStation **station) override
    {
        record(L"LocalStation " + g_callKind);
        *station = &g_station;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_BusyFlagB(VARIANT_BOOL value) override
    {
        record(L"BusyFlagB " + g_callKind + L" " + flagText(value));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SendChatText(BSTR text) override
    {
        // The length comes from the BSTR itself, so text after an embedded zero is recorded too.
        record(L"SendChatText " + g_callKind + L" " + std::wstring(text, SysStringLen(text)));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_BusyFlagA(VARIANT_BOOL value) override
    {
        record(L"BusyFlagA " + g_callKind + L" " + flagText(value));
        return S_OK;
    }

    // These members answer E_NOTIMPL and, unlike the four above, write no line of their own.
    PLACEHOLDER(01)
    PLACEHOLDER(02)
    PLACEHOLDER(03)
    PLACEHOLDER(04)
    PLACEHOLDER(05)
    PLACEHOLDER(06)
    PLACEHOLDER(07)
    PLACEHOLDER(08)
    PLACEHOLDER(09)
    PLACEHOLDER(10)
    PLACEHOLDER(11)
    PLACEHOLDER(12)
    PLACEHOLDER(13)
    PLACEHOLDER(14)
    PLACEHOLDER(15)
    PLACEHOLDER(16)
    PLACEHOLDER(17)
    PLACEHOLDER(18)
    PLACEHOLDER(19)
    PLACEHOLDER(20)
    PLACEHOLDER(21)
    PLACEHOLDER(22)
    PLACEHOLDER(23)
    PLACEHOLDER(24)
    PLACEHOLDER(26)
    PLACEHOLDER(27)
    PLACEHOLDER(28)
    PLACEHOLDER(29)
    PLACEHOLDER(30)
    PLACEHOLDER(32)
    PLACEHOLDER(33)
    PLACEHOLDER(35)

    EventPoint &events() { return m_events; }

private:
    // Passing this during construction is fine because EventPoint just stores the pointer.
    EventPoint m_events { this };
};

App g_app;

// Declared early because Control::Invoke uses it ahead of its definition.
void keepAlive();

// Dispatch arguments arrive last first. Of two arguments, position 0 is rgvarg[1] and position 1
// is rgvarg[0]. The position must be below cArgs, since the index is unsigned and would wrap.
const VARIANT &argument(const DISPPARAMS *params, UINT position)
{
    return params->rgvarg[params->cArgs - 1 - position];
}

// Offers neither type information nor names, so callers must use the numbers in FakeControlId.
class Control final : public Static<IDispatch>
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            *object = static_cast<IDispatch *>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return DISP_E_BADINDEX; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override
    {
        return DISP_E_UNKNOWNNAME;
    }

    HRESULT STDMETHODCALLTYPE Invoke(
        DISPID id, REFIID, LCID, WORD, DISPPARAMS *params, VARIANT *result, EXCEPINFO *, UINT *) override
    {
        // Comes before the switch, so even a call with an unknown id restarts the countdown. Calls
        // to the application or the station do not.
        keepAlive();
        switch (id) {
        case TakeLogId: {
            std::wstring text;
            // Each line ends in a line feed, and an empty log gives an empty string. The caller
            // owns the returned text.
            for (const auto &line : g_log)
                text += line + L"\n";
            g_log.clear();
            V_VT(result) = VT_BSTR;
            V_BSTR(result) = SysAllocStringLen(text.data(), UINT(text.size()));
            return S_OK;
        }
        case SetCallsignId: {
            const BSTR text = V_BSTR(&argument(params, 0));
            g_callsign.assign(text, SysStringLen(text));
            refreshWindow();
            return S_OK;
        }
        case SetAdviseModeId:
            g_adviseMode = AdviseMode(V_I4(&argument(params, 0)));
            return S_OK;
        case FireId:
            // With more than one argument, rgvarg[0] is the event's own, being the last one
            // passed. Text is shown in the window but kept out of g_log, which holds what callers
            // did.
            if (params->cArgs > 1 && V_VT(&params->rgvarg[0]) == VT_BSTR) {
                g_shownLines.push_back(L"Chat from EchoLink: " + std::wstring(V_BSTR(&params->rgvarg[0])));
                refreshWindow();
            }
            // The argument goes to the sinks as it came, whatever its type. A sink's failure
            // becomes the result of this call.
            return g_app.events().fire(
                V_I4(&argument(params, 0)), params->cArgs > 1 ? &params->rgvarg[0] : nullptr);
        case HangId:
            // Only sets the time; the control call itself returns at once.
            g_hangMs = DWORD(V_I4(&argument(params, 0)));
            return S_OK;
        case CrashId:
            // The process ends inside this call, so the caller gets a COM error in place of a
            // result, and the revoking at the end of main is skipped.
            TerminateProcess(GetCurrentProcess(), 3);
            return S_OK;
        case ShowTypeInfoId: {
            const bool shown = V_BOOL(&argument(params, 1)) != VARIANT_FALSE;
            // Any number other than StationObject means the application.
            if (V_I4(&argument(params, 0)) == StationObject)
                g_station.showTypeInfo(shown);
            else
                g_app.showTypeInfo(shown);
            return S_OK;
        }
        case FireByReferenceId: {
            // The sinks get a pointer to this local flag. It stays valid because fire returns only
            // after the last sink has been called. A value that a sink writes back is not passed
            // on to the control's caller.
            VARIANT_BOOL flag = V_BOOL(&argument(params, 1));
            VARIANT byReference;
            V_VT(&byReference) = VT_BYREF | VT_BOOL;
            V_BOOLREF(&byReference) = &flag;
            return g_app.events().fire(V_I4(&argument(params, 0)), &byReference);
        }
        case ShowWindowId:
            showWindow();
            return S_OK;
        case SinkCountId:
            V_VT(result) = VT_I4;
            V_I4(result) = LONG(g_app.events().sinkCount());
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
};

Control g_control;

// The server ends by itself three minutes after the last control call, so that a test stopped
// on its timeout leaves nothing running.
UINT_PTR g_lifeTimer = 0;
// The first call passes 0 and gets a new timer's id; later calls pass that id, which restarts the
// same timer. The timer belongs to the calling thread, so this must run on the thread with the
// message loop, as control calls do in this apartment.
void keepAlive()
{
    g_lifeTimer = SetTimer(nullptr, g_lifeTimer, 180000, nullptr);
}

// Hands out an existing object instead of making one. It holds no reference, so the object must
// outlive it.
class Factory final : public Static<IClassFactory>
{
public:
    explicit Factory(IUnknown *object)
        : m_object(object)
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory *>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Every caller gets the one application, as with a running EchoLink.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID iid, void **object) override
    {
        *object = nullptr;
        // Fails with E_NOINTERFACE if the object lacks the requested interface. Aggregation is
        // refused because the shared object cannot take an outer one.
        return outer ? CLASS_E_NOAGGREGATION : m_object->QueryInterface(iid, object);
    }
    // Locks have no effect: the life timer decides when the server ends, not its clients.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    IUnknown *m_object;
};

std::wstring executablePath()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, length);
}

std::wstring besideExecutable(const wchar_t *name)
{
    const std::wstring path = executablePath();
    // Keeps the last backslash: for C:\fake\a.exe it is at 7, so 8 characters stay. Without a
    // backslash, npos + 1 is 0 and the name is returned alone.
    return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

// Creates the key with any missing parents, then writes its unnamed value. The process needs the
// right to write under HKEY_LOCAL_MACHINE.
bool setDefaultValue(const std::wstring &keyName, const std::wstring &value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(
            HKEY_LOCAL_MACHINE, keyName.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the ending zero: 10 characters take (10 + 1) * 2 = 22
    // bytes.
    const LSTATUS written = RegSetValueExW(key, nullptr, 0, REG_SZ,
        reinterpret_cast<const BYTE *>(value.c_str()), DWORD((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return written == ERROR_SUCCESS;
}

std::wstring classKey(REFCLSID id)
{
    // A GUID in braces takes 38 characters and a zero, so 40 is enough.
    wchar_t text[40];
    StringFromGUID2(id, text, 40);
    return std::wstring(L"Software\\Classes\\CLSID\\") + text + L"\\LocalServer32";
}

// What a server's self-registration does, in the registry view of its own process: the type
// library, with the interfaces it describes, and the classes this program serves.
int registerServer()
{
    ComPtr<ITypeLib> library;
    std::wstring path = besideExecutable(L"echolink.tlb");
    // REGKIND_NONE loads the library without registering it, which leaves that to the explicit
    // call after it.
    if (FAILED(LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library))
        || FAILED(RegisterTypeLib(library.Get(), path.data(), nullptr)))
        return 4;
    // LocalServer32 holds a command line, so a path with spaces needs the quotes.
    const std::wstring server = L"\"" + executablePath() + L"\"";
    // If the first key fails, the second is not tried. Nothing already written is taken back.
    return setDefaultValue(classKey(CLSID_EchoLinkApp), server)
            && setDefaultValue(classKey(FakeControlClass), server)
        ? 0
        : 5;
}

// Looks at the first argument only, in any letter case. The switch COM adds when it starts a
// server is a different one and leads on to normal serving.
bool askedToRegister()
{
    int count = 0;
    LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &count);
    const bool asked
        = count > 1 && (lstrcmpiW(argv[1], L"/RegServer") == 0 || lstrcmpiW(argv[1], L"-RegServer") == 0);
    // The strings lie in the same block as the array, so the comparison has to come first.
    LocalFree(argv);
    return asked;
}
} // namespace

int main()
{
    if (askedToRegister()) {
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
            return 1;
        const int outcome = registerServer();
        CoUninitialize();
        return outcome;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    ComPtr<ITypeLib> library;
    // Loaded from beside the program without registering, so serving does not change the registry.
    if (FAILED(LoadTypeLibEx(besideExecutable(L"echolink.tlb").c_str(), REGKIND_NONE, &library)))
        return 2;
    g_app.describe(library.Get(), IID_IEchoLinkApp);
    g_station.describe(library.Get(), IID_ILocalStation);

    // The factories are locals, which works because the classes are revoked before main returns.
    // The cast picks one of App's two IUnknown bases; without it the conversion would be
    // ambiguous.
    Factory appFactory(static_cast<IEchoLinkApp *>(&g_app));
    Factory controlFactory(&g_control);
    DWORD appCookie = 0;
    DWORD controlCookie = 0;
    // REGCLS_MULTIPLEUSE lets this one process serve all clients. They have to share it, because
    // the control object acts on the same globals that the application uses.
    if (FAILED(CoRegisterClassObject(
            CLSID_EchoLinkApp, &appFactory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &appCookie))
        || FAILED(CoRegisterClassObject(
            FakeControlClass, &controlFactory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &controlCookie)))
        return 3;

    // Starts the countdown even if no control call ever comes.
    keepAlive();
    MSG message;
    // COM delivers calls to this apartment through the thread's messages, so this loop is what
    // serves them. It ends on WM_QUIT (0) and on an error (-1).
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The life timer has no window. A timer of the edit window carries a handle and must not
        // end the server.
        if (message.message == WM_TIMER && !message.hwnd)
            break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Revoked while the factories still exist and COM is still running, so no new client can reach
    // them afterwards.
    CoRevokeClassObject(controlCookie);
    CoRevokeClassObject(appCookie);
    CoUninitialize();
    return 0;
}
