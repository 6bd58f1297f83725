// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/showntext.h"

namespace
{
// A CR that starts a CR LF takes no position of its own: the pair shows as one break at the LF.
bool startsCrLf(QStringView text, qsizetype index)
{
    return text[index] == u'\r' && index + 1 < text.size() && text[index + 1] == u'\n';
}

// A unit that ends a block in a text widget; a CR LF ends one, at its LF.
bool endsBlock(QStringView text, qsizetype index)
{
    switch (text[index].unicode()) {
    case u'\n':
    case QChar::ParagraphSeparator:
    case 0xFDD0: // the text document's frame marks
    case 0xFDD1:
        return true;
    case u'\r':
        return !startsCrLf(text, index);
    default:
        return false;
    }
}
} // namespace

namespace ShownText
{
qsizetype position(QStringView text, qsizetype index)
{
    qsizetype shown = 0;
    for (qsizetype i = 0; i < index; ++i) {
        if (!startsCrLf(text, i))
            ++shown;
    }
    return shown;
}

qsizetype index(QStringView text, qsizetype position)
{
    qsizetype i = 0;
    for (qsizetype seen = 0; i < text.size(); ++i) {
        if (seen == position)
            return i;
        if (!startsCrLf(text, i))
            ++seen;
    }
    return i;
}

QString range(const QString &text, qsizetype from, qsizetype to)
{
    const qsizetype start = index(text, from);
    return text.mid(start, index(text, to) - start);
}

qsizetype lineBreaks(QStringView text)
{
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (endsBlock(text, i))
            ++breaks;
    }
    return breaks;
}

qsizetype lastLinesFrom(QStringView text, qsizetype breaks)
{
    qsizetype seen = 0;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (endsBlock(text, i) && ++seen > breaks)
            return i + 1;
    }
    return 0;
}
} // namespace ShownText
