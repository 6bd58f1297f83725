// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Windows without the Japanese faces gets the IPA Gothic faces that come with the program, in
// the folder "fonts" beside the executable; the substitutions in Fonts then find them.
void addBundledFonts();
