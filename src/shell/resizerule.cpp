// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/resizerule.h"

namespace
{
// Computes the main window's layout from its outer size by plain arithmetic in twips, touching no
// widget. applyResizeRule() first raises the size to its minimum and then, outside manual mode,
// places the chat controls from the corrected size; smallestOuterTwips() gives the same minimums.
constexpr int MinWidth = 5640;
constexpr int MinHeight = 3000;
constexpr int ManualHeight = 1800;
constexpr int BottomMargin = 825; // against the outer size: frame, title and menu bar included
constexpr int RightMargin = 225;
constexpr int ChatLeft = 60;
constexpr int ChatTop = 1380;
constexpr int InputLeft = 60;
constexpr int InputHeight = 360;
constexpr int SendWidth = 555;
constexpr int SendHeight = 315;
} // namespace

ResizeLayout applyResizeRule(int width, int height, bool manualMode)
{
    ResizeLayout layout;
    layout.width = width < MinWidth ? MinWidth : width;
    if (manualMode) {
        // Manual heights of 1800 to 2999 also drop to 1800; 3000 and above stay.
        layout.height = height < MinHeight ? ManualHeight : height;
        return layout;
    }
    layout.height = height < MinHeight ? MinHeight : height;
    const int W = layout.width;
    const int H = layout.height;

    ResizeLayout::Chat chat;
    // At 5640 by 3000 the history is 5355 wide and 435 high. It ends at 1815, where the input line
    // starts, and its right edge, 5415, is also the Send button's.
    chat.lChat
        = QRect(ChatLeft, ChatTop, W - (ChatLeft + RightMargin), H - (ChatTop + InputHeight + BottomMargin));
    const int inputTop = H - (InputHeight + BottomMargin);
    const int inputWidth = W - (SendWidth + InputLeft + RightMargin);
    chat.sInput = QRect(InputLeft, inputTop, inputWidth, InputHeight);
    chat.B_Send = QRect(InputLeft + inputWidth, inputTop, SendWidth, SendHeight);
    layout.chat = chat;
    return layout;
}

QSize smallestOuterTwips(bool manualMode)
{
    return { MinWidth, manualMode ? ManualHeight : MinHeight };
}
