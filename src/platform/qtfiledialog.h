// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filedialog.h"

// Qt's own file dialog widget rather than a native one, so the filters, the default
// extension and the modality behave the same on every desktop.
class QtFileDialog : public FileDialog
{
public:
    QString open(QWidget *owner, const QString &proposed) override;
};
