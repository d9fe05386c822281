// The fixture of the builders' tests: a life host whose builders' shared words (the canvas
// widgets' cell, their rule stamps, the accent flag) start and end at their start values.
#pragma once

#include "life_fixture.h"
#include "tarn/form/form_build.h"

namespace form_test {

class BuildHost : public LifeHost {
 protected:
  void SetUp() override {
    LifeHost::SetUp();
    tarn::form_build_forget_for_tests();
  }
  void TearDown() override {
    tarn::form_build_forget_for_tests();
    LifeHost::TearDown();
  }
};

}  // namespace form_test
