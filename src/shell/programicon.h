// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The program's icon for every window. The small sizes, which title bars show, are given at
// once; the large ones follow when the main window has first painted, since handing all of
// them to the window system delays that first paint by several milliseconds.
void installProgramIcon(QWidget &mainWindow);
