// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/aboutbox.h"

#include "platform/fonts.h"
#include "platform/formwidgets.h"
#include "platform/twips.h"
#include "shell/mainwindow.h"
#include "shell/programinfo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace
{
// clang-format off
constexpr FormWidgets::DesignedPlace Places[] = {
    { "picIcon", { 120, 240, 540, 540 } },
    { "lblTitle", { 780, 120, 1065, 225 } },
    { "lblVersion", { 1860, 120, 2055, 225 } },
    { "lblDescription", { 780, 420, 3585, 270 } },
    { "readme", { 780, 780, 3615, 255 } },
    { "lblDisclaimer", { 60, 1200, 4305, 315 } },
    { "Thanks", { 60, 1560, 4215, 255 } },
    { "cmdOK", { 1380, 1860, 1380, 345 } },
    { "copyright", { 180, 2280, 4155, 255 } },
};
// clang-format on

QLabel *label(QWidget *parent, const char *name, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop)
{
    // The name selects the row of Places, so it must be set before place() and match the table's
    // spelling.
    auto *l = FormWidgets::named(new QLabel(parent), QLatin1String(name));
    FormWidgets::place(l, Places);
    l->setAlignment(align);
    return l;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    // The palette is copied, changed and set again, because palette() gives only read access and
    // the widget repaints through setPalette().
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colour);
    widget->setPalette(pal);
}

// One of the two lines of the rule under the help-file line, from 0 to 4380 twips across.
void ruleLine(QWidget *parent, const char *name, int top, int pixels, const QColor &colour)
{
    // The position and width are twips but the height is in pixels, so the two lines stay 2 and 1
    // pixels thick whatever the scaling.
    auto *line = new QWidget(parent);
    line->setObjectName(QLatin1String(name));
    line->setGeometry(0, Twips::toPixels(top), Twips::toPixels(4380), pixels);
    // A plain child widget does not paint its own background, so without this the colour would
    // never appear.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, colour);
    line->setPalette(pal);
}
} // namespace

FormWidgets::Layout AboutBox::layout()
{
    return Places;
}

// The owner's direct children are searched, so each main window has at most one box. One that is
// found is brought forward as it stands, without running fill() again or moving it. The box
// deletes itself on closing, so the returned pointer must not be kept beyond that.
AboutBox *AboutBox::open(MainWindow &owner)
{
    if (auto *box = owner.findChild<AboutBox *>(QString(), Qt::FindDirectChildrenOnly)) {
        box->raise();
        box->activateWindow();
        return box;
    }
    auto *box = new AboutBox(owner);
    box->show();
    return box;
}

AboutBox::AboutBox(MainWindow &owner)
    : QDialog(&owner,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    // Deletion on close takes the box out of the owner's children, which lets a later open() build
    // a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Version Info."));
    // The box's default face is the one the windows are designed in, as in the other dialogs:
    // the labels are sized for its metrics.
    setFont(Fonts::pGothic(9));
    setFixedSize(Twips::size(4440, 2595));

    picIcon = label(this, "picIcon");
    QIcon icon = owner.windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    // The size is already the designed one because label() placed the picture: 540 twips, or 36
    // pixels at 96 dpi. Asking for the pixmap before placing would use the wrong size.
    picIcon->setPixmap(icon.pixmap(picIcon->size()));
    lblTitle = label(this, "lblTitle");
    setTextColour(lblTitle, Qt::black);
    lblVersion = label(this, "lblVersion");
    lblDescription = label(this, "lblDescription");
    setTextColour(lblDescription, Qt::black);
    readme = label(this, "readme");
    // The white line lies under the grey one and shows below it: an etched rule.
    ruleLine(this, "Line1(0)", 1140, 2, QColor(255, 255, 255));
    // Later siblings are stacked above earlier ones, so swapping these two calls would hide the
    // grey line under the thicker white one.
    ruleLine(this, "Line1(1)", 1140, 1, QColor(128, 128, 128));
    lblDisclaimer = label(this, "lblDisclaimer", Qt::AlignHCenter | Qt::AlignTop);
    setTextColour(lblDisclaimer, Qt::black);
    Thanks = label(this, "Thanks", Qt::AlignHCenter | Qt::AlignTop);
    cmdOK = FormWidgets::named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("cmdOK"));
    FormWidgets::place(cmdOK, Places);
    // As the default button it is pressed by Enter, which then takes the same path as a click.
    cmdOK->setDefault(true);
    cmdOK->setFocus();
    connect(cmdOK, &QPushButton::clicked, this, &AboutBox::closeToTheInput);
    copyright = label(this, "copyright", Qt::AlignRight | Qt::AlignTop);

    // This comes last because fill() writes through the label pointers set above.
    fill();
}

void AboutBox::fill()
{
    move(m_owner.pos());
    // Replaces the shorter title set in the constructor with one that starts with the program's
    // name.
    setWindowTitle(ProgramInfo::Title + QStringLiteral(" Version Info."));
    lblVersion->setText(QStringLiteral("Ver. ") + ProgramInfo::versionNumbers());
    lblTitle->setText(ProgramInfo::Title);
    lblDescription->setText(QStringLiteral("Transmit timeout prevent monitor Utility"));
    readme->setText(QStringLiteral("HELP File is [ Readme.txt ]"));
    lblDisclaimer->setText(QStringLiteral("Message:  Enjoy EchoLink Life!!"));
    Thanks->setText(QStringLiteral("Thanks: the EchoLink community"));
    copyright->setText(QStringLiteral("Kovanti developers"));
}

void AboutBox::closeToTheInput()
{
    m_owner.focusInput();
    close();
}

void AboutBox::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Escape with reject(), which bypasses closeToTheInput() and so would not
    // return the focus to the input. Clicking the button gives Escape the same ending as OK. With
    // a modifier held, the key goes to QDialog like the others.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
