// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/optionsdialog.h"

#include "platform/formwidgets.h"
#include "settings/numberreading.h"

#include "platform/fonts.h"
#include "platform/twips.h"
#include "settings/optionsvalues.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

namespace
{
using FormWidgets::named;
using FormWidgets::place;
constexpr double BoxPoints = 14.25;
constexpr double LabelPoints = 11.25;

QLineEdit *entryBox(QWidget *parent, const char *name, const QString &text, Qt::Alignment align)
{
    auto *box = named(new QLineEdit(text, parent), name);
    box->setFont(Fonts::pGothic(BoxPoints));
    box->setAlignment(align | Qt::AlignVCenter);
    // No length limit: a long entry is checked and written as typed, never cut.
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

// A label; the control it stands beside, if any, takes its text as its name for a screen reader.
void label(QWidget *parent, const char *name, const QString &text, double points, bool bold, QRect twips,
    QWidget *control = nullptr)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setFont(Fonts::pGothic(points, bold));
    l->setGeometry(Twips::rect(twips));
    if (control)
        FormWidgets::labelFor(l, control);
}

QCheckBox *checkBox(QWidget *parent, const char *name)
{
    return named(new QCheckBox(parent), name);
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = named(new QPushButton(text, parent), name);
    b->setFont(Fonts::pGothic(LabelPoints));
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

OptionsDialog::OptionsDialog(const OptionsHost &host)
    : QWidget(host.owner,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmOpt"));
    QAccessible::installFactory(FormWidgets::accessibleDialog);
    setWindowTitle(QStringLiteral("Option Setting"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(m_host.owner->windowIcon());
    // 2205 x 3765 twips outside; a frame that a window manager adds only once the window is
    // shown goes around the designed client area, so no control is cut off.
    const QSize frame = frameGeometry().size() - size();
    setFixedSize(Twips::size(2205, 3765) - frame);
    buildControls();
    fill();
}

void OptionsDialog::buildControls()
{
    inHH = entryBox(this, "inHH", QStringLiteral("00"), Qt::AlignHCenter);
    place(inHH, 120, 120, 420, 420);
    inHH->setAccessibleName(QStringLiteral("Timeout hours")); // the time has no label of its own
    label(this, "Label1(0)", QStringLiteral(":"), BoxPoints, true, QRect(540, 120, 135, 375));
    inMM = entryBox(this, "inMM", QStringLiteral("03"), Qt::AlignHCenter);
    place(inMM, 660, 120, 420, 420);
    inMM->setAccessibleName(QStringLiteral("Timeout minutes"));
    label(this, "Label2", QStringLiteral(":"), BoxPoints, true, QRect(1080, 120, 135, 375));
    inSS = entryBox(this, "inSS", QStringLiteral("00"), Qt::AlignHCenter);
    place(inSS, 1200, 120, 420, 420);
    inSS->setAccessibleName(QStringLiteral("Timeout seconds"));

    inFsize = entryBox(this, "inFsize", QStringLiteral("9"), Qt::AlignRight);
    place(inFsize, 120, 540, 420, 420);
    label(
        this, "Label10", QStringLiteral("FontSize"), LabelPoints, false, QRect(600, 660, 1035, 255), inFsize);
    inStby = entryBox(this, "inStby", QStringLiteral("5"), Qt::AlignRight);
    place(inStby, 120, 960, 420, 420);
    label(this, "Label5", QStringLiteral("Stanby (sec)"), LabelPoints, false, QRect(600, 1020, 1515, 255),
        inStby);

    chkTX = checkBox(this, "chkTX");
    place(chkTX, 120, 1440, 195, 255);
    label(this, "Label3", QStringLiteral("Sync Transmit"), LabelPoints, false, QRect(360, 1440, 1755, 255),
        chkTX);
    chkRX = checkBox(this, "chkRX");
    place(chkRX, 120, 1740, 195, 255);
    label(this, "Label4", QStringLiteral("Sync Recive"), LabelPoints, false, QRect(360, 1740, 1755, 255),
        chkRX);
    chkAlm = checkBox(this, "chkAlm");
    place(chkAlm, 120, 2040, 195, 195);
    label(this, "Label6", QStringLiteral("Alarm"), LabelPoints, false, QRect(360, 1980, 1755, 255), chkAlm);
    chkDate = checkBox(this, "chkDate");
    place(chkDate, 120, 2280, 195, 255);
    label(this, "Label7", QStringLiteral("Disp Date"), LabelPoints, false, QRect(360, 2280, 1755, 255),
        chkDate);
    chkTime = checkBox(this, "chkTime");
    place(chkTime, 120, 2580, 195, 255);
    label(this, "Label8", QStringLiteral("Disp Time"), LabelPoints, false, QRect(360, 2580, 1275, 255),
        chkTime);
    chkLog = checkBox(this, "chkLog");
    place(chkLog, 120, 2880, 195, 255);
    label(
        this, "Label9", QStringLiteral("Log File"), LabelPoints, false, QRect(360, 2880, 1275, 255), chkLog);

    btnCancel = button(this, "btnCancel", QStringLiteral("Cancel"));
    place(btnCancel, 480, 3240, 855, 375);
    OkBtn = button(this, "OkBtn", QStringLiteral("Set"));
    place(OkBtn, 1440, 3240, 615, 375);

    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(OkBtn, &QPushButton::clicked, this, &OptionsDialog::OkBtnClick);
}

void OptionsDialog::fill()
{
    const QPoint corner = m_host.owner->frameGeometry().topLeft();
    move(Twips::point(Twips::fromPixels(corner.x()) + 250, Twips::fromPixels(corner.y()) + 2100));
    const Settings &s = m_host.settings;
    chkTX->setChecked(s.SyncTx);
    chkRX->setChecked(s.SyncRx);
    chkAlm->setChecked(s.Alarm);
    // The main window's toggles as they stand, which may differ from DispDate, DispTime, LogFile.
    chkDate->setChecked(m_host.chkDate->isChecked());
    chkTime->setChecked(m_host.chkTime->isChecked());
    chkLog->setChecked(m_host.chkLog->isChecked());
    inHH->setText(NumberReading::twoDigits(s.TimerH));
    inMM->setText(NumberReading::twoDigits(s.TimerM));
    inSS->setText(NumberReading::twoDigits(s.TimerS));
    inFsize->setText(QString::number(s.FontSize));
    inStby->setText(QString::number(s.Stanby));
}

OptionBoxes OptionsDialog::boxes() const
{
    return { inHH->text(), inMM->text(), inSS->text(), inFsize->text(), inStby->text() };
}

OptionToggles OptionsDialog::toggles() const
{
    return { chkTX->isChecked(), chkRX->isChecked(), chkAlm->isChecked(), chkDate->isChecked(),
        chkTime->isChecked(), chkLog->isChecked() };
}

void OptionsDialog::OkBtnClick()
{
    // A second press that arrives while the window is already going does nothing.
    if (m_closing)
        return;
    const OptionToggles switches = toggles();
    applyOptionToggles(m_host.settings, switches);

    const OptionBoxes texts = boxes();
    const OptionChecks checks = checkOptionBoxes(texts);
    FormWidgets::markEntry(inHH, checks.inHH);
    FormWidgets::markEntry(inMM, checks.inMM);
    FormWidgets::markEntry(inSS, checks.inSS);
    FormWidgets::markEntry(inFsize, checks.inFsize);
    FormWidgets::markEntry(inStby, checks.inStby);
    if (!checks.allPass())
        return;

    applyOptionBoxes(m_host.settings, texts);
    m_host.reloadCountdown();
    m_host.writeSettingsFile(optionFileValues(texts, switches));
    Q_EMIT applied();
    m_host.focusInput();
    close();
}

void OptionsDialog::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    Q_EMIT closed();
    event->accept();
}
