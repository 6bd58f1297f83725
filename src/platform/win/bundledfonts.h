// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Windows without the Japanese faces gets the IPA Gothic faces that come with the program, in
// the folder "fonts" beside the executable; the substitutions in Fonts then find them. Where the
// system's own dialog face is missing too (Wine in Japanese names one it does not have, and its
// menus and boxes fall back to a serif face), the bundled Gothic takes its place.
void addBundledFonts();
