// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts follow the user's language; the program's own texts never do.
#include "platform/clock.h"
#include "platform/qttranslations.h"
#include "platform/tone.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"
#include "support/windowfixture.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace
{
QString standardButtonText(QMessageBox::StandardButton which)
{
    // Qt looks a button's text up when the button is made, so a fresh box, never shown, reflects
    // the translation installed at the time of the call.
    QMessageBox box;
    box.setStandardButtons(which);
    return box.button(which)->text();
}

QString fileDialogLookIn()
{
    QFileDialog dialog;
    // A native dialog would leave Qt's own widgets unmade, and the label searched for below would
    // not exist.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    return label ? label->text() : QString();
}
} // namespace

// Qt Test runs the slots in the order they are declared, and an installed translation outlasts its
// slot. Moving a slot therefore changes the language it runs under.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs first: English needs no translation, and the texts stay Qt's own.
    void englishKeepsQtsTexts()
    {
        QtTranslations::install(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(standardButtonText(QMessageBox::Yes), QStringLiteral("&Yes"));
        QCOMPARE(standardButtonText(QMessageBox::Cancel), QStringLiteral("Cancel"));
        QCOMPARE(fileDialogLookIn(), QStringLiteral("Look in:"));
    }

    void japaneseTranslatesQtsTexts()
    {
        QVERIFY2(QtTranslations::install(QLocale(QLocale::Japanese, QLocale::Japan)),
            "no qtbase_ja.qm in Qt's translations folder (qt6-translations-l10n)");
        for (const auto which : { QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel }) {
            const QString text = standardButtonText(which);
            QVERIFY(!text.isEmpty());
            // Untranslated texts such as "&Yes" or "Cancel" match the pattern and fail; a text
            // like "はい(&Y)" passes, since its kana and brackets fall outside A-Z.
            QVERIFY2(!QRegularExpression(QStringLiteral("^&?[A-Za-z]+$")).match(text).hasMatch(),
                qPrintable(text));
        }
        const QString lookIn = fileDialogLookIn();
        // A label that was not found gives an empty string, which would pass the comparison below
        // unnoticed.
        QVERIFY(!lookIn.isEmpty());
        QVERIFY(lookIn != QStringLiteral("Look in:"));
    }

    // Run after the Japanese translation is installed.
    void programTextsStayAsTheyAre()
    {
        // The window is made here, with Japanese already installed, so a text of its own that went
        // through translation could show up changed.
        WindowFixture f;
        const MainWindow &window = f.window;
        const MainWindowControls &ui = f.ui;
        QStringList menus;
        for (QAction *a : window.menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, (QStringList { "File(&F)", "About(&A)" }));
        QCOMPARE(ui.mnuOpt->text(), QStringLiteral("Option(&O)"));
        QCOMPARE(ui.mnuExit->text(), QStringLiteral("Exit(&E)"));
        QCOMPARE(ui.B_Send->text(), QStringLiteral("Send"));
        QCOMPARE(ui.btnView->text(), QStringLiteral("Log Open"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Kovanti"));
    }
};

// Widgets need the QApplication that QTEST_MAIN creates; the guiless variant has none.
QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
