// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/fonts.h"
#include "platform/instancelock.h"
#include "platform/linefiles.h"
#include "platform/qtfiledialog.h"
#include "platform/qtmessagebox.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "settings/timewindowholder.h"
#include "shell/mainwindow.h"
#include "shell/programinfo.h"
#include "shell/startup.h"

#include <QApplication>
#include <QIcon>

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

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProgramInfo::Title);
    QIcon icon;
    for (int size : { 16, 32, 48, 64, 128, 256 })
        icon.addFile(QStringLiteral(":/icons/kovanti-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kovanti.Kovanti"));
#if defined(KOVANTI_WINDOWS_COM)
    addBundledFonts();
#endif
    Fonts::registerSubstitutions();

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
    window.setFileDialog(fileDialog);
    TimeWindowHolder timeWindow(window.timeSetHost());
    window.setTimeWindow(timeWindow);
    SettingsFile settingsFile(settings, folders, files, messages, window, timeWindow);
    timeWindow.setSaveSettings([&settingsFile] { settingsFile.SaveSettings(); });
    Startup startup(window, settings, settingsFile, folders, instanceLock, echoFactory, messages);
    // Ending is immediate: the event loop stops, and every window goes without its handlers.
    QObject::connect(&startup, &Startup::programEnded, &app, [] { QCoreApplication::exit(0); });

    const Startup::Outcome outcome = startup.run();
    if (outcome == Startup::Outcome::Refused || outcome == Startup::Outcome::Stopped)
        return 0;
    window.show();
    return app.exec();
}
