#include "tarn/scene/glass_panel.h"

#include "tarn/scene/scenepaint.h"

namespace tarn {

uint64_t glass_theme_level(const scenepaint_ctx* ctx) {
  if (ctx == nullptr || ctx->theme == nullptr) return 0;
  const uint64_t level = static_cast<uint64_t>(ctx->theme->metrics.word[GLASS_THEME_METRIC]);
  return level > GLASS_MAX_LEVEL ? GLASS_MAX_LEVEL : level;
}

bool glass_draw_panel(scenepaint_ctx*, uint64_t, int64_t, double, double, double, double, double) {
  return false;  // the pipeline lands in the next commit
}

}  // namespace tarn
