// SPDX-License-Identifier: GPL-3.0-or-later
// The real file-open dialog, driven offscreen.
#include "platform/qtfiledialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace
{
// Runs the dialog and hands it, once it is up, to what the test does with it.
QString runDialog(const QString &proposed, std::function<void(QFileDialog &)> act)
{
    QWidget owner;
    // Queued before open() blocks, so the call runs inside the dialog's own event loop. Everything
    // is captured by reference, which holds because open() returns only after the dialog has
    // ended.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible()) {
                act(*dialog);
                // By now act has normally ended the dialog, so the search stops here and the
                // failure below is skipped.
                return;
            }
        }
        QFAIL("no dialog came up");
    });
    QtFileDialog dialog;
    return dialog.open(&owner, proposed);
}
} // namespace

class QtFileDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cancelGivesTheProposal()
    {
        QTemporaryDir dir;
        const QString proposed = dir.filePath(QStringLiteral("20041103.txt"));
        QString title;
        QStringList filters;
        QString suffix;
        QString typed;
        QString folder;
        // The callback only copies values out; they are compared after the dialog has closed. A
        // failing QCOMPARE in here would leave the lambda before reject() and keep the dialog
        // open.
        const QString chosen = runDialog(proposed, [&](QFileDialog &d) {
            title = d.windowTitle();
            filters = d.nameFilters();
            suffix = d.defaultSuffix();
            typed = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            folder = d.directory().absolutePath();
            d.reject();
        });
        // Cancelling hands back the proposed path unchanged, not an empty string.
        QCOMPARE(chosen, proposed);
        QCOMPARE(title, QStringLiteral("LogFile Open"));
        QCOMPARE(
            filters, (QStringList { QStringLiteral("TXTﾌｧｲﾙ(*.txt)"), QStringLiteral("すべてのﾌｧｲﾙ(*.*)") }));
        QCOMPARE(suffix, QStringLiteral("txt"));
        QCOMPARE(typed, QStringLiteral("20041103.txt"));
        QCOMPARE(folder, QDir(dir.path()).absolutePath());
    }

    void typedNameGetsTheDefaultExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("no extension") << "20041102"
                                      << "20041102.txt";
        QTest::newRow("own extension") << "notes.log"
                                       << "notes.log";
    }
    void typedNameGetsTheDefaultExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        const QString result = runDialog(dir.filePath(QStringLiteral("20041103.txt")), [&](QFileDialog &d) {
            // Replaces the proposed name with a bare one, so the result also shows that it is
            // resolved against the proposal's folder.
            d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(typed);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(&d, "accept");
        });
        // The file need not exist.
        QCOMPARE(result, QDir(dir.path()).absoluteFilePath(chosen));
    }

    void allFilesMatchNamesWithoutADot()
    {
        QTemporaryDir dir;
        QStringList patterns;
        runDialog(dir.filePath(QStringLiteral("x.txt")), [&](QFileDialog &d) {
            auto *types = d.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            // A real key press makes the combo box emit its activated signal, which applies the
            // filter; setting the index from code would not. Down moves from the *.txt entry to
            // the *.* one.
            QTest::keyClick(types, Qt::Key_Down);
            patterns = d.findChild<QFileSystemModel *>()->nameFilters();
            d.reject();
        });
        // Taken literally, *.* needs a dot and would hide a name such as README, so the model must
        // hold * alone.
        QCOMPARE(patterns, QStringList { QStringLiteral("*") });
    }
};

QTEST_MAIN(QtFileDialogTest)
#include "tst_qtfiledialog.moc"
