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
// The entry boxes and the colons between the time boxes share this size; captions and buttons use
// the smaller one below.
constexpr double BoxPoints = 14.25;
constexpr double LabelPoints = 11.25;

// clang-format off
constexpr FormWidgets::DesignedPlace Places[] = {
    { "inHH", { 120, 120, 420, 420 } },
    { "Label1(0)", { 540, 120, 135, 375 } },
    { "inMM", { 660, 120, 420, 420 } },
    { "Label2", { 1080, 120, 135, 375 } },
    { "inSS", { 1200, 120, 420, 420 } },
    { "inFsize", { 120, 540, 420, 420 } },
    { "Label10", { 600, 660, 1035, 255 } },
    { "inStby", { 120, 960, 420, 420 } },
    { "Label5", { 600, 1020, 1515, 255 } },
    { "chkTX", { 120, 1440, 195, 255 } },
    { "Label3", { 360, 1440, 1755, 255 } },
    { "chkRX", { 120, 1740, 195, 255 } },
    { "Label4", { 360, 1740, 1755, 255 } },
    { "chkAlm", { 120, 2040, 195, 195 } },
    { "Label6", { 360, 1980, 1755, 255 } },
    { "chkDate", { 120, 2280, 195, 255 } },
    { "Label7", { 360, 2280, 1755, 255 } },
    { "chkTime", { 120, 2580, 195, 255 } },
    { "Label8", { 360, 2580, 1275, 255 } },
    { "chkLog", { 120, 2880, 195, 255 } },
    { "Label9", { 360, 2880, 1275, 255 } },
    { "btnCancel", { 480, 3240, 855, 375 } },
    { "OkBtn", { 1440, 3240, 615, 375 } },
};
// clang-format on

QLineEdit *entryBox(QWidget *parent, const char *name, const QString &text, Qt::Alignment align)
{
    auto *box = named(new QLineEdit(text, parent), name);
    box->setFont(Fonts::pGothic(BoxPoints));
    box->setAlignment(align | Qt::AlignVCenter);
    // No length limit: a long entry is checked and written as typed, never cut.
    box->setMaxLength(std::numeric_limits<int>::max());
    // The object name is what ties a control to its row in Places, so it has to be set before this
    // call and spelled as in the table.
    place(box, Places);
    return box;
}

// A label; the control it stands beside, if any, takes its text as its name for a screen reader.
void label(QWidget *parent, const char *name, const QString &text, double points, bool bold,
    QWidget *control = nullptr)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setFont(Fonts::pGothic(points, bold));
    place(l, Places);
    if (control)
        FormWidgets::labelFor(l, control);
}

QCheckBox *checkBox(QWidget *parent, const char *name)
{
    // Created without a text of its own: the caption is a separate label that buildControls adds
    // beside it.
    auto *box = named(new QCheckBox(parent), name);
    place(box, Places);
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = named(new QPushButton(text, parent), name);
    b->setFont(Fonts::pGothic(LabelPoints));
    // Neither button acts as a default button, so Enter typed in an entry box neither applies nor
    // cancels.
    b->setAutoDefault(false);
    b->setDefault(false);
    place(b, Places);
    return b;
}

} // namespace

FormWidgets::Layout OptionsDialog::layout()
{
    return Places;
}

// The host is copied, but its settings and toggles are references, so both must outlive the
// window. The owner must not be null, since its icon and position are read here.
OptionsDialog::OptionsDialog(const OptionsHost &host)
    : QWidget(host.owner,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmOpt"));
    QAccessible::installFactory(FormWidgets::accessibleDialog);
    setWindowTitle(QStringLiteral("Option Setting"));
    // The window deletes itself after closing, so whoever holds a pointer has to let go of it on
    // closed, as OptionsInstance does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(m_host.owner->windowIcon());
    // 2205 x 3765 twips outside; a frame that a window manager adds only once the window is
    // shown goes around the designed client area, so no control is cut off.
    const QSize frame = frameGeometry().size() - size();
    // At 15 twips a pixel, 2205 x 3765 is 147 x 251 pixels, less any frame already known.
    setFixedSize(Twips::size(2205, 3765) - frame);
    buildControls();
    fill();
}

// Tab order follows the order of creation here: the boxes, the switches, then Cancel before Set.
// The starting texts are replaced by fill for each control the settings table names.
void OptionsDialog::buildControls()
{
    inHH = entryBox(this, "inHH", QStringLiteral("00"), Qt::AlignHCenter);
    inHH->setAccessibleName(QStringLiteral("Timeout hours")); // the time has no label of its own
    label(this, "Label1(0)", QStringLiteral(":"), BoxPoints, true);
    inMM = entryBox(this, "inMM", QStringLiteral("03"), Qt::AlignHCenter);
    inMM->setAccessibleName(QStringLiteral("Timeout minutes"));
    label(this, "Label2", QStringLiteral(":"), BoxPoints, true);
    inSS = entryBox(this, "inSS", QStringLiteral("00"), Qt::AlignHCenter);
    inSS->setAccessibleName(QStringLiteral("Timeout seconds"));

    inFsize = entryBox(this, "inFsize", QStringLiteral("9"), Qt::AlignRight);
    label(this, "Label10", QStringLiteral("FontSize"), LabelPoints, false, inFsize);
    inStby = entryBox(this, "inStby", QStringLiteral("5"), Qt::AlignRight);
    label(this, "Label5", QStringLiteral("Stanby (sec)"), LabelPoints, false, inStby);

    chkTX = checkBox(this, "chkTX");
    label(this, "Label3", QStringLiteral("Sync Transmit"), LabelPoints, false, chkTX);
    chkRX = checkBox(this, "chkRX");
    label(this, "Label4", QStringLiteral("Sync Recive"), LabelPoints, false, chkRX);
    chkAlm = checkBox(this, "chkAlm");
    label(this, "Label6", QStringLiteral("Alarm"), LabelPoints, false, chkAlm);
    chkDate = checkBox(this, "chkDate");
    label(this, "Label7", QStringLiteral("Disp Date"), LabelPoints, false, chkDate);
    chkTime = checkBox(this, "chkTime");
    label(this, "Label8", QStringLiteral("Disp Time"), LabelPoints, false, chkTime);
    chkLog = checkBox(this, "chkLog");
    label(this, "Label9", QStringLiteral("Log File"), LabelPoints, false, chkLog);

    btnCancel = button(this, "btnCancel", QStringLiteral("Cancel"));
    OkBtn = button(this, "OkBtn", QStringLiteral("Set"));

    // Cancel goes straight to close, so nothing typed reaches the settings or the file.
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(OkBtn, &QPushButton::clicked, this, &OptionsDialog::apply);

    // Index i ties a table entry to its control here and to its text and check result in fill,
    // texts and apply. The lookup is by object name and finds existing children only, so it comes
    // after all controls are created; renaming a control means changing the table and Places too.
    for (size_t i = 0; i < SettingsTable::Count; ++i) {
        m_controls[i] = findChild<QWidget *>(QLatin1String(SettingsTable::Entries[i].control));
        Q_ASSERT(m_controls[i]);
    }
}

void OptionsDialog::fill()
{
    const QPoint corner = m_host.owner->frameGeometry().topLeft();
    // The offset is added in twips before the conversion back: at 15 twips a pixel, 140 pixels
    // down and just under 17 to the right of the owner's frame corner.
    move(Twips::point(Twips::fromPixels(corner.x()) + 250, Twips::fromPixels(corner.y()) + 2100));
    // The main window's toggles as they stand, which may differ from DispDate, DispTime, LogFile.
    const SettingsTable::Texts shown = SettingsTable::textsOf(m_host.settings, m_host.toggles);
    for (size_t i = 0; i < SettingsTable::Count; ++i) {
        // Whatever is not a line edit is cast to a check box without a test, so a table entry may
        // name only these two kinds of control.
        if (auto *box = qobject_cast<QLineEdit *>(m_controls[i]))
            box->setText(shown[i]);
        else
            static_cast<QCheckBox *>(m_controls[i])->setChecked(shown[i] == QLatin1String("1"));
    }
}

// The reverse of fill: one snapshot of all controls in table order, which apply then uses for the
// switches, the checks, the numbers and the file alike.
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

    // Every box is marked by its own result before the decision below, so one press shows all
    // failing entries together.
    const SettingsTable::Checks checks = SettingsTable::check(entered);
    for (size_t i = 0; i < SettingsTable::Count; ++i) {
        if (auto *box = qobject_cast<QLineEdit *>(m_controls[i]))
            FormWidgets::markEntry(box, checks[i]);
    }
    // After a failed check the window stays open with its entries, and the numbers, the countdown
    // and the file are not touched.
    if (!SettingsTable::allPass(checks))
        return;

    // The countdown loads the configured time, so the numbers must be in the settings before it is
    // reloaded.
    SettingsTable::applyNumbers(m_host.settings, entered);
    m_host.reloadCountdown();
    // The boxes as typed, the switches as "1" or "0".
    m_host.writeSettingsFile(entered);
    Q_EMIT applied();
    m_host.focusInput();
    // This runs closeEvent at once, but the deletion waits for the event loop, so the method can
    // still return through this object.
    close();
}

void OptionsDialog::closeEvent(QCloseEvent *event)
{
    // Set before closed is emitted, so a Set press arriving from then until the deletion finds the
    // flag and returns.
    m_closing = true;
    Q_EMIT closed();
    event->accept();
}
