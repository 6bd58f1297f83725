// SPDX-License-Identifier: GPL-3.0-or-later
// What a peer on the bus may send the link: signals, replies and errors with arbitrary members
// and arguments, built from the bytes and decoded as the link decodes them.
//   byte 0: kind (signal, reply, error); byte 1: member; byte 2: bit 0 a foreign interface;
//   byte 3: number of arguments (0 to 4); then each argument: a type byte and its value.
#include "harness.h"

#include "platform/dbusecholink.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QStringList>
#include <cstring>

namespace
{
class Bytes
{
public:
    Bytes(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    QByteArray take(size_t wanted)
    {
        const size_t length = std::min(wanted, m_size - m_at);
        const QByteArray out(reinterpret_cast<const char *>(m_data + m_at), qsizetype(length));
        m_at += length;
        return out;
    }
    QString text() { return QString::fromUtf8(take(byte())); }
    template <typename T> T number()
    {
        T value {};
        const QByteArray raw = take(sizeof value);
        std::memcpy(&value, raw.constData(), size_t(raw.size()));
        return value;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

QVariant argument(Bytes &in, int depth)
{
    switch (in.byte() % 9) {
    case 0:
        return bool(in.byte() & 1);
    case 1:
        return in.number<int>();
    case 2:
        return in.number<uint>();
    case 3:
        return in.number<double>();
    case 4:
        return in.text();
    case 5:
        return QVariant::fromValue(QDBusObjectPath(in.text()));
    case 6:
        return QVariant::fromValue(QDBusSignature(in.text()));
    case 7:
        if (depth < 3)
            return QVariant::fromValue(QDBusVariant(argument(in, depth + 1)));
        return in.text();
    default:
        return QStringList { in.text(), in.text() };
    }
}

const char *const Members[]
    = { "TX", "RX", "Closing", "ChatTextReceived", "LocalStation", "Callsign", "tx", "" };

void quiet(QtMsgType, const QMessageLogContext &, const QString &) { }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An invalid object path or signature only draws a warning from Qt; that is no finding.
    static const auto previous = qInstallMessageHandler(quiet);
    (void)previous;
    Bytes in(data, size);
    const uint8_t kind = in.byte() % 3;
    const QString member = QLatin1String(Members[in.byte() % std::size(Members)]);
    const QString interface = in.byte() & 1 ? QStringLiteral("EchoLink.Other")
                                            : QStringLiteral("EchoLink.EchoLinkApp");
    QVariantList arguments;
    for (int count = in.byte() % 5; count > 0; --count)
        arguments << argument(in, 0);

    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("EchoLink.EchoLinkApp"), QStringLiteral("/EchoLinkApp"), interface, member);
    QDBusMessage message;
    if (kind == 0) {
        message = QDBusMessage::createSignal(QStringLiteral("/EchoLinkApp"), interface, member);
        message.setArguments(arguments);
    } else if (kind == 1) {
        message = call.createReply(arguments);
    } else {
        message = call.createErrorReply(QStringLiteral("EchoLink.Error"), in.text());
    }

    const auto event = EchoLinkMessages::event(message);
    const auto station = EchoLinkMessages::stationPath(message);
    const auto callsign = EchoLinkMessages::callsign(message);
    // An event comes only from a signal, an answer only from a reply.
    if ((event && kind != 0) || ((station || callsign) && kind != 1))
        __builtin_trap();
    if (event && event->kind == EchoLinkMessages::Event::Kind::ChatTextReceived
        && event->text != arguments.value(0).toString())
        __builtin_trap(); // the received line comes through whole
    return 0;
}
