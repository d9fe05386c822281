// Places the start block at its fixed address: word 0 the argument count, then one pointer per
// NUL-terminated argument, the strings themselves in the same mapping.
#pragma once

#include <cstdint>

namespace host {

// Maps the block at base::START_BLOCK_ADDRESS (never over an existing mapping) and fills it;
// returns the address, or 0 when it cannot be placed.
uint64_t start_block_place(int argc, const char* const* argv);

}  // namespace host
