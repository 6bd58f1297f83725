// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/messagebox.h"

#include <QString>

namespace ProgramInfo
{
// The title of the program and of every message box that names no title of its own.
inline const QString Title = MessageBox::ProgramTitle;

// Major, minor and revision of the file version: the first, second and fourth numbers.
QString versionNumbers();
// "KVT Ver." + the version numbers + one blank, the front of the caption.
QString captionBase();
} // namespace ProgramInfo
