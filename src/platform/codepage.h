// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>

// A code page that text files are written in and read from. The system's may not hold every
// character (1252 has no Japanese); a test stands in one that cannot, where the system's is UTF-8.
class CodePage
{
public:
    explicit CodePage(QStringConverter::Encoding encoding)
        : m_encoding(encoding)
    {
    }

    // The system's ANSI code page (UTF-8 on Linux).
    static const CodePage &system();

    QStringConverter::Encoding encoding() const { return m_encoding; }

    QByteArray encode(QStringView text) const;
    QString decode(QByteArrayView bytes) const;
    // Every character of text comes back unchanged from the code page: none is replaced by
    // "?" or by a look-alike.
    bool holds(QStringView text) const;

private:
    QStringConverter::Encoding m_encoding;
};
