// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/countdowndisplay.h"

#include "monitor/monitordisplay.h"
#include "monitor/spokendisplay.h"
#include "platform/fonts.h"
#include "platform/formwidgets.h"
#include "shell/digitlabel.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace
{
using FormWidgets::named;
using FormWidgets::place;

// The labels' places on the main window, whose corner the countdown spans.
// clang-format off
constexpr FormWidgets::DesignedPlace Places[] = {
    { "txtHH", { 480, 180, 375, 375 } },
    { "Label1(0)", { 840, 180, 135, 375 } },
    { "txtMM", { 960, 180, 375, 375 } },
    { "Label2", { 1320, 180, 135, 375 } },
    { "txtSS", { 1440, 180, 375, 375 } },
};
// clang-format on

QLabel *digitLabel(QWidget *parent, const char *name, const QString &text, Qt::Alignment align)
{
    auto *label = named(new QLabel(text, parent), name);
    place(label, Places);
    label->setFont(Fonts::pGothic(14.25, true));
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

// One label without parts: the digits and colons are read as the name, not one by one.
class CountdownAccessible : public QAccessibleWidget
{
public:
    explicit CountdownAccessible(QWidget *countdown)
        : QAccessibleWidget(countdown, QAccessible::StaticText)
    {
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    // Where the digits are, not the corner the widget spans.
    QRect rect() const override
    {
        QRect digits;
        for (const QWidget *label : widget()->findChildren<QWidget *>())
            digits |= QRect(label->mapToGlobal(QPoint(0, 0)), label->size());
        return digits;
    }
};

QAccessibleInterface *accessibleCountdown(const QString &className, QObject *object)
{
    if (className == QLatin1String("CountdownDisplay"))
        return new CountdownAccessible(static_cast<QWidget *>(object));
    return nullptr;
}
} // namespace

CountdownDisplay::CountdownDisplay(QWidget *parent)
    : QWidget(parent)
{
    QAccessible::installFactory(accessibleCountdown);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(Twips::rect(0, 0, 1920, 600)); // down to the bar, right to the digits' sunken frame
    // Hours of 100 or more take the room up to the digits' sunken frame (Line8 at 360).
    txtHH = named(new DigitLabel(FormWidgets::designedTwips(Places, QStringLiteral("txtHH")), 375,
                      Fonts::pGothic(14.25, true), this),
        "txtHH");
    digitLabel(this, "Label1(0)", QStringLiteral(":"), Qt::AlignHCenter);
    txtMM = digitLabel(this, "txtMM", QStringLiteral("00"), Qt::AlignRight);
    digitLabel(this, "Label2", QStringLiteral(":"), Qt::AlignHCenter);
    txtSS = digitLabel(this, "txtSS", QStringLiteral("00"), Qt::AlignRight);
    // A label given a name of its own no longer tells a screen reader of each new text: the
    // countdown tells the whole time instead.
    for (QLabel *label : findChildren<QLabel *>())
        label->setAccessibleName(label->objectName());
    setAccessibleDescription(QStringLiteral("Time left"));
    showTime(MonitorDisplay());
}

FormWidgets::Layout CountdownDisplay::layout()
{
    return Places;
}

void CountdownDisplay::showTime(const MonitorDisplay &display)
{
    txtHH->showDigits(display.hh);
    txtMM->setText(display.mm);
    txtSS->setText(display.ss);
    FormWidgets::setSpokenName(this, SpokenDisplay::countdown(display));
}
