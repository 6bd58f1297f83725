// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/alsatone.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"
#include "shell/programinfo.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProgramInfo::Title);
    Fonts::registerSubstitutions();

    SystemClock clock;
    AlsaTone tone;
    Settings settings;
    ScheduleFlags schedule;
    settings.applyDefaults();

    MainWindow window(settings, schedule, clock, tone);
    window.setOuterTwips(QRect(100, 100, 5640, 8460));
    CountdownEngine &engine = window.engine();
    engine.state().ManualMode = true;
    window.ApplyManualLayout();
    engine.setCaptionBase(ProgramInfo::CaptionBase());
    window.setWindowTitle(ProgramInfo::CaptionBase());
    engine.loadConfiguredTime();
    engine.recomputeTotalSeconds();
    window.Timer1->start(500);
    window.show();
    return app.exec();
}
