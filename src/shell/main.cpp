// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"
#include "platform/commandline.h"
#include "platform/folders.h"
#include "platform/fonts.h"
#include "platform/instancelock.h"
#include "platform/linefiles.h"
#include "platform/notices.h"
#include "platform/qtfiledialog.h"
#include "platform/qtmessagebox.h"
#include "platform/qttranslations.h"
#include "platform/quitsignals.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "settings/timewindowholder.h"
#include "shell/mainwindow.h"
#include "shell/programicon.h"
#include "shell/programinfo.h"
#include "shell/startup.h"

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
using SystemEchoLinkFactory = DBusEchoLinkFactory;
using SystemTone = AlsaTone;
#endif

// Assembles the program from the system's own clock, tone, files, dialogs and EchoLink link, then
// runs it. The command line is answered first, then the application object, fonts and translations
// are set up before any window is made. The window, time-window dialog, settings file and start-up
// object are built in that order, each on the ones before it. Start-up then decides whether the
// window is shown and the event loop entered.
int main(int argc, char *argv[])
{
    CommandLine commandLine(
        QStringLiteral("Keeps an EchoLink operator from holding the transmitter too long."));
    // A returned status ends the program here, before a QApplication exists; with no status, the
    // normal start goes on.
    if (const std::optional<int> status = commandLine.answer(argc, argv))
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProgramInfo::Title);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kovanti.Kovanti"));
#if defined(KOVANTI_WINDOWS_COM)
    addBundledFonts();
#endif
    Fonts::registerSubstitutions();
    QtTranslations::install();

    // Locals are destroyed in reverse order, so these outlive the window and the other objects
    // built below. The window keeps references to settings and schedule, so they must stay
    // declared before it.
    SystemClock clock;
    SystemTone tone;
    Settings settings;
    ScheduleFlags schedule;
    SystemFolders folders;
    DiskLineFiles files;
    QtMessageBox messages;
    QtFileDialog fileDialog;
    FileInstanceLock instanceLock;
    SystemEchoLinkFactory echoFactory;

    MainWindow window(settings, schedule, clock, tone);
    Notices notices(messages);
    notices.setWindow(&window);
    installProgramIcon(window);
    window.setFileDialog(fileDialog);
    TimeWindowHolder timeWindow(window.timeSetHost());
    window.setTimeWindow(timeWindow);
    SettingsFile settingsFile(settings, folders, files, messages, window, timeWindow);
    settingsFile.setNotices(notices);
    // The settings file is built on the time window, so the time window can get its way to save
    // only now. The lambda holds settingsFile by reference, which both keep as locals until main
    // returns.
    timeWindow.setSaveSettings([&settingsFile] { settingsFile.SaveSettings(); });
    Startup startup(window, settings, settingsFile, folders, instanceLock, echoFactory, messages);
    // Ending is immediate: the event loop stops, and every window goes without its handlers.
    QObject::connect(&startup, &Startup::programEnded, &app, [] { QCoreApplication::exit(0); });

    const Startup::Outcome outcome = startup.run();
    // These two outcomes end the program with status 0 before the window is shown here or the
    // event loop starts.
    if (outcome == Startup::Outcome::Refused || outcome == Startup::Outcome::Stopped)
        return 0;
    QuitSignals::install(&window, [&window] { window.close(); }); // as the close box, once started
    window.show();
    return app.exec();
}
