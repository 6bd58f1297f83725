// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// Each harness defines this one entry: libFuzzer calls it with generated inputs, and the replay
// driver that `make test` runs calls it with every file of the harness's corpus.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
