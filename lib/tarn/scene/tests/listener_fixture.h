// Shared by the listener tests: a scene tree built from a parent list, and a handler that logs
// each call (listener, current node, phase) and answers what its probe says.
#pragma once

#include <cstdint>
#include <vector>

#include "base/page_alloc.h"
#include "host/gate.h"
#include "tarn/scene/listeners.h"
#include "tarn/scene/scene_tree.h"

namespace tarn::listener_test {

struct call {
  uint64_t listener, node;
  uint32_t phase;
  bool operator==(const call&) const = default;
};

struct probe {
  std::vector<call>* log;
  uint64_t listener;
  uint64_t answer;
};

inline uint64_t logging_handler(uint64_t argument, input_event* event, const input_listener_cell*) {
  const probe* p = reinterpret_cast<const probe*>(argument);
  p->log->push_back({p->listener, event->current, event->phase});
  return p->answer;
}
inline const input_listener_cell logging_cell = {logging_handler};

struct listener_row {
  uint32_t user_id, type_mask;
  bool capture;
  uint64_t answer;
};

// A tree from parents (-1 for none) and user ids, and a table from listener rows.
struct listener_world {
  scene_tree tree{};
  input_listener_table table{};
  std::vector<probe> probes;
  std::vector<call> log;

  listener_world() {
    host::install();
    scene_reset(&tree);
    input_listeners_init(&table);
  }
  ~listener_world() { base::page_free(tree.nodes, SCENE_MAX_NODES * sizeof(tree_node)); }
  listener_world(const listener_world&) = delete;
  listener_world& operator=(const listener_world&) = delete;

  void build(const std::vector<int64_t>& parents, const std::vector<uint32_t>& ids) {
    scene_reset(&tree);
    for (uint64_t i = 0; i < parents.size(); ++i) {
      const uint64_t parent = parents[i] < 0 ? SCENE_NONE : static_cast<uint64_t>(parents[i]);
      scene_create(&tree, parent, TREE_CONTAINER);
      scene_set_id(&tree, i, ids[i]);
    }
  }
  void listen(const std::vector<listener_row>& rows) {
    input_listeners_init(&table);
    probes.clear();
    probes.reserve(rows.size());  // the table keeps their addresses
    for (const listener_row& s : rows) {
      probes.push_back({&log, probes.size(), s.answer});
      input_listeners_add(&table, s.user_id, s.type_mask, s.capture, &logging_cell,
                          reinterpret_cast<uint64_t>(&probes.back()));
    }
  }
  bool dispatch(uint64_t target, uint32_t type) {
    log.clear();
    input_event e;
    input_event_init(&e, type);
    e.target = target;
    return input_listeners_dispatch(&table, &tree, &e);
  }
};

}  // namespace tarn::listener_test
