// The fixture of every test on the started library: the library loaded and started hidden, its
// render lock held as the main thread holds it in the task walk (unless the test's threads take
// it), and everything ended after the test.
#pragma once

#include <gtest/gtest.h>

#include "program/startup/yel_import.h"
#include "tests/program/started_library.h"

namespace test {

// A fixture that adds its own set-up runs this one's first (and returns when it failed); its own
// tear-down runs before this one's.
class StartedLibrary : public ::testing::Test {
 protected:
  StartedLibrary() = default;
  // Without the render lock: for tests whose engine threads take it themselves.
  explicit StartedLibrary(bool hold_render_lock) : hold_render_lock_(hold_render_lock) {}

  void SetUp() override {
    ASSERT_TRUE(yel::LoadLibraryFrom(YEL_LIBRARY));
    render_ = StartLibraryHidden();
    ASSERT_NE(render_, nullptr);
    if (!hold_render_lock_) return;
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
  bool hold_render_lock_ = true;
  bool locked_ = false;
};

}  // namespace test
