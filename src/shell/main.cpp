// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"
#include "platform/commandline.h"
#include "platform/folders.h"
#include "platform/fonts.h"
#include "platform/heap.h"
#include "platform/instancelock.h"
#include "platform/linefiles.h"
#include "platform/qtfiledialog.h"
#include "platform/qtmessagebox.h"
#include "platform/qttranslations.h"
#include "platform/quitsignals.h"
#include "shell/program.h"
#include "shell/programinfo.h"

#include <QApplication>

#if defined(KOVANTI_WINDOWS_COM)
#include "platform/win/bundledfonts.h"
#include "platform/win/qtcomlink.h"
#include "platform/wintone.h"
using SystemEchoLinkFactory = ComEchoLinkFactory;
using SystemTone = WinTone;
#else
#include "platform/alsatone.h"
#include "platform/dbusecholink.h"
#include "platform/sessionbus.h"
using SystemEchoLinkFactory = DBusEchoLinkFactory;
using SystemTone = AlsaTone;
#endif

// Sets up the process in a fixed order, hands the platform services to Program, runs its start-up
// and then the event loop. The exit status is the command line's own when it has answered, 0 when
// start-up refuses or stops, and otherwise what app.exec() returns.
int main(int argc, char *argv[])
{
    Heap::returnLargeBlocks();
    CommandLine commandLine(
        QStringLiteral("Keeps an EchoLink operator from holding the transmitter too long."));
    // A value here ends the run before QApplication is constructed; an empty optional lets the
    // start go on.
    if (const std::optional<int> status = commandLine.answer(argc, argv))
        return *status;
#if !defined(KOVANTI_WINDOWS_COM)
    // Bounded like the rest of start-up: a bus that never answers counts as no EchoLink.
    SessionBus::giveUpIfSilent(QDeadlineTimer(SystemEchoLinkFactory::StartupWaitMs));
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProgramInfo::Title);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kovanti.Kovanti"));
#if defined(KOVANTI_WINDOWS_COM)
    addBundledFonts();
#endif
    // Has to come before Program: the main window's constructor already asks Fonts::pGothic for
    // its controls' fonts.
    Fonts::registerSubstitutions();
    QtTranslations::install();

    // Locals are destroyed in reverse order, so these services outlive program, and app outlives
    // them all. Keep them declared between the two.
    SystemClock clock;
    SystemTone tone;
    SystemFolders folders;
    DiskLineFiles files;
    QtMessageBox messages;
    QtFileDialog fileDialog;
    SystemInstanceLock instanceLock;
    SystemEchoLinkFactory echoFactory;
    Program program({ clock, tone, folders, files, messages, fileDialog, instanceLock, echoFactory });
    MainWindow &window = program.window();
    // Ending is immediate: the event loop stops, and every window goes without its handlers.
    QObject::connect(&program.startup(), &Startup::programEnded, &app, [] { QCoreApplication::exit(0); });

    // QCoreApplication::exit does nothing before exec() runs, so an end during start-up has to be
    // seen in the outcome; otherwise the window would be shown and the loop entered.
    const Startup::Outcome outcome = program.startup().run();
    if (outcome == Startup::Outcome::Refused || outcome == Startup::Outcome::Stopped)
        return 0;
    QuitSignals::install(&window, [&window] { window.close(); }); // as the close box, once started
    window.show();
    return app.exec();
}
