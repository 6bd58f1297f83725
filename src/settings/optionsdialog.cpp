// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/optionsdialog.h"

#include "platform/formwidgets.h"

#include "platform/fonts.h"
#include "platform/twips.h"
#include "settings/settings.h"
#include "settings/settingstable.h"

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

void label(QWidget *parent, const char *name, const QString &text, double points, bool bold, QRect twips)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setFont(Fonts::pGothic(points, bold));
    l->setGeometry(Twips::rect(twips));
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
    label(this, "Label1(0)", QStringLiteral(":"), BoxPoints, true, QRect(540, 120, 135, 375));
    inMM = entryBox(this, "inMM", QStringLiteral("03"), Qt::AlignHCenter);
    place(inMM, 660, 120, 420, 420);
    label(this, "Label2", QStringLiteral(":"), BoxPoints, true, QRect(1080, 120, 135, 375));
    inSS = entryBox(this, "inSS", QStringLiteral("00"), Qt::AlignHCenter);
    place(inSS, 1200, 120, 420, 420);

    inFsize = entryBox(this, "inFsize", QStringLiteral("9"), Qt::AlignRight);
    place(inFsize, 120, 540, 420, 420);
    label(this, "Label10", QStringLiteral("FontSize"), LabelPoints, false, QRect(600, 660, 1035, 255));
    inStby = entryBox(this, "inStby", QStringLiteral("5"), Qt::AlignRight);
    place(inStby, 120, 960, 420, 420);
    label(this, "Label5", QStringLiteral("Stanby (sec)"), LabelPoints, false, QRect(600, 1020, 1515, 255));

    chkTX = checkBox(this, "chkTX");
    place(chkTX, 120, 1440, 195, 255);
    label(this, "Label3", QStringLiteral("Sync Transmit"), LabelPoints, false, QRect(360, 1440, 1755, 255));
    chkRX = checkBox(this, "chkRX");
    place(chkRX, 120, 1740, 195, 255);
    label(this, "Label4", QStringLiteral("Sync Recive"), LabelPoints, false, QRect(360, 1740, 1755, 255));
    chkAlm = checkBox(this, "chkAlm");
    place(chkAlm, 120, 2040, 195, 195);
    label(this, "Label6", QStringLiteral("Alarm"), LabelPoints, false, QRect(360, 1980, 1755, 255));
    chkDate = checkBox(this, "chkDate");
    place(chkDate, 120, 2280, 195, 255);
    label(this, "Label7", QStringLiteral("Disp Date"), LabelPoints, false, QRect(360, 2280, 1755, 255));
    chkTime = checkBox(this, "chkTime");
    place(chkTime, 120, 2580, 195, 255);
    label(this, "Label8", QStringLiteral("Disp Time"), LabelPoints, false, QRect(360, 2580, 1275, 255));
    chkLog = checkBox(this, "chkLog");
    place(chkLog, 120, 2880, 195, 255);
    label(this, "Label9", QStringLiteral("Log File"), LabelPoints, false, QRect(360, 2880, 1275, 255));

    btnCancel = button(this, "btnCancel", QStringLiteral("Cancel"));
    place(btnCancel, 480, 3240, 855, 375);
    OkBtn = button(this, "OkBtn", QStringLiteral("Set"));
    place(OkBtn, 1440, 3240, 615, 375);

    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(OkBtn, &QPushButton::clicked, this, &OptionsDialog::apply);

    for (size_t i = 0; i < SettingsTable::Count; ++i) {
        m_controls[i] = findChild<QWidget *>(QLatin1String(SettingsTable::Entries[i].control));
        Q_ASSERT(m_controls[i]);
    }
}

void OptionsDialog::fill()
{
    const QPoint corner = m_host.owner->frameGeometry().topLeft();
    move(Twips::point(Twips::fromPixels(corner.x()) + 250, Twips::fromPixels(corner.y()) + 2100));
    // The main window's toggles as they stand, which may differ from DispDate, DispTime, LogFile.
    const SettingsTable::Texts shown = SettingsTable::textsOf(m_host.settings, m_host.toggles);
    for (size_t i = 0; i < SettingsTable::Count; ++i) {
        if (auto *box = qobject_cast<QLineEdit *>(m_controls[i]))
            box->setText(shown[i]);
        else
            static_cast<QCheckBox *>(m_controls[i])->setChecked(shown[i] == QLatin1String("1"));
    }
}

SettingsTable::Texts OptionsDialog::texts() const
{
    SettingsTable::Texts texts;
    for (size_t i = 0; i < SettingsTable::Count; ++i) {
        if (auto *box = qobject_cast<QLineEdit *>(m_controls[i]))
            texts[i] = box->text();
        else
            texts[i] = SettingsTable::flagText(static_cast<QCheckBox *>(m_controls[i])->isChecked());
    }
    return texts;
}

void OptionsDialog::apply()
{
    // A second press that arrives while the window is already going does nothing.
    if (m_closing)
        return;
    // The switches apply before anything is checked, and stay when a check fails.
    const SettingsTable::Texts entered = texts();
    SettingsTable::applySwitches(m_host.settings, entered);

    const SettingsTable::Checks checks = SettingsTable::check(entered);
    for (size_t i = 0; i < SettingsTable::Count; ++i) {
        if (auto *box = qobject_cast<QLineEdit *>(m_controls[i]))
            FormWidgets::markEntry(box, checks[i]);
    }
    if (!SettingsTable::allPass(checks))
        return;

    SettingsTable::applyNumbers(m_host.settings, entered);
    m_host.reloadCountdown();
    // The boxes as typed, the switches as "1" or "0".
    m_host.writeSettingsFile(entered);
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
