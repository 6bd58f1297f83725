// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qtfiledialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>

namespace
{
const QString TextFiles = QStringLiteral("TXTﾌｧｲﾙ(*.txt)");
const QString AllFiles = QStringLiteral("すべてのﾌｧｲﾙ(*.*)");

// Qt reads the pattern out of the entry's own text, and "*.*" would hide the names without
// a dot; the all-files entry must match every name.
void matchAllNamesFor(QFileDialog &dialog, const QString &filter)
{
    if (filter != AllFiles)
        return;
    if (auto *model = dialog.findChild<QFileSystemModel *>())
        model->setNameFilters({ QStringLiteral("*") });
}
} // namespace

QString QtFileDialog::open(QWidget *owner, const QString &proposed)
{
    QFileDialog dialog(owner, QStringLiteral("LogFile Open"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({ TextFiles, AllFiles });
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString &filter) { matchAllNamesFor(dialog, filter); });
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted)
        return proposed;
    // Qt answers with "/"; the path is shown, so it takes the system's own separator, as the
    // proposed one has.
    return QDir::toNativeSeparators(dialog.selectedFiles().value(0, proposed));
}
