// SPDX-License-Identifier: GPL-3.0-or-later
// The COM link against our fake EchoLink, under Wine: the member look-up, creation, every event,
// every operation with its call kind, a strict server, one that refuses the subscription, a hung
// server and a dead one. The steps share one server and run in order; the crash comes last.
#include "platform/win/comlink.h"
#include "echolink.h"
#include "fakecontrol.h"
#include "lookupcases.h"
#include "platform/win/dispatchmember.h"

#include <olectl.h>
#include <windows.h>
#include <wrl/client.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

using Microsoft::WRL::ComPtr;
using namespace std::chrono_literals;
using Lines = std::vector<std::wstring>;

namespace
{
// Every wait of the caller's thread stays below this.
constexpr auto CallerLimit = 250ms;
// The hang is forty times CallerLimit, so a caller that waited for the server would miss its limit
// by a wide margin.
constexpr int HangMs = 10000;
// Japanese, German, a euro sign and a check mark do not fit together in one ANSI code page, so a
// conversion to narrow text on the way would change the string.
const std::wstring NonAscii = L"こんにちは 73 — Grüße, €5 ✓";

// The count runs on through all steps and is not reset; run() and the hang step compare it with an
// earlier reading to tell whether something failed in between.
int g_failedChecks = 0;

std::string utf8(const std::wstring &text)
{
    // The first call only measures. The length is passed instead of -1, so no terminator is
    // counted, and an empty text gives 0 bytes and an empty string.
    std::string result(
        size_t(WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(
        CP_UTF8, 0, text.data(), int(text.size()), result.data(), int(result.size()), nullptr, nullptr);
    return result;
}

void check(bool ok, const char *what, int line)
{
    // A failed check is printed and counted but does not leave the step, so a step must itself
    // test a pointer before it goes on to use it.
    if (ok)
        return;
    ++g_failedChecks;
    std::printf("    line %d: %s\n", line, what);
}
#define CHECK(condition) check((condition), #condition, __LINE__)

void printLines(const char *title, const Lines &lines)
{
    std::printf("    %s\n", title);
    for (const auto &text : lines)
        std::printf("      %s\n", utf8(text).c_str());
}

void checkLines(const Lines &actual, const Lines &expected, int line)
{
    if (actual == expected)
        return;
    ++g_failedChecks;
    std::printf("    line %d:\n", line);
    printLines("got", actual);
    printLines("expected", expected);
}
// The expected list holds commas that the preprocessor takes for argument separators; __VA_ARGS__
// puts them back, so that { L"a", L"b" } becomes Lines { L"a", L"b" }.
#define CHECK_LINES(actual, ...) checkLines((actual), Lines __VA_ARGS__, __LINE__)

class Stopwatch
{
public:
    std::chrono::milliseconds elapsed() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - m_start);
    }

private:
    // Timing starts when the object is made, so each Stopwatch is declared directly before the
    // call it measures. The steady clock does not jump when the system time is set.
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

std::wstring besideExecutable(const wchar_t *name)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // The + 1 keeps the backslash. With no backslash in the path, npos + 1 wraps to 0, the folder
    // is empty and the bare name is returned.
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

// Only text closed by a newline becomes a line: "a\nb\n" gives two lines, "a\nb" gives just "a",
// and an empty text gives none.
Lines split(const std::wstring &text)
{
    Lines lines;
    size_t start = 0;
    for (size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// What the link reports, in order; called on the link's COM thread.
class Recorder : public ComLink::Listener
{
public:
    void linkClosing() override { add(L"Closing"); }
    void linkRX(bool ecRX) override { add(ecRX ? L"RX true" : L"RX false"); }
    void linkTX(bool ecTX) override { add(ecTX ? L"TX true" : L"TX false"); }
    void linkChatTextReceived(const std::wstring &sText) override { add(L"Chat " + sText); }
    void linkCallsignArrived(const std::wstring &callsign) override { add(L"Callsign " + callsign); }
    void linkLost() override { add(L"Lost"); }

    // Takes what has arrived so far without waiting, and leaves the list empty for the next check.
    // It suits events the fake has already delivered; answers to requestCallsign need waitAndTake.
    Lines take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_lines, {});
    }
    Lines waitAndTake(size_t count)
    {
        std::unique_lock lock(m_mutex);
        // After 5 seconds the wait ends with whatever is there, so a missing event shows up as a
        // difference in the lines and not as a test that never ends.
        m_changed.wait_for(lock, 5s, [&] { return m_lines.size() >= count; });
        return std::exchange(m_lines, {});
    }

private:
    // Runs on the link's COM thread while the test's thread may be taking lines, hence the mutex;
    // the notification wakes a waitAndTake in progress.
    void add(const std::wstring &line)
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(line);
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Lines m_lines;
};

// Takes a VARIANT_BOOL and not a bool, so that a step can also send 1, which is neither
// VARIANT_TRUE (-1) nor VARIANT_FALSE (0).
VARIANT boolValue(VARIANT_BOOL value)
{
    VARIANT v;
    V_VT(&v) = VT_BOOL;
    V_BOOL(&v) = value;
    return v;
}

// The test's hold on the fake EchoLink, through its control object.
class FakeEchoLink
{
public:
    FakeEchoLink()
    {
        // A failure leaves m_control null, which present() reports. COM must already be
        // initialised on the thread, so this object is made inside a step and not as a global.
        CoCreateInstance(FakeControlClass, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&m_control));
    }
    bool present() const { return m_control != nullptr; }

    Lines takeLog()
    {
        VARIANT text = call(TakeLogId, {});
        const Lines lines = V_VT(&text) == VT_BSTR
            ? split(std::wstring(V_BSTR(&text), SysStringLen(V_BSTR(&text))))
            : Lines { L"(no log)" };
        // The lines are copies by now, so the string that came back from the fake can be freed
        // here; call() leaves its result to the caller.
        VariantClear(&text);
        return lines;
    }
    void setCallsign(const std::wstring &callsign) { call(SetCallsignId, { textValue(callsign) }); }
    void setAdviseMode(AdviseMode mode) { call(SetAdviseModeId, { intValue(mode) }); }
    void fire(DISPID event) { call(FireId, { intValue(event) }); }
    // The argument is handed over for good: call() clears it after the Invoke, so a text made for
    // one event must not be used again.
    void fire(DISPID event, VARIANT argument) { call(FireId, { intValue(event), argument }); }
    void fireByReference(DISPID event, bool flag)
    {
        call(FireByReferenceId, { intValue(event), boolValue(flag ? VARIANT_TRUE : VARIANT_FALSE) });
    }
    void showTypeInfo(FakeObject object, bool shown)
    {
        call(ShowTypeInfoId, { intValue(object), boolValue(shown ? VARIANT_TRUE : VARIANT_FALSE) });
    }
    void hang(int ms) { call(HangId, { intValue(ms) }); }
    void crash() { call(CrashId, {}); }
    // Gives -1 when no number comes back, so a control object that fails to answer cannot be
    // mistaken for a count of sinks.
    LONG sinkCount()
    {
        const VARIANT count = call(SinkCountId, {});
        return V_VT(&count) == VT_I4 ? V_I4(&count) : -1;
    }

private:
    // Owns the arguments it is given and clears them whether or not the call was made. Without a
    // control object the result stays VT_EMPTY, which takeLog and sinkCount turn into their own
    // failure values.
    VARIANT call(DISPID id, std::vector<VARIANT> arguments)
    {
        // For example, fire(5, true) arrives here as { 5, true } and is sent as { true, 5 }.
        std::reverse(arguments.begin(), arguments.end()); // IDispatch takes them last first
        // The parameters point into the vector without copying it, so it must not grow or shrink
        // until Invoke has returned.
        DISPPARAMS params { arguments.data(), nullptr, UINT(arguments.size()), 0 };
        VARIANT result;
        VariantInit(&result);
        if (m_control)
            m_control->Invoke(
                id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        for (auto &argument : arguments)
            VariantClear(&argument);
        return result;
    }

    ComPtr<IDispatch> m_control;
};

// Answers only IUnknown and IDispatch, as a careless sink would.
class DispatchOnlySink final : public IDispatch
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        // A request for the event interface's own id falls through to E_NOINTERFACE, and that is
        // the answer the strict server step needs to get this sink refused.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            *object = static_cast<IDispatch *>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constants because the sink lives on the stack of its step: a Release must not
    // delete it, and it has to outlive the Advise call.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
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
        DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override
    {
        return S_OK;
    }
};

ComPtr<ITypeInfo> typeInfo(const wchar_t *library, REFIID iid)
{
    ComPtr<ITypeLib> lib;
    ComPtr<ITypeInfo> info;
    // REGKIND_NONE loads the library without registering it, so looking at a test library leaves
    // the registry as it was. If loading or the search for the interface fails, the result is
    // null.
    if (SUCCEEDED(LoadTypeLibEx(besideExecutable(library).c_str(), REGKIND_NONE, &lib)))
        lib->GetTypeInfoOfGuid(iid, &info);
    return info;
}

// State shared by the steps, filled by the creation step. The recorder stands before the link so
// that it is destroyed after it, since the link reports to it from another thread.
struct Fixture {
    Recorder recorder;
    std::unique_ptr<ComLink> link;
    // Not owned: it points to a static object in the creation step, which lasts until the program
    // ends.
    FakeEchoLink *fake = nullptr;
};
Fixture g;

struct LookupCase {
    const char *name;
    const wchar_t *library;
    const IID *iid;
    // Counted from 1 over the interface's own members, without the seven of IDispatch.
    unsigned position;
    const wchar_t *member;
    MemberUse use;
    // An empty value means that the look-up must find nothing.
    std::optional<DispatchMember> expected;
};

void checkLookups(const std::vector<LookupCase> &cases)
{
    for (const auto &row : cases) {
        const ComPtr<ITypeInfo> info = typeInfo(row.library, *row.iid);
        const auto found
            = info ? findDispatchMember(info.Get(), row.position, row.member, row.use) : std::nullopt;
        // Both must be empty, or both must hold the same id and the same kind. The id alone would
        // not do, because a get and a put of one property share it.
        const bool same = found.has_value() == row.expected.has_value()
            && (!found || (found->id == row.expected->id && found->kind == row.expected->kind));
        if (!same)
            std::printf("    row \"%s\": got %s\n", row.name,
                found ? (std::to_string(found->id) + " kind " + std::to_string(found->kind)).c_str()
                      : "none");
        CHECK(same);
    }
}

void lookupFindsMembersAtTheirPositions()
{
    const wchar_t *tlb = L"echolink.tlb";
    // The ids follow the positions, as 0x60030000 plus the position less one: the 25th member has
    // 0x60030018, since 24 is 0x18, and the 36th has 0x60030023, since 35 is 0x23.
    checkLookups({
        { "LocalStation 25th, a get", tlb, &IID_IEchoLinkApp, 25, L"LocalStation", MemberUse::Read,
            DispatchMember { 0x60030018, DISPATCH_PROPERTYGET } },
        { "BusyFlagB 31st, a put", tlb, &IID_IEchoLinkApp, 31, L"BusyFlagB", MemberUse::Write,
            DispatchMember { 0x6003001e, DISPATCH_PROPERTYPUT } },
        { "SendChatText 34th, a method", tlb, &IID_IEchoLinkApp, 34, L"SendChatText", MemberUse::Write,
            DispatchMember { 0x60030021, DISPATCH_METHOD } },
        { "BusyFlagA 36th, a put", tlb, &IID_IEchoLinkApp, 36, L"BusyFlagA", MemberUse::Write,
            DispatchMember { 0x60030023, DISPATCH_PROPERTYPUT } },
        { "Callsign 1st of LocalStation, a get", tlb, &IID_ILocalStation, 1, L"Callsign", MemberUse::Read,
            DispatchMember { 0x60030000, DISPATCH_PROPERTYGET } },
    });

    // Our type library counts the seven IDispatch methods first, so the positions above were
    // found where they stand, not by name.
    const ComPtr<ITypeInfo> app = typeInfo(tlb, IID_IEchoLinkApp);
    FUNCDESC *desc = nullptr;
    // GetFuncDesc counts from 0, so the 25th member after the seven of IDispatch has index 7 + 25
    // - 1 = 31.
    CHECK(app && SUCCEEDED(app->GetFuncDesc(7 + 25 - 1, &desc)) && desc->memid == 0x60030018);
    // The description belongs to the type information and must be given back to it. It is set only
    // if the call on app was made, so app is not null here.
    if (desc)
        app->ReleaseFuncDesc(desc);
}

void lookupFallsBackToTheName()
{
    const wchar_t *tlb = L"lookupcases.tlb";
    // In these rows the position does not lead to a member with both the wanted name and the
    // wanted use. Flag has a get and a put under the one id 102, so the kind must decide between
    // them.
    checkLookups({
        { "moved one place on", tlb, &IID_IShifted, 3, L"Send", MemberUse::Write,
            DispatchMember { 103, DISPATCH_METHOD } },
        { "a get where a put is wanted", tlb, &IID_IShifted, 2, L"Flag", MemberUse::Write,
            DispatchMember { 102, DISPATCH_PROPERTYPUT } },
        { "a put where a get is wanted", tlb, &IID_IShifted, 3, L"Flag", MemberUse::Read,
            DispatchMember { 102, DISPATCH_PROPERTYGET } },
        { "name in another case", tlb, &IID_IShifted, 3, L"flag", MemberUse::Write,
            DispatchMember { 102, DISPATCH_PROPERTYPUT } },
        { "position past the end", tlb, &IID_IShifted, 40, L"Extra", MemberUse::Read,
            DispatchMember { 101, DISPATCH_METHOD } },
        { "no such name", tlb, &IID_IShifted, 1, L"Missing", MemberUse::Read, std::nullopt },
    });
}

void creationStartsEchoLinkAndSubscribes()
{
    // The link is created before the control object, so it is the link and not the test that has
    // to start the server. The "Advise" already in the log below shows that it subscribed then.
    g.link = ComLink::create(g.recorder);
    CHECK(g.link != nullptr);
    CHECK(g.link && g.link->eventsSubscribed());
    // Static, because the later steps reach it through g.fake after this function has returned.
    static FakeEchoLink fake;
    g.fake = &fake;
    CHECK(fake.present());
    CHECK_LINES(fake.takeLog(), { L"Advise" });
    CHECK(fake.sinkCount() == 1);
}

void eventsArriveByDispatchId()
{
    FakeEchoLink &fake = *g.fake;
    fake.fire(1);
    fake.fire(4, boolValue(VARIANT_TRUE));
    fake.fire(4, boolValue(VARIANT_FALSE));
    fake.fire(5, boolValue(VARIANT_TRUE));
    fake.fire(5, boolValue(VARIANT_FALSE));
    // Only a VT_BOOL holding VARIANT_TRUE counts as true here. A boolean 1 and the integers 1 and
    // -1 must each arrive as "TX false", which with the plain false before them makes four such
    // lines.
    fake.fire(5, boolValue(1));
    fake.fire(5, intValue(1));
    fake.fire(5, intValue(-1));
    // This event must leave no line: the expected list goes straight from the last "TX false" to
    // the chat texts.
    fake.fire(7, boolValue(VARIANT_TRUE));
    fake.fire(10, textValue(NonAscii));
    fake.fire(10, textValue(L""));
    // The fake calls each sink before its Fire returns, so everything has arrived.
    CHECK_LINES(g.recorder.take(),
        { L"Closing", L"RX true", L"RX false", L"TX true", L"TX false", L"TX false", L"TX false", L"TX false",
            L"Chat " + NonAscii, L"Chat " });
}

void flagsPassedByReferenceReadLikeValues()
{
    FakeEchoLink &fake = *g.fake;
    fake.fireByReference(4, true);
    fake.fireByReference(4, false);
    fake.fireByReference(5, true);
    fake.fireByReference(5, false);
    CHECK_LINES(g.recorder.take(), { L"RX true", L"RX false", L"TX true", L"TX false" });
}

// The type library's path as a 32-bit installer registers it; blanked, the library is not found.
const wchar_t LibraryKey[]
    = L"Software\\Classes\\TypeLib\\{4CF5B97B-A0F5-41F3-848C-6E25FAB62AD3}\\1.8\\0\\win32";

// Returns the path that stood there, so that the caller can put it back with a second call. It
// writes under HKEY_LOCAL_MACHINE and therefore needs the right to change that key.
std::wstring replaceLibraryPath(const std::wstring &path)
{
    HKEY key = nullptr;
    wchar_t old[MAX_PATH] = {};
    // One character is held back from the size. As the buffer starts zeroed, the text read is
    // terminated even if the registry value was stored without its own terminator.
    DWORD size = sizeof(old) - sizeof(wchar_t);
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, LibraryKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_32KEY, &key);
    CHECK(key != nullptr);
    RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE *>(old), &size);
    // The size is in bytes and includes the terminator, so an empty path is written as 2 bytes.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(path.c_str()),
        DWORD((path.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return old;
}

// The operations that each look a member up, and what the fake records for them.
void checkEveryMember(ComLink &link, FakeEchoLink &fake)
{
    CHECK(link.Callsign() == std::wstring(L"JA1ZZZ"));
    CHECK(link.SendChatText(NonAscii));
    CHECK(link.BusyFlagA(true));
    CHECK(link.BusyFlagB(false));
    // A send can return before the server has seen it. An answer to this second question comes
    // after the sends queued before it, so the log is complete when it is taken below.
    CHECK(link.Callsign() == std::wstring(L"JA1ZZZ"));
    CHECK_LINES(fake.takeLog(),
        { L"Advise", L"LocalStation get", L"Callsign get", L"SendChatText method " + NonAscii,
            L"BusyFlagA put true", L"BusyFlagB put false", L"LocalStation get", L"Callsign get" });
}

void stationWithoutTypeInformationIsDescribedByTheLibrary()
{
    FakeEchoLink &fake = *g.fake;
    fake.takeLog();
    fake.showTypeInfo(StationObject, false);
    Recorder recorder;
    auto link = ComLink::create(recorder);
    CHECK(link != nullptr);
    if (link)
        checkEveryMember(*link, fake);
    // The link goes before the log is emptied at the end, so that its "Unadvise" is thrown away
    // here and does not turn up in the next step's log.
    link.reset();
    fake.showTypeInfo(StationObject, true);
    fake.takeLog();
}

void withoutTypeInformationMembersAreFoundByName()
{
    FakeEchoLink &fake = *g.fake;
    fake.takeLog();
    fake.showTypeInfo(AppObject, false);
    fake.showTypeInfo(StationObject, false);
    // Both objects hide their type information and the library cannot be found either, which
    // leaves the link only the names. The path is blanked before the link is created.
    const std::wstring path = replaceLibraryPath(L"");
    Recorder recorder;
    auto link = ComLink::create(recorder);
    CHECK(link != nullptr);
    if (link)
        checkEveryMember(*link, fake);
    link.reset();
    // The registry outlives the test, so the path must be restored. Failed checks do not leave the
    // function, and the code above has no early return that would skip this.
    replaceLibraryPath(path);
    fake.showTypeInfo(AppObject, true);
    fake.showTypeInfo(StationObject, true);
    fake.takeLog();
}

void operationsUseTheKindTheirTypeInformationGives()
{
    ComLink &link = *g.link;
    FakeEchoLink &fake = *g.fake;
    fake.setCallsign(L"JA1ZZZ");
    CHECK(link.Callsign() == std::wstring(L"JA1ZZZ"));
    link.requestCallsign();
    // The answer comes later on the link's thread, so this waits for one line where the fired
    // events could be taken at once.
    CHECK_LINES(g.recorder.waitAndTake(1), { L"Callsign JA1ZZZ" });

    CHECK(link.SendChatText(L"CQ CQ de JA1ZZZ"));
    CHECK(link.SendChatText(NonAscii));
    CHECK(link.BusyFlagA(true));
    CHECK(link.BusyFlagB(true));
    CHECK(link.BusyFlagA(false));
    CHECK(link.BusyFlagB(false));
    fake.setCallsign(NonAscii);
    CHECK(link.Callsign() == NonAscii); // also waits for the sends before it
    // The log was last emptied in the creation step, and firing events adds nothing to it. The
    // first two pairs of gets belong to Callsign and requestCallsign, the last pair to the final
    // Callsign.
    CHECK_LINES(fake.takeLog(),
        { L"LocalStation get", L"Callsign get", L"LocalStation get", L"Callsign get",
            L"SendChatText method CQ CQ de JA1ZZZ", L"SendChatText method " + NonAscii, L"BusyFlagA put true",
            L"BusyFlagB put true", L"BusyFlagA put false", L"BusyFlagB put false", L"LocalStation get",
            L"Callsign get" });
    fake.setCallsign(L"JA1ZZZ");

    // The fake refuses a call of another kind: a put sent as a method fails.
    ComPtr<IDispatch> app;
    CoCreateInstance(CLSID_EchoLinkApp, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&app));
    VARIANT flag = boolValue(VARIANT_TRUE);
    DISPPARAMS asMethod { &flag, nullptr, 1, 0 };
    CHECK(app
        && app->Invoke(0x60030023, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &asMethod, nullptr,
               nullptr, nullptr)
            == DISP_E_MEMBERNOTFOUND);
    // 1610809379 is 0x60030023 in decimal, the id of BusyFlagA from the look-up step.
    CHECK_LINES(fake.takeLog(), { L"refused 1610809379 method" });
}

void strictServerGetsTheEventInterface()
{
    FakeEchoLink &fake = *g.fake;
    fake.setAdviseMode(AdviseAsksEventInterface);

    // The strict fake refuses a sink that does not answer for the event interface.
    ComPtr<IConnectionPointContainer> points;
    ComPtr<IConnectionPoint> point;
    CoCreateInstance(CLSID_EchoLinkApp, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&points));
    CHECK(points && SUCCEEDED(points->FindConnectionPoint(DIID_IEchoLinkAppEvents, &point)));
    DispatchOnlySink careless;
    DWORD cookie = 0;
    CHECK(point && point->Advise(&careless, &cookie) == CONNECT_E_CANNOTCONNECT);

    Recorder recorder;
    auto strict = ComLink::create(recorder);
    CHECK(strict != nullptr);
    fake.fire(5, boolValue(VARIANT_TRUE));
    // Both links are subscribed, so a single fire must reach both recorders. The shared one has to
    // be emptied here too, or its line would spoil a later step.
    CHECK_LINES(recorder.take(), { L"TX true" });
    CHECK_LINES(g.recorder.take(), { L"TX true" });
    strict.reset();
    // The three lines are the careless sink's refusal, the new link's subscription and its
    // release. The log is taken after the reset so that it holds the last of them.
    CHECK_LINES(fake.takeLog(), { L"Advise refused", L"Advise", L"Unadvise" });
    CHECK(fake.sinkCount() == 1);
    fake.setAdviseMode(AdviseAsksDispatch);
}

void refusedSubscriptionKeepsAWorkingObject()
{
    FakeEchoLink &fake = *g.fake;
    fake.takeLog();
    fake.setAdviseMode(AdviseRefusesAll);
    Recorder recorder;
    auto link = ComLink::create(recorder);
    // Set back before the checks and the early return, so that later steps find the server
    // accepting subscriptions whatever happens here.
    fake.setAdviseMode(AdviseAsksDispatch);
    CHECK(link != nullptr);
    if (!link)
        return;
    CHECK(!link->eventsSubscribed());
    CHECK(link->Callsign() == std::wstring(L"JA1ZZZ"));
    CHECK(link->SendChatText(L"CQ"));
    CHECK(link->BusyFlagA(true));
    CHECK(link->BusyFlagB(true));
    CHECK(link->Callsign() == std::wstring(L"JA1ZZZ"));
    CHECK_LINES(fake.takeLog(),
        { L"Advise refused", L"LocalStation get", L"Callsign get", L"SendChatText method CQ",
            L"BusyFlagA put true", L"BusyFlagB put true", L"LocalStation get", L"Callsign get" });
    fake.fire(5, boolValue(VARIANT_TRUE));
    CHECK_LINES(recorder.take(), {});
    CHECK_LINES(g.recorder.take(), { L"TX true" });
    link.reset();
    // Releasing a link that never subscribed must not take away the shared link's sink.
    CHECK(fake.sinkCount() == 1);
    fake.takeLog();
}

// Other lines may stand between the wanted ones: { a, x, b } holds { a, b } in order, but { b, a }
// does not. An empty wanted list gives true.
bool inOrder(const Lines &lines, const Lines &wanted)
{
    auto at = lines.begin();
    for (const auto &line : wanted) {
        at = std::find(at, lines.end(), line);
        if (at == lines.end())
            return false;
        // Stepping past the match means that a line wanted twice must also be logged twice.
        ++at;
    }
    return true;
}

void hungServerNeverHoldsTheCaller()
{
    ComLink &link = *g.link;
    FakeEchoLink &fake = *g.fake;
    Recorder otherRecorder;
    // A second link, made while the server still answers, so that its release can be timed during
    // the hang.
    auto other = ComLink::create(otherRecorder);
    CHECK(other != nullptr);
    fake.takeLog();

    fake.hang(HangMs); // the next call to EchoLink's object stalls the whole server
    Stopwatch request;
    link.requestCallsign(); // this one is the call that hangs
    CHECK(request.elapsed() < CallerLimit);

    Stopwatch ask;
    // The wait for an answer must end with no value, not with an older callsign.
    CHECK(!link.Callsign());
    CHECK(ask.elapsed() < CallerLimit);
    // Needs both a true result and a return within the limit. True cannot mean that the server has
    // carried the operation out, because it is stalled at this point.
    const auto madeAtOnce = [](auto call) {
        Stopwatch time;
        return call() && time.elapsed() < CallerLimit;
    };
    CHECK(madeAtOnce([&] { return link.SendChatText(L"sent while hung"); }));
    CHECK(madeAtOnce([&] { return link.BusyFlagA(true); }));
    CHECK(madeAtOnce([&] { return link.BusyFlagB(true); }));
    Stopwatch release;
    other.reset();
    CHECK(release.elapsed() < CallerLimit);

    // The control call queues behind the stalled one, so it returns when the hang is over.
    Stopwatch hung;
    Lines log = fake.takeLog();
    // If the six checks above passed, they used less than 6 x 250 = 1500 ms of the hang, so well
    // over half of the 10000 ms must still be left for this call.
    CHECK(hung.elapsed() > std::chrono::milliseconds(HangMs / 2));
    std::optional<std::wstring> callsign;
    // The link may still be working through its queue after the hang, so a single question can run
    // out of time. Asking up to 25 times allows about six seconds at 250 ms each.
    for (int attempt = 0; attempt < 25 && !callsign; ++attempt)
        callsign = link.Callsign();
    CHECK(callsign == std::wstring(L"JA1ZZZ"));
    const Lines later = fake.takeLog();
    // The first log was taken as soon as the server answered, possibly before the queued sends
    // reached it, so the two parts are joined before their order is judged.
    log.insert(log.end(), later.begin(), later.end());
    // The released link unsubscribes whenever its detached thread gets an answer.
    log.erase(std::remove(log.begin(), log.end(), L"Unadvise"), log.end());

    const int failedBefore = g_failedChecks;
    CHECK(!log.empty() && log.front() == L"LocalStation get");
    // The stalled request's answer came too late: it was dropped and Callsign never asked.
    const auto firstCallsign = std::find(log.begin(), log.end(), L"Callsign get");
    const auto lastSend = std::find(log.begin(), log.end(), L"BusyFlagB put true");
    // If the last send is missing, lastSend is the end of the log and this fails as well, since no
    // iterator lies beyond the end.
    CHECK(firstCallsign > lastSend);
    CHECK(inOrder(
        log, { L"SendChatText method sent while hung", L"BusyFlagA put true", L"BusyFlagB put true" }));
    CHECK(log.size() >= 2 && log[log.size() - 2] == L"LocalStation get" && log.back() == L"Callsign get");
    if (g_failedChecks != failedBefore)
        printLines("EchoLink's log", log);
    // The request that hung must not report a callsign late; its answer was dropped without a
    // line.
    CHECK_LINES(g.recorder.take(), {});
    Stopwatch unsubscribing;
    // The released link unsubscribes on its own thread, so the count is polled for up to 5 seconds
    // until only the shared link's sink is left.
    while (fake.sinkCount() != 1 && unsubscribing.elapsed() < 5s)
        Sleep(10);
    CHECK(fake.sinkCount() == 1);

    // Working again.
    link.requestCallsign();
    CHECK_LINES(g.recorder.waitAndTake(1), { L"Callsign JA1ZZZ" });
    fake.fire(5, boolValue(VARIANT_TRUE));
    CHECK_LINES(g.recorder.take(), { L"TX true" });
}

// The fake's process ends as a killed EchoLink's does, without Closing: the first call that
// finds it gone tells the listener, and only that one. The shared link heard Closing earlier
// (the events step), so for it the end is no loss.
void deadServerFailsAtOnceAndIsToldLost()
{
    Recorder recorder;
    auto fresh = ComLink::create(recorder);
    CHECK(fresh != nullptr);
    if (!fresh)
        return;
    g.fake->crash();
    Stopwatch ask;
    CHECK(!fresh->Callsign());
    CHECK(ask.elapsed() < 200ms); // an error from COM, not the end of the wait
    CHECK(!fresh->SendChatText(L"to nobody"));
    CHECK(!fresh->BusyFlagA(true));
    CHECK(!fresh->BusyFlagB(true));
    fresh->requestCallsign();
    CHECK(!fresh->Callsign());
    // Six calls met the dead server, yet the loss is reported once, and requestCallsign adds no
    // "Callsign" line.
    CHECK_LINES(recorder.take(), { L"Lost" });

    ComLink &link = *g.link;
    CHECK(!link.Callsign());
    link.requestCallsign();
    Stopwatch release;
    g.link.reset();
    fresh.reset();
    CHECK(release.elapsed() < CallerLimit);
    // Read after both links are gone, so that a report made during the release would be seen too.
    CHECK_LINES(g.recorder.take(), {});
    CHECK_LINES(recorder.take(), {});
}

int g_passed = 0;
int g_failed = 0;

void run(const char *name, void (*test)())
{
    const int before = g_failedChecks;
    Stopwatch time;
    test();
    // A step passes if it added no failed check; its result does not depend on failures in earlier
    // steps.
    const bool ok = g_failedChecks == before;
    (ok ? g_passed : g_failed)++;
    std::printf(
        "%s %s (%lld ms)\n", ok ? "PASS" : "FAIL", name, static_cast<long long>(time.elapsed().count()));
    // Flushed after every step, so that the results so far are not lost in a buffer if a later
    // step hangs or ends the process.
    std::fflush(stdout);
}
} // namespace

int main()
{
    // In the multithreaded apartment this thread needs no message loop, so it can block in the
    // steps' waits.
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
        return 2;
    run("lookup finds members at their positions", lookupFindsMembersAtTheirPositions);
    run("lookup falls back to the name", lookupFallsBackToTheName);
    run("creation starts EchoLink and subscribes", creationStartsEchoLinkAndSubscribes);
    // The later steps use g.link and g.fake without testing them, so nothing more can run if
    // either is missing.
    if (!g.link || !g.fake->present()) {
        std::printf("%d passed, %d failed\n", g_passed, g_failed);
        return 1;
    }
    run("events arrive by dispatch id", eventsArriveByDispatchId);
    // Must come before the steps that expect JA1ZZZ, because this one sets that callsign and puts
    // it back at its end.
    run("operations use the kind their type information gives",
        operationsUseTheKindTheirTypeInformationGives);
    run("flags passed by reference read like values", flagsPassedByReferenceReadLikeValues);
    run("a station without type information is described by the library",
        stationWithoutTypeInformationIsDescribedByTheLibrary);
    run("without type information members are found by name", withoutTypeInformationMembersAreFoundByName);
    run("a strict server gets the event interface", strictServerGetsTheEventInterface);
    run("a refused subscription keeps a working object", refusedSubscriptionKeepsAWorkingObject);
    run("a hung server never holds the caller", hungServerNeverHoldsTheCaller);
    run("a dead server fails at once and is told lost",
        deadServerFailsAtOnceAndIsToldLost); // last: the crash leaves Wine's session spoiled
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
