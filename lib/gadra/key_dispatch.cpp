// Key dispatch to the focused widget.
#include "gadra/keys.h"

namespace gadra {

// Focus and its key handling come with the focus module; until then a key goes nowhere.
void wevent_dispatch_key(uint64_t /*window*/, uint64_t /*code*/) {}

}  // namespace gadra
