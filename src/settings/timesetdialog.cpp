// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/timesetdialog.h"

#include "platform/formwidgets.h"

#include "platform/fonts.h"
#include "platform/twips.h"
#include "settings/scheduleflags.h"
#include "settings/timewindowstate.h"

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
constexpr double FormPoints = 9;
constexpr double BoxPoints = 14.25;
constexpr double LabelPoints = 11.25;
// Twips, like the numbers in Places. A twip is 1/1440 inch, so at 96 dpi a box is 28 pixels
// square.
constexpr int BoxSide = 420;
// The gap between two boxes of a time; its ":" is a little wider and sits centred on it.
constexpr int BoxGap = 60;
constexpr int SeparatorWidth = 75;

constexpr QRect timeBoxAt(int left, int top)
{
    return { left, top, BoxSide, BoxSide };
}

// The ":" after the box at left.
constexpr QRect separatorAfter(int boxLeft, int top)
{
    // The offset is negative because the label is wider than the gap: (60 - 75) / 2 truncates to
    // -7. For a box at 1260 the label runs from 1673 to 1748, which overlaps the box ending at
    // 1680 by 7 and the next one at 1740 by 8.
    return { boxLeft + BoxSide + (BoxGap - SeparatorWidth) / 2, top, SeparatorWidth, BoxSide };
}

// clang-format off
constexpr FormWidgets::DesignedPlace Places[] = {
    { "Label6", { 1260, 120, 1335, 255 } },
    { "Label7", { 2940, 120, 1335, 255 } },
    { "Label3", { 120, 360, 855, 315 } },
    { "Label4", { 120, 960, 855, 315 } },
    { "Label1", { 2700, 420, 255, 255 } },
    { "Label2", { 2700, 1020, 255, 195 } },
    { "Label5(0)", separatorAfter(1260, 360) },
    { "Label5(1)", separatorAfter(1740, 360) },
    { "Label5(2)", separatorAfter(2940, 360) },
    { "Label5(3)", separatorAfter(3420, 360) },
    { "Label5(4)", separatorAfter(1260, 900) },
    { "Label5(5)", separatorAfter(1740, 900) },
    { "Label5(6)", separatorAfter(2940, 900) },
    { "Label5(7)", separatorAfter(3420, 900) },
    { "chkT00", { 1020, 420, 195, 255 } },
    { "inH00", timeBoxAt(1260, 360) },
    { "inM00", timeBoxAt(1740, 360) },
    { "inS00", timeBoxAt(2220, 360) },
    { "inH01", timeBoxAt(2940, 360) },
    { "inM01", timeBoxAt(3420, 360) },
    { "inS01", timeBoxAt(3900, 360) },
    { "chkT01", { 1020, 960, 195, 195 } },
    { "inH02", timeBoxAt(1260, 900) },
    { "inM02", timeBoxAt(1740, 900) },
    { "inS02", timeBoxAt(2220, 900) },
    { "inH03", timeBoxAt(2940, 900) },
    { "inM03", timeBoxAt(3420, 900) },
    { "inS03", timeBoxAt(3900, 900) },
    { "btnCancel", { 2760, 1440, 855, 375 } },
    { "btnSet", { 3720, 1440, 615, 375 } },
};
// clang-format on

// Names a control and puts it where the table places that name.
template <typename W> W *placed(W *widget, const char *name)
{
    // The name has to be set before place() runs, since it is what selects the row of Places. A
    // control therefore needs the same spelling here and in the table.
    place(named(widget, QLatin1String(name)), Places);
    return widget;
}

// A click turns the toggle on or off; dimmed is only ever set from the settings file, and a
// click on a dimmed toggle turns it on, as a Windows check box does.
class EnableToggle : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    // Once a QCheckBox has been given the partial state it becomes tristate, and its own version
    // of this method would bring dimmed back into the cycle of clicks.
    void nextCheckState() override
    {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    return placed(new QLabel(text, parent), name);
}

QLineEdit *timeBox(QWidget *parent, const char *name)
{
    // The "00" is only a starting text; showContents() replaces it before the constructor ends.
    auto *box = placed(new QLineEdit(QStringLiteral("00"), parent), name);
    box->setFont(Fonts::pGothic(BoxPoints));
    box->setAlignment(Qt::AlignCenter);
    // No length limit: a long entry fails its check instead of being cut.
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = placed(new QPushButton(text, parent), name);
    b->setFont(Fonts::pGothic(LabelPoints));
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

// The controls are built before showContents() writes to them, and the toggles are connected last
// so that this first filling does not emit togglesChanged. The host is copied, but its settings
// and schedule are references, so both must outlive the dialog.
TimeSetDialog::TimeSetDialog(const TimeSetHost &host, const TimeWindowContents &contents)
    : QWidget(host.owner,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmTimeSet"));
    QAccessible::installFactory(FormWidgets::accessibleDialog);
    setWindowTitle(QStringLiteral("SetTime"));
    // Closing deletes the dialog, so a pointer to it must be dropped when closed() is emitted.
    setAttribute(Qt::WA_DeleteOnClose);
    // No icon of its own: a window without one shows its owner's, the program's icon.
    setFont(Fonts::pGothic(FormPoints));
    // 4485 x 2025 twips outside, as the options dialog measures itself.
    const QSize frame = frameGeometry().size() - size();
    // setFixedSize() sets the inner area, so the frame, as far as the window reports one by now,
    // is taken off the outer size.
    setFixedSize(Twips::size(4485, 2025) - frame);
    buildControls();
    showContents(contents);
    // Either toggle's change sends both values, so a receiver can store the pair without asking
    // which one moved.
    for (QCheckBox *toggle : { chkT00, chkT01 })
        connect(toggle, &QCheckBox::stateChanged, this,
            [this] { Q_EMIT togglesChanged(toggleValue(chkT00), toggleValue(chkT01)); });
}

// The order of creation is also the initial Tab order: each row's toggle, its start boxes and its
// end boxes, then Cancel and Set. Moving a line here changes how the keyboard walks through the
// dialog.
void TimeSetDialog::buildControls()
{
    auto *label6 = label(this, "Label6", QStringLiteral("Start Time"));
    label6->setAlignment(Qt::AlignCenter);
    auto *label7 = label(this, "Label7", QStringLiteral("End Time"));
    label7->setAlignment(Qt::AlignCenter);
    auto *label3 = label(this, "Label3", QStringLiteral("Timer01"));
    label3->setFont(Fonts::pGothic(LabelPoints));
    auto *label4 = label(this, "Label4", QStringLiteral("Timer02"));
    label4->setFont(Fonts::pGothic(LabelPoints));
    label(this, "Label1", QStringLiteral("～"));
    label(this, "Label2", QStringLiteral("～"));
    // Label5(0) to Label5(7), before the boxes so that a box covers its overhang.
    for (const char *name : { "Label5(0)", "Label5(1)", "Label5(2)", "Label5(3)", "Label5(4)", "Label5(5)",
             "Label5(6)", "Label5(7)" })
        label(this, name, QStringLiteral(":"))->setAlignment(Qt::AlignCenter);

    chkT00 = placed(new EnableToggle(this), "chkT00");
    FormWidgets::labelFor(label3, chkT00);
    inH00 = timeBox(this, "inH00");
    inM00 = timeBox(this, "inM00");
    inS00 = timeBox(this, "inS00");
    inH01 = timeBox(this, "inH01");
    inM01 = timeBox(this, "inM01");
    inS01 = timeBox(this, "inS01");
    chkT01 = placed(new EnableToggle(this), "chkT01");
    FormWidgets::labelFor(label4, chkT01);
    inH02 = timeBox(this, "inH02");
    inM02 = timeBox(this, "inM02");
    inS02 = timeBox(this, "inS02");
    inH03 = timeBox(this, "inH03");
    inM03 = timeBox(this, "inM03");
    inS03 = timeBox(this, "inS03");

    btnCancel = button(this, "btnCancel", QStringLiteral("Cancel"));
    btnSet = button(this, "btnSet", QStringLiteral("Set"));

    // This must follow the creation of all twelve boxes, because it reaches them through boxes().
    // The headings are read from the labels, so the accessible names follow the visible text.
    nameTimeBoxes({ label3->text(), label4->text() }, { label6->text(), label7->text() });

    connect(btnCancel, &QPushButton::clicked, this, &TimeSetDialog::cancel);
    connect(btnSet, &QPushButton::clicked, this, &TimeSetDialog::apply);
}

// A box's name is its row's and its column's headings and its part: "Timer01 Start Time hours".
void TimeSetDialog::nameTimeBoxes(const QStringList &rows, const QStringList &columns)
{
    const QString parts[] = { QStringLiteral("hours"), QStringLiteral("minutes"), QStringLiteral("seconds") };
    const auto edits = boxes();
    // Six boxes make a row and three make a time. Index 10 is inM03: 10 / 6 = 1 gives "Timer02",
    // 10 / 3 % 2 = 1 gives "End Time" and 10 % 3 = 1 gives "minutes".
    for (size_t i = 0; i < edits.size(); ++i)
        edits[i]->setAccessibleName(
            rows[int(i / 6)] + QLatin1Char(' ') + columns[int(i / 3 % 2)] + QLatin1Char(' ') + parts[i % 3]);
}

FormWidgets::Layout TimeSetDialog::layout()
{
    return Places;
}

std::array<QLineEdit *, 12> TimeSetDialog::boxes() const
{
    // The order must match TimeBoxes and TimeChecks, because texts, checks and widgets are paired
    // by index alone. The arithmetic in nameTimeBoxes() depends on it too.
    return { inH00, inM00, inS00, inH01, inM01, inS01, inH02, inM02, inS02, inH03, inM03, inS03 };
}

int TimeSetDialog::toggleValue(const QCheckBox *toggle)
{
    switch (toggle->checkState()) {
    case Qt::Checked:
        return ToggleOn;
    case Qt::PartiallyChecked:
        return ToggleDimmed;
    default:
        return ToggleOff;
    }
}

void TimeSetDialog::setToggleValue(QCheckBox *toggle, int value)
{
    // A value other than 1 or 2, such as -1 or 7, leaves the toggle unchecked, so an unexpected
    // number is shown as off.
    toggle->setCheckState(value == ToggleOn ? Qt::Checked
            : value == ToggleDimmed         ? Qt::PartiallyChecked
                                            : Qt::Unchecked);
}

void TimeSetDialog::showContents(const TimeWindowContents &contents)
{
    move(Twips::point(contents.placeTwips.x(), contents.placeTwips.y()));
    const auto edits = boxes();
    // The texts are shown as they come, without a check; checkTimeBoxes() sees them only when Set
    // is pressed.
    for (size_t i = 0; i < edits.size(); ++i)
        edits[i]->setText(contents.boxes[i]);
    setToggleValue(chkT00, contents.chkT00);
    setToggleValue(chkT01, contents.chkT01);
}

void TimeSetDialog::apply()
{
    // A second press that arrives while the window is already going does nothing.
    if (m_closing)
        return;
    const auto edits = boxes();
    TimeBoxes texts;
    for (size_t i = 0; i < edits.size(); ++i)
        texts[i] = edits[i]->text();
    const TimeChecks checks = checkTimeBoxes(texts);
    // Passing boxes go through markEntry() as well, so the marks reflect this press and not an
    // earlier one. All failing boxes are marked together, before the early return.
    for (size_t i = 0; i < edits.size(); ++i)
        FormWidgets::markEntry(edits[i], checks[i]);
    // One failing box stops the whole action: nothing is stored or saved, and the dialog stays
    // open with the texts as typed.
    if (!allPass(checks))
        return;

    // Settings and schedule are updated before saveSettings() so that the save sees the new
    // values. close() comes last because closed() makes TimeWindowHolder discard the stored
    // contents, and the toggles to be saved would go with them.
    applyTimeBoxes(m_host.settings, texts);
    applyTimeToggles(m_host.schedule, toggleValue(chkT00), toggleValue(chkT01));
    m_host.saveSettings();
    m_host.focusInput();
    close();
}

// Typed times are dropped, as nothing here reads the boxes. Toggle changes have already reached
// the stored contents through togglesChanged, but those contents end with the window.
void TimeSetDialog::cancel()
{
    m_host.focusInput();
    close();
}

void TimeSetDialog::closeEvent(QCloseEvent *event)
{
    // Set, Cancel and the close box all come through here. The flag is raised before closed() is
    // emitted, so an apply() arriving from then on returns at once. The deletion is deferred, so
    // receivers of the signal still have a live dialog.
    m_closing = true;
    Q_EMIT closed();
    event->accept();
}
