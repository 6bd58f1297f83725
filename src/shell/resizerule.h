// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>
#include <optional>

// Where the main window's resize rule puts things, all in twips. width and height are the
// window's outer size after the rule; chat is empty where the chat controls do not follow.
struct ResizeLayout {
    int width = 0;
    int height = 0;
    struct Chat {
        QRect lChat;
        QRect sInput;
        QRect B_Send;
    };
    std::optional<Chat> chat;
};

// The rule the main window runs on every size change: a minimum width in both modes, in
// manual mode a height below 3000 snaps to 1800, otherwise to 3000 and the chat history,
// input line and Send button follow the window.
ResizeLayout applyResizeRule(int width, int height, bool manualMode);

// The smallest outer size the rule leaves a window, in twips.
QSize smallestOuterTwips(bool manualMode);
