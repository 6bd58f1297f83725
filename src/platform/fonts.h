// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

// The Japanese Gothic faces the windows are designed in, requested by their own names.
namespace Fonts
{
inline const QString PGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString VerticalGothic = QStringLiteral("@ＭＳ ゴシック");

// Maps the design names onto installed faces; call once before the first window.
void registerSubstitutions();

QFont pGothic(double points, bool bold = false);
} // namespace Fonts
