// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/mainwindow.h"

#include "platform/formwidgets.h"

#include "chat/chathistory.h"
#include "chat/chathistorybox.h"
#include "chat/chatinput.h"
#include "chat/logviewer.h"
#include "chat/scrollkeys.h"
#include "monitor/busyswitch.h"
#include "monitor/countdownengine.h"
#include "monitor/lamp.h"
#include "monitor/segmentbar.h"
#include "monitor/spokendisplay.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/syscolors.h"
#include "platform/twips.h"
#include "settings/settings.h"
#include "shell/aboutbox.h"
#include "shell/clientarea.h"
#include "shell/countdowndisplay.h"
#include "shell/resizerule.h"
#include "shell/startbutton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace
{
using FormWidgets::named;
using FormWidgets::place;

// clang-format off
constexpr FormWidgets::DesignedPlace Places[] = {
    { "monLED", { 60, 120, 255, 375 } },
    { "Mesg", { 1980, 120, 1635, 375 } },
    { "StartBtn", { 3720, 120, 495, 375 } },
    { "PauseBtn", { 4320, 120, 495, 375 } },
    { "RstBtn", { 4920, 120, 495, 375 } },
    { "chkDate", { 60, 960, 795, 285 } },
    { "chkTime", { 900, 960, 795, 285 } },
    { "chkLog", { 1740, 960, 735, 285 } },
    { "cmdClr", { 2580, 960, 795, 285 } },
    { "chkBusy", { 3660, 960, 795, 285 } },
    { "btnView", { 4500, 960, 915, 285 } },
    // From here on the resize rule moves and sizes them with the window.
    { "lChat", { 60, 1380, 5415, 5895 } },
    { "sInput", { 60, 7320, 4755, 360 } },
    { "B_Send", { 4860, 7320, 555, 315 } },
};
// clang-format on

// Names a control and puts it where the table places that name.
template <typename W> W *placed(W *widget, const char *name)
{
    // place gets only the widget and the table, so the name must be on the widget first; nesting
    // the calls ensures that.
    place(named(widget, name), Places);
    return widget;
}

// The name must be one of the rows in Places, since placed looks the button's position up by it.
QPushButton *button(QWidget *parent, const char *name, const QString &text, double points, bool bold)
{
    auto *b = placed(new QPushButton(text, parent), name);
    b->setFont(Fonts::pGothic(points, bold));
    b->setAutoDefault(false);
    return b;
}

QPushButton *toggle(QWidget *parent, const char *name, const QString &text)
{
    auto *t = button(parent, name, text, 9, false);
    t->setCheckable(true);
    return t;
}

// Replaces two roles and keeps the rest of the widget's palette. The Window role is painted only
// on a widget that fills its own background, as Mesg is set to do.
void setColours(QWidget *widget, const QColor &background, const QColor &text)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, text);
    widget->setPalette(pal);
}
} // namespace

// The two callbacks given to m_outer read ManualMode each time they run, so a later change of mode
// counts without telling m_outer.
MainWindow::MainWindow(const MainWindowModels &models, QWidget *parent)
    : QMainWindow(parent)
    , m_engine(models.engine)
    , m_busy(models.busy)
    , m_chat(models.chat)
    , m_toggles(models.toggles)
    , m_outer(
          *this, [this] { return smallestOuterTwips(m_engine.state().ManualMode); },
          [this] { applyResizeRule(); })
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(MessageBox::ProgramTitle);
    m_client = new ClientArea(this);
    setCentralWidget(m_client);

    buildTimerDisplay();
    buildChatRow();
    buildMenus();
    setTabOrder();
    // Must follow the build steps: setStored ends by calling applyResizeRule, which may move
    // lChat, sInput and B_Send, and those pointers are unset until buildChatRow has run.
    m_outer.setStored(DesignedPlacement);

    connect(&m_engine, &CountdownEngine::displayChanged, this, &MainWindow::showDisplay);
    connect(&m_engine, &CountdownEngine::captionChanged, this, &QWidget::setWindowTitle);
    // Until the window is brought up: a minimised or covered window still tells the time is up.
    connect(&m_engine, &CountdownEngine::timeUp, this, [this] { QApplication::alert(this); });
    connect(&m_busy, &BusySwitch::shown, this, &MainWindow::showBusy);
    connect(&m_busy, &BusySwitch::focusInput, this, &MainWindow::focusInput);
}

// Defined here because the header only declares LogViewer, and the unique_ptr needs the complete
// type to delete it.
MainWindow::~MainWindow() = default;

FormWidgets::Layout MainWindow::layout()
{
    return Places;
}

void MainWindow::buildTimerDisplay()
{
    monLED = placed(new Lamp(MonitorColor::Grey, m_client), "monLED");
    monLED->setAccessibleName(SpokenDisplay::lampState(MonitorColor::Grey));
    monLED->setAccessibleDescription(QStringLiteral("Status lamp"));
    m_countdown = new CountdownDisplay(m_client);

    Mesg = placed(new QLabel(m_client), "Mesg");
    Mesg->setFont(Fonts::pGothic(15.75, true));
    Mesg->setAlignment(Qt::AlignCenter);
    Mesg->setAutoFillBackground(true);
    setColours(Mesg, MonitorColor::LightGrey, MonitorColor::Olive);

    StartBtn = placed(new StartButton(m_client), "StartBtn");
    StartBtn->setAutoDefault(false);
    StartBtn->setAccessibleName(QStringLiteral("Start"));
    PauseBtn = button(m_client, "PauseBtn", QStringLiteral("ll"), 9.75, true);
    // Without a name of its own the button would be read out by its caption, which is two letters
    // standing in for bars.
    PauseBtn->setAccessibleName(QStringLiteral("Pause"));
    RstBtn = button(m_client, "RstBtn", QStringLiteral("■"), 9.75, true);
    RstBtn->setAccessibleName(QStringLiteral("Reset"));
    // A press changes nothing in the window itself; what the engine makes of it comes back through
    // displayChanged to showDisplay.
    connect(StartBtn, &QPushButton::clicked, &m_engine, &CountdownEngine::start);
    connect(PauseBtn, &QPushButton::clicked, &m_engine, &CountdownEngine::pause);
    connect(RstBtn, &QPushButton::clicked, &m_engine, &CountdownEngine::reset);

    // The bar has no row in Places, so it does not go through placed.
    Shape1 = new SegmentBar(m_client);
}

void MainWindow::buildChatRow()
{
    chkDate = toggle(m_client, "chkDate", QStringLiteral("Date"));
    chkTime = toggle(m_client, "chkTime", QStringLiteral("Time"));
    chkLog = toggle(m_client, "chkLog", QStringLiteral("Log"));
    cmdClr = button(m_client, "cmdClr", QStringLiteral("Clear"), 9, false);
    chkBusy = toggle(m_client, "chkBusy", QStringLiteral("Free"));
    chkBusy->setAccessibleName(QStringLiteral("Busy")); // its caption changes, its name does not
    btnView = button(m_client, "btnView", QStringLiteral("Log Open"), 9, false);

    // Kept in a local of its own type because lChat is a plain QPlainTextEdit pointer, which lacks
    // the focusInput signal connected below; input is kept for the same reason.
    auto *history = new ChatHistoryBox(m_chat, m_client);
    lChat = placed(history, "lChat");
    lChat->setFont(Fonts::pGothic(9));
    lChat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lChat->setAccessibleName(QStringLiteral("Chat history"));
    ScrollKeys::install(lChat);
    auto *input = new ChatInput(m_client);
    sInput = placed(input, "sInput");
    sInput->setFont(Fonts::pGothic(12));
    sInput->setAccessibleName(QStringLiteral("Chat input"));
    B_Send = button(m_client, "B_Send", QStringLiteral("Send"), 9, false);

    // setChecked emits toggled but not clicked, so this covers presses only; showChatToggles moves
    // the focus itself.
    for (QPushButton *stamp : { chkDate, chkTime, chkLog })
        connect(stamp, &QPushButton::clicked, this, &MainWindow::focusInput);
    // Not clicked: Space and a screen reader's toggle change the state without a click.
    connect(chkBusy, &QPushButton::toggled, &m_busy, &BusySwitch::setBusy);

    // The toggles' states, however they change, and what the chat takes from them.
    connect(chkDate, &QPushButton::toggled, this, [this](bool down) {
        // m_toggles refers to a struct owned outside the window, so its holder sees the new state
        // without asking the button. The chat is told separately.
        m_toggles.date = down;
        m_chat.setDateStamp(down);
    });
    connect(chkTime, &QPushButton::toggled, this, [this](bool down) {
        m_toggles.time = down;
        m_chat.setTimeStamp(down);
    });
    connect(chkLog, &QPushButton::toggled, this, [this](bool down) {
        m_toggles.log = down;
        m_chat.setLogging(down);
    });
    // Reads the text at the moment of sending and leaves the line as it is; the input is cleared
    // only when the chat emits inputEmptied.
    const auto sendInputLine = [this] { m_chat.sendInputLine(sInput->text()); };
    connect(B_Send, &QPushButton::clicked, this, sendInputLine);
    connect(input, &ChatInput::enterPressed, this, sendInputLine);
    connect(cmdClr, &QPushButton::clicked, this, [this] {
        m_chat.clear();
        focusInput();
    });
    connect(&m_chat, &ChatHistory::inputEmptied, sInput, &QLineEdit::clear);
    connect(&m_chat, &ChatHistory::focusInput, this, &MainWindow::focusInput);
    connect(history, &ChatHistoryBox::focusInput, this, &MainWindow::focusInput);
    connect(btnView, &QPushButton::clicked, this, [this] { logViewer().showFrom(outerTwips().topLeft()); });
}

// Option, Timer and Exit only emit this window's signals and leave the action to whoever is
// connected; About is handled here. It is an action directly on the menu bar, not a menu.
void MainWindow::buildMenus()
{
    QMenu *mnuFile = menuBar()->addMenu(QStringLiteral("File(&F)"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuOpt = mnuFile->addAction(QStringLiteral("Option(&O)"));
    mnuOpt->setObjectName(QStringLiteral("mnuOpt"));
    connect(mnuOpt, &QAction::triggered, this, &MainWindow::optionsChosen);
    mnuTSet = mnuFile->addAction(QStringLiteral("Timer(&T)"));
    mnuTSet->setObjectName(QStringLiteral("mnuTSet"));
    connect(mnuTSet, &QAction::triggered, this, &MainWindow::timeWindowChosen);
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuBar"));
    mnuExit = mnuFile->addAction(QStringLiteral("Exit(&E)"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit, &QAction::triggered, this, &MainWindow::exitChosen);
    mnuAbout = menuBar()->addAction(QStringLiteral("About(&A)"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    connect(mnuAbout, &QAction::triggered, this, [this] { AboutBox::open(*this); });
}

void MainWindow::setTabOrder()
{
    const QWidget *order[] = { StartBtn, PauseBtn, RstBtn, lChat, sInput, B_Send, chkTime, chkLog, chkDate,
        cmdClr, btnView, chkBusy };
    // Each call puts the second widget right after the first, so the pairs must be linked from the
    // front: 12 controls take 11 calls. The array sets the order, which is not left to right:
    // chkTime and chkLog come before chkDate.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(const_cast<QWidget *>(order[i - 1]), const_cast<QWidget *>(order[i]));
}

// Works before or after the viewer exists: the pointer is kept for a viewer made later and passed
// on to one already made. Only the address is stored, so the dialog must outlive its use here.
void MainWindow::setFileDialog(FileDialog &dialog)
{
    m_fileDialog = &dialog;
    if (m_viewer)
        m_viewer->setFileDialog(m_fileDialog);
}

LogViewer &MainWindow::logViewer()
{
    // Made on first use: most runs never open it, and start-up need not pay for it.
    if (!m_viewer) {
        m_viewer = std::make_unique<LogViewer>(m_chat.dailyLog());
        m_viewer->setFileDialog(m_fileDialog);
        // Closing the viewer does not reset m_viewer, so the next call returns the same object and
        // this connection is made only once.
        connect(m_viewer.get(), &LogViewer::closed, this, &MainWindow::focusInput);
    }
    return *m_viewer;
}

void MainWindow::showDisplay()
{
    const MonitorDisplay &d = m_engine.display();
    if (Mesg->text() != d.mesgText)
        Mesg->setText(d.mesgText);
    // Setting a palette sends a change event and repaints, so it is done only on a difference.
    // Both roles are compared because setColours writes both.
    if (Mesg->palette().color(QPalette::Window) != d.mesgBack
        || Mesg->palette().color(QPalette::WindowText) != d.mesgFore)
        setColours(Mesg, d.mesgBack, d.mesgFore);
    monLED->setFill(d.led);
    FormWidgets::setSpokenName(monLED, SpokenDisplay::lampState(d.led));
    m_countdown->showTime(d);
    Shape1->setColors(m_engine.barColors());
}

// When the button already has the given state, setChecked emits nothing, so showing the result of
// a press does not call setBusy again. When it differs, toggled does pass the state on to m_busy.
void MainWindow::showBusy(bool busy)
{
    chkBusy->setChecked(busy);
    chkBusy->setText(busy ? QStringLiteral("Busy") : QStringLiteral("Free"));
    QPalette pal = lChat->palette();
    // Base is the background behind the history's text, so the whole pane changes colour with the
    // state.
    pal.setColor(QPalette::Base, systemColor(busy ? SystemColor::ScrollBar : SystemColor::Window));
    lChat->setPalette(pal);
}

void MainWindow::focusInput()
{
    // Both tests are needed: isVisibleTo is false once applyManualLayout has hidden sInput but
    // ignores whether the window itself is shown, which isVisible covers.
    if (sInput->isVisibleTo(this) && isVisible())
        sInput->setFocus();
}

void MainWindow::showChatToggles(const ChatToggles &shown)
{
    bool changed = false;
    // The pairs copy the three values before the loop starts, so shown may be the same struct that
    // the toggled handlers write to.
    for (const auto &[toggle, down] : { std::pair { chkDate, shown.date }, std::pair { chkTime, shown.time },
             std::pair { chkLog, shown.log } }) {
        // Compared before setChecked, which would make the two equal. Several changes still lead
        // to a single focusInput call after the loop.
        changed = changed || toggle->isChecked() != down;
        toggle->setChecked(down);
    }
    if (changed)
        focusInput();
}

void MainWindow::showChatFontSize(int16_t points)
{
    if (points <= 0)
        return;
    // Starts from the pane's current font so that only the size changes and the family and weight
    // stay.
    QFont font = lChat->font();
    font.setPointSize(points);
    lChat->setFont(font);
}

// Hides the chat and station controls and shrinks the window around the timer. Nothing in this
// class shows them again. ManualMode should already be set, since setOuterTwips takes the smallest
// size and the resize rule from it.
void MainWindow::applyManualLayout()
{
    for (QWidget *w : std::initializer_list<QWidget *> {
             chkDate, chkTime, chkLog, cmdClr, lChat, sInput, B_Send, btnView, chkBusy })
        w->hide();
    QRect outer = outerTwips();
    // 1800 twips are 120 pixels at 96 DPI. The value lies below the 3000 twips under which
    // OuterPlacement stores the normal height instead of the current one; a taller compact window
    // would overwrite it in the settings.
    outer.setHeight(1800);
    setOuterTwips(outer);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The rule may resize the window, which brings control back here; this ends once the rule
    // returns the size the window already has.
    applyResizeRule();
}

void MainWindow::applyResizeRule()
{
    // A minimised window's size is not one to lay the controls out by, or to correct.
    if (isMinimized())
        return;
    const QRect outer = outerTwips();
    // The leading :: picks the free function; without it the name would find this member, which
    // takes no arguments.
    const ResizeLayout layout = ::applyResizeRule(outer.width(), outer.height(), m_engine.state().ManualMode);
    if (layout.width != outer.width() || layout.height != outer.height()) {
        // The rule works on outer sizes but resize takes the inner one, so the frame comes off
        // first: an outer width of 5595 with 120 of frame gives 5475 twips, or 365 pixels at 96
        // DPI.
        const QSize extra = m_outer.frameExtraTwips();
        resize(Twips::size(layout.width - extra.width(), layout.height - extra.height()));
    }
    // Without a chat part in the layout the three controls keep their last geometry.
    if (!layout.chat)
        return;
    const auto &chat = *layout.chat;
    lChat->setGeometry(Twips::rect(chat.lChat));
    sInput->setGeometry(Twips::rect(chat.sInput));
    B_Send->setGeometry(Twips::rect(chat.B_Send));
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events also come when the window is restored; the flag keeps those from taking the
    // focus away from where the user left it.
    if (m_firstShow) {
        m_firstShow = false;
        StartBtn->setFocus();
        // The frame's size is unknown until the window system has added it, so the placement is
        // applied again then; the wait is 20 polls of 50 ms, about one second.
        m_outer.reapplyOnceFramed();
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Emitted before the event is accepted, so directly connected slots run while the window still
    // has its placement to read. They cannot prevent the closing, as the event is accepted
    // whatever they do.
    Q_EMIT unloading();
    event->accept();
}

WindowPlacement MainWindow::placementTwips() const
{
    // In manual mode a window 1800 high whose last stored height was 7965 is reported as 7965, so
    // the next normal run gets its full height back.
    return m_outer.stored(m_engine.state().ManualMode);
}
