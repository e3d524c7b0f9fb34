// The fixture of every test on the started library: the library loaded and started hidden, its
// render lock held as the main thread holds it in the task walk, and everything ended after the
// test.
#pragma once

#include <gtest/gtest.h>

#include "program/startup/yel_import.h"
#include "tests/program/started_library.h"

namespace test {

// A fixture that adds its own set-up runs this one's first (and returns when it failed); its own
// tear-down runs before this one's.
class StartedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(yel::LoadLibraryFrom(YEL_LIBRARY));
    render_ = StartLibraryHidden();
    ASSERT_NE(render_, nullptr);
    yel::YelRenderLockEnter();
    locked_ = true;
  }
  void TearDown() override {
    if (locked_) yel::YelRenderLockLeave();
    locked_ = false;
    yel::YelRenderSetActive(nullptr);
    yel::YelRenderUninit(render_);
    yel::YelUninit();
  }

  YelRender* render_ = nullptr;

 private:
  bool locked_ = false;
};

}  // namespace test
