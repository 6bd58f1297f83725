// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <string>

// The fake EchoLink's control object, a plain dispatch interface that only tests use.
// {5D7D0ED1-AEA0-4187-9DD0-60D95CCB3C76}
inline const CLSID FakeControlClass
    = { 0x5d7d0ed1, 0xaea0, 0x4187, { 0x9d, 0xd0, 0x60, 0xd9, 0x5c, 0xcb, 0x3c, 0x76 } };

enum FakeControlId : DISPID {
    TakeLogId = 1, // () -> text: what callers did since the last call, one line each
    SetCallsignId, // (text)
    SetAdviseModeId, // (int): which interface Advise asks the sink for, see AdviseMode
    FireId, // (dispatch id[, argument]): raises the event to every sink
    HangId, // (milliseconds): the next call to EchoLink's objects stalls the server that long
    CrashId, // (): ends the server at once, without revoking its classes
    SinkCountId, // () -> int: sinks connected
    ShowTypeInfoId, // (FakeObject, bool): whether the object answers GetTypeInfo; at first both do
    FireByReferenceId, // (dispatch id, bool): raises the event with the flag passed by reference
    ShowWindowId, // (): opens a window that shows the call sign and the record
};

enum FakeObject : int { AppObject = 0, StationObject = 1 };

// Advise asks the sink for IDispatch, or for the event interface only (as ATL's and MFC's
// connection points do), or refuses every sink.
enum AdviseMode : int { AdviseAsksDispatch = 0, AdviseAsksEventInterface = 1, AdviseRefusesAll = 2 };

// Arguments for the control object's calls.
inline VARIANT intValue(LONG value)
{
    VARIANT v;
    V_VT(&v) = VT_I4;
    V_I4(&v) = value;
    return v;
}

inline VARIANT textValue(const std::wstring &text)
{
    VARIANT v;
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = SysAllocStringLen(text.data(), UINT(text.size()));
    return v;
}
