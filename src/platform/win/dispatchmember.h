// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <oaidl.h>

#include <optional>

// A member of a dispatch interface: its dispatch id and the kind of call it takes
// (DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT). A put sent as a method
// call fails, so the kind is part of the member.
struct DispatchMember {
    DISPID id;
    WORD kind;
};

// What the caller does with a member: read its result, or hand it one argument.
enum class MemberUse { Read, Write };

// The member at `position` (1 is the first after the seven IUnknown and IDispatch methods) when
// it is called `name` and serves `use`; otherwise the first member called `name` that serves
// `use`. Names compare without regard to case, as COM's do.
std::optional<DispatchMember> findDispatchMember(
    ITypeInfo *info, unsigned position, const wchar_t *name, MemberUse use);
