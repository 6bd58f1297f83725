// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fonts.h"

#include <QStringList>

namespace Fonts
{
void registerSubstitutions()
{
    // fontconfig does not know the Windows names; IPA's Gothic faces are their Linux twins.
    QFont::insertSubstitutions(
        PGothic, QStringList { QStringLiteral("IPAPGothic"), QStringLiteral("DejaVu Sans") });
    const QStringList fixed { QStringLiteral("IPAGothic"), QStringLiteral("DejaVu Sans Mono") };
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), fixed);
    QFont::insertSubstitutions(VerticalGothic, fixed);
}

QFont pGothic(double points, bool bold)
{
    QFont font(PGothic);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
} // namespace Fonts
