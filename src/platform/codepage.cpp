// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/codepage.h"

const CodePage &CodePage::system()
{
    static const CodePage page(QStringConverter::System);
    return page;
}

QByteArray CodePage::encode(QStringView text) const
{
    QStringEncoder encoder(m_encoding);
    return encoder.encode(text);
}

QString CodePage::decode(QByteArrayView bytes) const
{
    QStringDecoder decoder(m_encoding);
    return decoder.decode(bytes);
}

// A round trip, since a converter may put a best fit in place of a character it lacks without
// calling it an error.
bool CodePage::holds(QStringView text) const
{
    QStringEncoder encoder(m_encoding);
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError() && decode(bytes) == text;
}
