// SPDX-License-Identifier: GPL-3.0-or-later
// The number readings and the text comparison on arbitrary text.
#include "harness.h"

#include "settings/numberreading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const double leading = NumberReading::leadingNumber(text);
    NumberReading::toWhole16(text);
    NumberReading::toWhole32(text);
    NumberReading::toWhole16(leading);
    const qsizetype half = text.size() / 2;
    const QString a = text.left(half), b = text.mid(half);
    const int ab = NumberReading::compareText(a, b);
    const int ba = NumberReading::compareText(b, a);
    if ((ab < 0) != (ba > 0) || (ab == 0) != (a == b) || NumberReading::compareText(a, a) != 0)
        __builtin_trap(); // the comparison must be an order
    return 0;
}
