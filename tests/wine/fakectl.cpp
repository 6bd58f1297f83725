// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the fake EchoLink from a shell, through its control object; the first call starts the
// fake. Texts are UTF-8 on the way out. Commands:
//   log                      what callers did since the last call, one line each
//   sinks                    the number of connected event sinks
//   callsign TEXT            the call sign LocalStation gives from now on
//   typeinfo app|station on|off
//   advise dispatch|strict|refuse   what Advise does with the next sinks (see AdviseMode)
//   fire EVENT-ID [on|off]   raises an event, with a flag passed by value
//   fire-byref EVENT-ID on|off
//   chat TEXT                raises ChatTextReceived
//   show                     opens the fake's window
//   type TEXT                types into the window that has the keyboard, as an input method
//                            does (needs no fake)
//   clipboard                the clipboard's text (needs no fake)
#include "fakecontrol.h"

#include <shellapi.h>
#include <windows.h>
#include <wrl/client.h>

#include <cstdio>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace
{
VARIANT flagValue(const std::wstring &onOrOff)
{
    VARIANT v;
    V_VT(&v) = VT_BOOL;
    V_BOOL(&v) = onOrOff == L"on" ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

void printUtf8(const std::wstring &text)
{
    const int size
        = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

HRESULT call(IDispatch *control, DISPID id, std::vector<VARIANT> arguments, VARIANT *result)
{
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend()); // last first
    DISPPARAMS params { reversed.data(), nullptr, UINT(reversed.size()), 0 };
    const HRESULT outcome = control->Invoke(
        id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, nullptr, nullptr);
    for (auto &argument : reversed)
        VariantClear(&argument);
    return outcome;
}

HRESULT run(IDispatch *control, const std::vector<std::wstring> &args, VARIANT *result)
{
    const std::wstring &command = args[0];
    const auto arg = [&](size_t i) { return i < args.size() ? args[i] : std::wstring(); };
    if (command == L"log")
        return call(control, TakeLogId, {}, result);
    if (command == L"sinks")
        return call(control, SinkCountId, {}, result);
    if (command == L"callsign")
        return call(control, SetCallsignId, { textValue(arg(1)) }, result);
    if (command == L"typeinfo")
        return call(control, ShowTypeInfoId,
            { intValue(arg(1) == L"station" ? StationObject : AppObject), flagValue(arg(2)) }, result);
    if (command == L"fire" && args.size() > 2)
        return call(control, FireId, { intValue(std::stol(arg(1))), flagValue(arg(2)) }, result);
    if (command == L"fire")
        return call(control, FireId, { intValue(std::stol(arg(1))) }, result);
    if (command == L"fire-byref")
        return call(control, FireByReferenceId, { intValue(std::stol(arg(1))), flagValue(arg(2)) }, result);
    if (command == L"advise") {
        const AdviseMode mode = arg(1) == L"strict" ? AdviseAsksEventInterface
            : arg(1) == L"refuse"                   ? AdviseRefusesAll
                                                    : AdviseAsksDispatch;
        return call(control, SetAdviseModeId, { intValue(mode) }, result);
    }
    if (command == L"show")
        return call(control, ShowWindowId, {}, result);
    if (command == L"chat")
        return call(control, FireId, { intValue(10), textValue(arg(1)) }, result);
    return E_INVALIDARG;
}
} // namespace

// Each character as a key of its own, the way an input method hands text to a program.
int typeText(const std::wstring &text)
{
    std::vector<INPUT> keys;
    for (wchar_t c : text) {
        for (DWORD up : { DWORD(0), DWORD(KEYEVENTF_KEYUP) }) {
            INPUT key {};
            key.type = INPUT_KEYBOARD;
            key.ki.wScan = c;
            key.ki.dwFlags = KEYEVENTF_UNICODE | up;
            keys.push_back(key);
        }
    }
    return SendInput(UINT(keys.size()), keys.data(), sizeof(INPUT)) == keys.size() ? 0 : 1;
}

int printClipboard()
{
    if (!OpenClipboard(nullptr))
        return 1;
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto *text = data ? static_cast<const wchar_t *>(GlobalLock(data)) : nullptr;
    if (text) {
        printUtf8(text);
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text ? 0 : 1;
}

int main()
{
    int count = 0;
    LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count < 2) {
        std::fprintf(stderr, "usage: fakectl COMMAND [ARGUMENTS]\n");
        return 2;
    }
    const std::vector<std::wstring> args(argv + 1, argv + count);
    LocalFree(argv);
    if (args[0] == L"type")
        return args.size() > 1 ? typeText(args[1]) : 2;
    if (args[0] == L"clipboard")
        return printClipboard();
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    ComPtr<IDispatch> control;
    HRESULT outcome
        = CoCreateInstance(FakeControlClass, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&control));
    VARIANT result;
    VariantInit(&result);
    if (SUCCEEDED(outcome))
        outcome = run(control.Get(), args, &result);
    if (V_VT(&result) == VT_BSTR)
        printUtf8(std::wstring(V_BSTR(&result), SysStringLen(V_BSTR(&result))));
    else if (V_VT(&result) == VT_I4)
        std::printf("%ld\n", long(V_I4(&result)));
    VariantClear(&result);
    control.Reset();
    CoUninitialize();
    if (FAILED(outcome))
        std::fprintf(stderr, "fakectl: failed, 0x%08lx\n", static_cast<unsigned long>(outcome));
    return FAILED(outcome) ? 1 : 0;
}
