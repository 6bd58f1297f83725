// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

// Qt's own texts (the standard buttons, the file dialog) in the user's language, from the
// translations Qt ships (Debian: qt6-translations-l10n; on Windows the "translations" folder
// beside the program). The program's own texts are never translated. Call once, after the
// application object exists and before the first window.
namespace QtTranslations
{
// Gives whether a translation for the locale was found; without one Qt's texts stay English.
bool install(const QLocale &locale = QLocale());
} // namespace QtTranslations
