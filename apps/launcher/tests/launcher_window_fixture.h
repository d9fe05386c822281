// The launcher's menus and questions in this process: a window of the form layer over the real
// host, the catalogue empty (keys show as themselves), tracing on, the launcher's state fresh.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "launcher/appdir.h"
#include "launcher/launcher_state.h"
#include "launcher/locale.h"
#include "tarn/form/tests/life_fixture.h"

namespace test {

class launcher_window : public form_test::LifeHost {
 protected:
  void SetUp() override {
    LifeHost::SetUp();
    launcher::launcher_state_reset();
    launcher::locale_load_english("", 0);
    open_app(600, 450);
    launcher::state().trace_on = 1;
  }
  void TearDown() override {
    launcher::appdir_clear(false);
    launcher::launcher_state_reset();
    LifeHost::TearDown();
  }
  std::string read_file(const std::string& path) const {
    std::ifstream in(root + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

}  // namespace test
