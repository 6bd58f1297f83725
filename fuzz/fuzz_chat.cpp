// SPDX-License-Identifier: GPL-3.0-or-later
// The chat history fed received and sent lines: the first byte of each chunk chooses what
// happens, and a send must leave the history within its 30000 characters.
#include "harness.h"

#include "chat/chathistory.h"
#include "platform/clock.h"
#include "settings/settings.h"
#include "support/fakeclock.h"
#include "support/fakeecholink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Settings settings;
    FakeClock clock;
    FakeEchoLink link;
    ChatHistory history(settings, clock);
    history.setEcho(&link);
    size_t at = 0;
    while (at < size) {
        const uint8_t op = data[at++];
        size_t length = size - at < 64 ? size - at : (op & 0x3f) * 512u;
        if (length > size - at)
            length = size - at;
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + at), qsizetype(length));
        at += length;
        history.setDateStamp(op & 0x40);
        history.setTimeStamp(op & 0x80);
        switch (op % 3) {
        case 0:
            history.appendChatLine(text);
            break;
        case 1:
            history.sendInputLine(text);
            if (history.text().size() > 30000)
                __builtin_trap(); // a send leaves the history trimmed
            break;
        default:
            history.clear();
        }
    }
    return 0;
}
