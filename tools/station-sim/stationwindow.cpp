// SPDX-License-Identifier: GPL-3.0-or-later
#include "stationwindow.h"

#include "station.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace
{
// A list line long enough to read; a huge chat text would slow every later repaint.
constexpr int ShownCharacters = 200;

// Counts UTF-16 units: an entry of 200 stays whole, one of 201 becomes its first 200 and an
// ellipsis.
QString shown(const QString &entry)
{
    return entry.size() <= ShownCharacters ? entry : entry.left(ShownCharacters) + QChar(0x2026);
}

QPushButton *toggle(const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setCheckable(true);
    return button;
}
} // namespace

StationWindow::StationWindow(Station &station)
    : m_station(station)
    , m_chat(new QLineEdit)
    , m_received(new QListWidget)
{
    setWindowTitle(QStringLiteral("EchoLink station simulator"));

    auto *callsign = new QLineEdit(station.callsign());
    // textEdited reports typing only, not changes made by setText.
    connect(
        callsign, &QLineEdit::textEdited, this, [this](const QString &text) { m_station.setCallsign(text); });

    auto *transmit = toggle(QStringLiteral("Transmit"));
    // toggled carries the new state, so pressing raises TX(true) and releasing raises TX(false).
    connect(transmit, &QPushButton::toggled, this, [this](bool on) { m_station.raiseTX(on); });
    auto *receive = toggle(QStringLiteral("Receive"));
    connect(receive, &QPushButton::toggled, this, [this](bool on) { m_station.raiseRX(on); });
    auto *keys = new QHBoxLayout;
    keys->addWidget(transmit);
    keys->addWidget(receive);

    m_chat->setPlaceholderText(QStringLiteral("Received chat line, Enter sends it"));
    connect(m_chat, &QLineEdit::returnPressed, this, &StationWindow::sendChat);

    // With this window as context, the connection ends when the window is destroyed.
    connect(&station, &Station::entryReceived, this, [this](const QString &entry) {
        m_received->addItem(shown(entry));
        m_received->scrollToBottom();
    });

    auto *closeButton = new QPushButton(QStringLiteral("Close"));
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    // The widgets are created without a parent; this layout, set on the window, makes them its
    // children, so they are deleted with it.
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Call sign"), callsign);
    form->addRow(keys);
    form->addRow(QStringLiteral("Chat"), m_chat);
    form->addRow(QStringLiteral("Received"), m_received);
    form->addRow(closeButton);
}

void StationWindow::closeEvent(QCloseEvent *event)
{
    // Raised while the event loop still runs. Closing the last window then ends the loop by Qt's
    // default, and main flushes the bus so the signal gets out.
    m_station.raiseClosing();
    QWidget::closeEvent(event);
}

void StationWindow::sendChat()
{
    // The text is read before the field is cleared; an empty line is raised too.
    m_station.raiseChat(m_chat->text());
    m_chat->clear();
}
