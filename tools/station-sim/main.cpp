// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for EchoLink on the session bus: it owns EchoLink's bus name, answers its
// methods, raises its events and ends when its bus goes away. "--headless" runs it without
// a window, for tests.
#include "control.h"
#include "echolinkadaptor.h"
#include "platform/commandline.h"
#include "station.h"
#include "stationwindow.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QScreen>

#include <memory>

namespace
{
// Everything queued on the connection before this call has left once the bus answers it,
// so an event raised just before the end is not lost.
void flush(const QDBusConnection &bus)
{
    bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                 QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                 QStringLiteral("GetId")),
        QDBus::Block, 1000);
}
} // namespace

int main(int argc, char **argv)
{
    CommandLine commandLine(
        QStringLiteral("A stand-in for EchoLink on the session bus, for trying and testing Kovanti."));
    commandLine.addOption({ QStringLiteral("headless"), QStringLiteral("Run without a window.") });
    if (const std::optional<int> status = commandLine.answer(argc, argv))
        return *status;
    const bool noWindow = commandLine.isSet(QStringLiteral("headless"));
    std::unique_ptr<QCoreApplication> app;
    if (noWindow)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);

    Station station;
    LocalStation localStation(station);
    Control control(station, localStation);
    new EchoLinkAppAdaptor(&station);
    new LocalStationAdaptor(&localStation);

    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
        QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), app.get(),
        SLOT(quit()));
    // The objects are in place before the name is taken, so a caller that sees an owner can call.
    if (!bus.registerObject(QStringLiteral("/EchoLinkApp"), &station)
        || !bus.registerObject(station.localStationPath(), &localStation)
        || !bus.registerObject(Control::path(), &control, QDBusConnection::ExportScriptableSlots)
        || !bus.registerService(QStringLiteral("EchoLink.EchoLinkApp"))) {
        qCritical("station-sim: cannot take EchoLink.EchoLinkApp on the session bus");
        return 1;
    }

    std::unique_ptr<StationWindow> window;
    if (!noWindow) {
        window = std::make_unique<StationWindow>(station);
        // Away from Kovanti's window, which opens near the screen's top-left corner.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect free = screen->availableGeometry();
            window->move(free.right() - window->sizeHint().width() - 40, free.top() + 40);
        }
        window->show();
    }
    const int status = app->exec();
    flush(bus);
    return status;
}
