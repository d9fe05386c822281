// Complex-script text entry points while the path is not built: no scratch, and every run declined.
#include "tarn/ctext.h"

#include "tarn/painter.h"

namespace tarn {

uint64_t ctext_scratch_size() { return 0; }

uint64_t ctext_prepare(painter& p, const text_style&, const char*, uint64_t) {
  p.ctext_count = 0;
  return 0;
}

}  // namespace tarn
