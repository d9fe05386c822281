// The program the host runs: each executable defines it (the launcher, or a probe in tests). It
// takes the address of the start block and returns the exit status.
#pragma once

#include <cstdint>

int64_t program_main(uint64_t start_block);

// The program's own arguments explained, for the host's --help; a program that has none to
// explain does not define it.
const char* program_usage();
