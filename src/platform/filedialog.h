// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// The system's file-open dialog, modal to its owner only. It proposes a file, offers the text
// files and all files, adds ".txt" to a typed name without extension, and need not be given
// an existing file. Cancelling gives back the proposed path.
class FileDialog
{
public:
    virtual ~FileDialog() = default;
    virtual QString open(QWidget *owner, const QString &proposed) = 0;
};
