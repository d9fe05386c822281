// The slider's value geometry, shared by its painter and the pointer handlers. The minimum and
// maximum (words WD_MIN, WD_MAX) and the value are signed words.
#pragma once

#include <cstdint>

namespace gadra {

// The value's place between minimum and maximum in per cent, the value held to that range; 0 when
// the maximum is not above the minimum.
uint64_t wpaint_slider_percent(uint64_t id);
// The value under pointer x over the widget's whole width (less half a thumb at each end); the
// widget is damaged when it changed. A slider whose maximum lies below its minimum takes the
// minimum.
void wpaint_slider_set_from_x(uint64_t id, uint64_t px);

// The painted track: after the label and a gap, with room for the value text kept at the right
// end; 0 wide when that leaves none.
uint64_t wpaint_slider_track_x(uint64_t id);
uint64_t wpaint_slider_track_w(uint64_t id);
// Label, track with its filled part, round thumb and the value; only the label when the track
// would be shorter than SLIDER_TRACK_MIN_W.
void wpaint_slider(uint64_t id);

constexpr uint64_t SLIDER_TRACK_MIN_W = 8;

}  // namespace gadra
