// Every key the host's encoder sends, with every modifier set it takes, through the host's
// script and window events into the decoder: each comes back with its code, Shift and Ctrl.
#include <string>

#include "gadra_fixture.h"
#include "host/key_encoder.h"
#include "host/script.h"

namespace {

using gadra_test::GadraHostTest;

struct decoded {
  uint64_t code;
  bool shift, ctrl;
  bool operator==(const decoded&) const = default;
};

void PrintTo(const decoded& d, std::ostream* os) {
  *os << "{" << d.code << (d.shift ? " shift" : "") << (d.ctrl ? " ctrl" : "") << "}";
}

// What the key should decode to; `before` is what the key before it left, for the keys that keep
// the last modifier (Escape, and Ctrl-N, which reads as up).
decoded expected(host::key_stroke k, decoded before) {
  const bool shift = k.modifiers & host::KEY_MOD_SHIFT, alt = k.modifiers & host::KEY_MOD_ALT;
  const bool ctrl = k.modifiers & host::KEY_MOD_CTRL;
  // Keys sent as single bytes carry no modifiers, so they clear both flags; the cursor and
  // function keys bring their own. Alt has no flag here and shows just in the codes of Alt-F9 and
  // Alt-F10.
  const decoded plain{0, false, false}, modified{0, shift, ctrl};
  auto with = [](decoded d, uint64_t code) { return decoded{code, d.shift, d.ctrl}; };
  switch (k.id) {
    case host::KEY_CHAR: {
      const bool small = k.ch >= 'a' && k.ch <= 'z', capital = k.ch >= 'A' && k.ch <= 'Z';
      if ((small || capital) && ctrl) {
        // Ctrl with a letter keeps the low five bits, so a gives 1 and n gives 14. Shift is lost,
        // since both cases of a letter give the same byte.
        const uint64_t byte = uint64_t(k.ch & 0x1F);
        if (byte == 14) return with(before, gadra::KEY_UP);
        return with(plain, byte == 10 ? gadra::KEY_ENTER : byte);  // Ctrl-J is a line feed
      }
      // Shift turns a small letter into its capital and leaves other characters as they are, with
      // no Shift reported.
      return with(plain, uint8_t(small && shift ? k.ch - 'a' + 'A' : k.ch));
    }
    case host::KEY_ENTER:
      return with(plain, gadra::KEY_ENTER);
    case host::KEY_TAB:
      return with(plain, shift ? static_cast<uint64_t>(gadra::KEY_SHIFT_TAB) : uint64_t{9});
    case host::KEY_BACKSPACE:
      return with(plain, 127);
    case host::KEY_SPACE:
      return with(plain, ' ');
    case host::KEY_ESCAPE:
      return with(before, gadra::KEY_ESCAPE);
    case host::KEY_UP:
      return with(modified, gadra::KEY_UP);
    case host::KEY_DOWN:
      return with(modified, gadra::KEY_DOWN);
    case host::KEY_LEFT:
      return with(modified, gadra::KEY_LEFT);
    case host::KEY_RIGHT:
      return with(modified, gadra::KEY_RIGHT);
    case host::KEY_HOME:
      return with(modified, gadra::KEY_HOME);
    case host::KEY_END:
      return with(modified, gadra::KEY_END);
    case host::KEY_PAGE_UP:
      return with(modified, gadra::KEY_PAGE_UP);
    case host::KEY_PAGE_DOWN:
      return with(modified, gadra::KEY_PAGE_DOWN);
    case host::KEY_DELETE:
      // Shift alone has a code of its own; Shift with Ctrl or Alt gives the ordinary Delete code
      // with its flags.
      return with(modified,
                  k.modifiers == host::KEY_MOD_SHIFT ? gadra::KEY_SHIFT_DELETE : gadra::KEY_DELETE);
    default:
      break;
  }
  const uint64_t f = k.id - host::KEY_F1;  // F1 is 0
  const bool alt_only = alt && !shift && !ctrl;
  if (f == 8 && alt_only) return with(modified, gadra::KEY_ALT_F9);
  if (f == 9 && alt_only) return with(modified, gadra::KEY_ALT_F10);
  // The codes form two runs, F1 to F5 and from F6 on: F6 has f = 5 and gives KEY_F6 + 0.
  return with(modified, f < 5 ? gadra::KEY_F1 + f : gadra::KEY_F6 + f - 5);
}

class KeyRoundTrip : public GadraHostTest {};

TEST_F(KeyRoundTrip, EveryEncodedKeyComesBackWithItsModifiers) {
  const int64_t handle = host_test::make_window(100, 50, 200, 100);
  ASSERT_GT(handle, 0);
  host::script_set_end_handler([] {});
  // Follows the modifiers the decoder has kept from the key before. It must be updated after each
  // key sent, in the same order, or the expectations for Escape and Ctrl-N go wrong.
  decoded last{0, false, false};
  uint64_t keys = 0;
  for (uint64_t id = 0; id <= host::KEY_LAST; id++) {
    // The characters run from 0x21 to 0x7E, 94 in all; the space is left out because it has its
    // own key id.
    const uint64_t chars = id == host::KEY_CHAR ? 0x7E - 0x21 + 1 : 1;
    for (uint64_t c = 0; c < chars; c++) {
      for (uint64_t mods = 0; mods <= host::KEY_MOD_ALL; mods++) {
        const host::key_stroke k{host::key_id(id), char(id == host::KEY_CHAR ? 0x21 + c : 0), mods};
        uint8_t bytes[host::INPUT_KEY_MAX_BYTES];
        // The encoder returns 0 for a combination it does not send. Nothing reaches the decoder
        // then, so last stays as it is.
        if (host::key_encode(k, bytes) == 0) continue;
        const std::string line = "key " + host::key_text(k);
        ASSERT_TRUE(host::script_load_text(line.c_str())) << line;
        host::script_start();
        std::vector<decoded> got;
        // One key may arrive in more than one batch, so batches are taken until an empty one.
        for (auto batch = host_test::take_batch(handle); !batch.empty();
             batch = host_test::take_batch(handle)) {
          for (const host_test::event_record& e : batch) {
            ASSERT_EQ(e.type, 1u) << line;
            const uint64_t code = gadra::wevent_decode_key(e.a);
            // A code of 0 means that the byte gave no finished key, as in the middle of an escape
            // sequence.
            if (code) got.push_back({code, gadra::wevent_key_shift(), gadra::wevent_key_ctrl()});
          }
          // An ESC byte may begin a sequence, so it counts as the Escape key once the batch ends
          // with nothing after it.
          if (gadra::wevent_end_batch()) {
            got.push_back({gadra::KEY_ESCAPE, gadra::wevent_key_shift(), gadra::wevent_key_ctrl()});
          }
        }
        const decoded want = expected(k, last);
        // The whole vector is compared, so a key that decodes to two codes, or to none, fails as
        // well as one with a wrong code.
        EXPECT_EQ(got, std::vector<decoded>{want}) << line;
        last = want;
        keys++;
      }
    }
  }
  EXPECT_GT(keys, 94u * 2);  // the printable characters with and without Shift at least
}

}  // namespace
