// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/alsatone.h"
#include "platform/clock.h"
#include "platform/dbusecholink.h"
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

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProgramInfo::Title);
    Fonts::registerSubstitutions();

    SystemClock clock;
    AlsaTone tone;
    Settings settings;
    ScheduleFlags schedule;
    SystemFolders folders;
    DiskLineFiles files;
    QtMessageBox messages;
    QtFileDialog fileDialog;
    FileInstanceLock instanceLock;
    DBusEchoLinkFactory echoFactory;
    TimeWindowHolder timeWindow(schedule);

    MainWindow window(settings, schedule, clock, tone);
    window.setFileDialog(fileDialog);
    SettingsFile settingsFile(settings, folders, files, messages, window, timeWindow);
    Startup startup(window, settings, settingsFile, folders, instanceLock, echoFactory, messages);
    // Ending is immediate: the event loop stops, and every window goes without its handlers.
    QObject::connect(&startup, &Startup::programEnded, &app, [] { QCoreApplication::exit(0); });

    const Startup::Outcome outcome = startup.run();
    if (outcome == Startup::Outcome::Refused || outcome == Startup::Outcome::Stopped)
        return 0;
    window.show();
    return app.exec();
}
