// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for Kovanti's start-up and memory: an empty Qt 6 main window of the same
// place and size (100, 100, 5640, 8460 twips), and nothing else.
#include <QApplication>
#include <QMainWindow>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Qt"));
    const double pixelsPerTwip = window.screen()->logicalDotsPerInch() / 1440.0;
    const auto px = [pixelsPerTwip](int twips) { return qRound(twips * pixelsPerTwip); };
    window.setGeometry(px(100), px(100), px(5640), px(8460));
    window.show();
    return app.exec();
}
