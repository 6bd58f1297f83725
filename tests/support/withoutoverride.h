// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Root reads and writes any file through two capabilities; this thread runs without them, as
// a user's would, until the guard goes, so that a file or folder without permission bits
// really refuses. For a user, who has neither, it changes nothing.
class WithoutFileOverride
{
public:
    WithoutFileOverride()
    {
        syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct dropped[2] = { m_saved[0], m_saved[1] };
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &m_header, dropped);
    }
    ~WithoutFileOverride() { syscall(SYS_capset, &m_header, m_saved); }
    WithoutFileOverride(const WithoutFileOverride &) = delete;
    WithoutFileOverride &operator=(const WithoutFileOverride &) = delete;

private:
    __user_cap_header_struct m_header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct m_saved[2] {};
};
