// The program the host runs: each executable defines it (the launcher, or a probe in tests). It
// takes the address of the start block and returns the exit status.
#pragma once

#include <cstdint>

int64_t program_main(uint64_t start_block);
