// SPDX-License-Identifier: GPL-3.0-or-later
// Has the station simulator on the session bus raise chat lines as fast as the bus takes them,
// for the window bench, which itself speaks no D-Bus.
//
//   chat_sender COUNT LENGTH FILL [closing]
//
// FILL "x": lines of LENGTH units, letters behind the line's number; "lf": LENGTH bare line
// feeds. "closing" raises Closing behind the lines. Ends once the simulator has raised them all.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

namespace
{
QDBusMessage control(const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("EchoLink.EchoLinkApp"),
        QStringLiteral("/Control"), QStringLiteral("Kovanti.StationSim.Control"), method);
    call.setAutoStartService(false);
    return call;
}

QString line(int number, int length, bool lineFeeds)
{
    if (lineFeeds)
        return QString(length, QLatin1Char('\n'));
    QString text = QString::number(number) + QLatin1Char(' ');
    return text + QString(std::max<qsizetype>(0, length - text.size()), QLatin1Char('x'));
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4)
        return 2;
    const int count = args[1].toInt();
    const int length = args[2].toInt();
    const bool lineFeeds = args[3] == QLatin1String("lf");
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (int i = 0; i < count; ++i) {
        QDBusMessage raise = control(QStringLiteral("RaiseChat"));
        raise << line(i, length, lineFeeds);
        if (!bus.send(raise))
            return 1;
    }
    if (args.value(4) == QLatin1String("closing"))
        bus.send(control(QStringLiteral("RaiseClosing")));
    // Handled in order after the lines: its answer comes once the simulator has raised them.
    const QDBusMessage done = bus.call(control(QStringLiteral("Received")), QDBus::Block, 300000);
    return done.type() == QDBusMessage::ReplyMessage ? 0 : 1;
}
