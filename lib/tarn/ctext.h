// The painter's complex-script text path (right-to-left and Arabic runs), as the painter and the
// text entries reach it.
//
// The path is not built yet: it asks for no scratch, so a bound painter keeps complex text off, and
// `ctext_prepare` declines every run, which sends the text entries down their simple left-to-right
// path.
#pragma once

#include <cstdint>

#include "tarn/text/gsub.h"
#include "tarn/text/ucd.h"

namespace tarn {

struct painter;
struct text_style;

// Bytes of the complex-text scratch a bound painter takes; 0 while the path is not built.
uint64_t ctext_scratch_size();
// Prepares a run for the complex path and returns its code-point count, or 0 when the path does
// not take it (then the caller's simple path draws it). Always 0 without Unicode data.
uint64_t ctext_prepare(painter& p, const text_style& style, const char* text, uint64_t len);

}  // namespace tarn
