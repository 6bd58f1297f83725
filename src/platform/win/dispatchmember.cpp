// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win/dispatchmember.h"

#include <windows.h>

namespace
{
// QueryInterface, AddRef, Release, GetTypeInfoCount, GetTypeInfo, GetIDsOfNames, Invoke.
constexpr UINT DispatchMethods = 7;

bool serves(INVOKEKIND kind, MemberUse use)
{
    // A method can return a result as well as take an argument, so it fits either use.
    if (kind == INVOKE_FUNC)
        return true;
    // A property accessor must match the use exactly; INVOKE_PROPERTYPUTREF fits neither, so a
    // by-reference setter is passed over.
    return kind == (use == MemberUse::Read ? INVOKE_PROPERTYGET : INVOKE_PROPERTYPUT);
}

bool named(ITypeInfo *info, MEMBERID id, const wchar_t *name)
{
    BSTR actual = nullptr;
    const bool same = SUCCEEDED(info->GetDocumentation(id, &actual, nullptr, nullptr, nullptr)) && actual
        && CompareStringOrdinal(actual, -1, name, -1, TRUE) == CSTR_EQUAL;
    SysFreeString(actual);
    return same;
}

std::optional<DispatchMember> memberAt(ITypeInfo *info, UINT index, const wchar_t *name, MemberUse use)
{
    FUNCDESC *desc = nullptr;
    if (FAILED(info->GetFuncDesc(index, &desc)))
        return std::nullopt;
    // INVOKEKIND's values are the matching DISPATCH_ flags.
    const DispatchMember member { desc->memid, WORD(desc->invkind) };
    // Worked out while desc is still valid, since ReleaseFuncDesc gives it back; the name check
    // afterwards needs only the copied id.
    const bool usable = serves(desc->invkind, use);
    info->ReleaseFuncDesc(desc);
    if (!usable || !named(info, member.id, name))
        return std::nullopt;
    return member;
}

UINT functionCount(ITypeInfo *info)
{
    TYPEATTR *attr = nullptr;
    // A count of 0 gives the search in findDispatchMember nothing to walk, so it ends in nullopt.
    if (FAILED(info->GetTypeAttr(&attr)))
        return 0;
    const UINT count = attr->cFuncs;
    info->ReleaseTypeAttr(attr);
    return count;
}
} // namespace

std::optional<DispatchMember> findDispatchMember(
    ITypeInfo *info, unsigned position, const wchar_t *name, MemberUse use)
{
    // Positions count from 1 and indexes from 0: position 1 gives 7 + 1 - 1 = 7, just past the
    // inherited methods at 0 to 6.
    if (auto member = memberAt(info, DispatchMethods + position - 1, name, use))
        return member;
    const UINT count = functionCount(info);
    for (UINT index = 0; index < count; ++index) {
        if (auto member = memberAt(info, index, name, use))
            return member;
    }
    return std::nullopt;
}
