// SPDX-License-Identifier: GPL-3.0-or-later
// The floor that counts for Kovanti's start-up and memory: a Qt 6 main window of the same place
// and size (100, 100, 5640, 8460 twips) with a menu bar of the same two entries, drawing the
// same texts at the same places in the same faces (the IPA Gothic faces that stand in for the
// MS faces, the menu in the application's default face), and nothing else.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>

namespace
{
double g_pixelsPerTwip = 1.0 / 15;

int px(int twips)
{
    return qRound(twips * g_pixelsPerTwip);
}

struct Text {
    int left, top, width, height;
    const char *text;
    double points;
    bool bold;
    Qt::Alignment align;
};

// The main window's texts as the program shows them when it first paints.
const Text Texts[] = {
    { 480, 180, 375, 375, "00", 14.25, true, Qt::AlignRight },
    { 840, 180, 135, 375, ":", 14.25, true, Qt::AlignHCenter },
    { 960, 180, 375, 375, "00", 14.25, true, Qt::AlignRight },
    { 1320, 180, 135, 375, ":", 14.25, true, Qt::AlignHCenter },
    { 1440, 180, 375, 375, "00", 14.25, true, Qt::AlignRight },
    { 4320, 120, 495, 375, "ll", 9.75, true, Qt::AlignHCenter },
    { 4920, 120, 495, 375, "■", 9.75, true, Qt::AlignHCenter },
    { 60, 960, 795, 285, "Date", 9, false, Qt::AlignHCenter },
    { 900, 960, 795, 285, "Time", 9, false, Qt::AlignHCenter },
    { 1740, 960, 735, 285, "Log", 9, false, Qt::AlignHCenter },
    { 2580, 960, 795, 285, "Clear", 9, false, Qt::AlignHCenter },
    { 3660, 960, 795, 285, "Free", 9, false, Qt::AlignHCenter },
    { 4500, 960, 915, 285, "Log Open", 9, false, Qt::AlignHCenter },
    { 4860, 7275, 555, 315, "Send", 9, false, Qt::AlignHCenter },
};

class TextArea : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (const Text &t : Texts) {
            QFont font(QStringLiteral("IPAPGothic"));
            font.setPointSizeF(t.points);
            font.setBold(t.bold);
            painter.setFont(font);
            painter.drawText(QRect(px(t.left), px(t.top), px(t.width), px(t.height)),
                int(t.align | Qt::AlignVCenter), QString::fromUtf8(t.text));
        }
    }
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Text floor"));
    g_pixelsPerTwip = window.screen()->logicalDotsPerInch() / 1440.0;
    window.menuBar()->addMenu(QStringLiteral("File(&F)"));
    window.menuBar()->addAction(QStringLiteral("About(&A)"));
    window.setCentralWidget(new TextArea);
    window.setGeometry(px(100), px(100), px(5640), px(8460));
    window.show();
    return app.exec();
}
