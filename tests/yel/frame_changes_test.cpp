// Frames are composed only when what they draw changed, the last composed frame is read once for
// any number of thumbnails, and the GL frame can be copied from a thread that does not draw.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "YEL/render/camera.h"
#include "YEL/render/frame_record.h"
#include "YEL/render/gl_renderer.h"
#include "YEL/render/last_frame.h"
#include "YEL/render/renderer.h"
#include "YEL/transitions/screen_transitions.h"
#include "YEL/window/window_proc.h"
#include "os/window.h"
#include "tests/yel/sprite_test_support.h"

namespace {

using spritetest::DrawingFixture;

class FrameChangesTest : public DrawingFixture {
 protected:
  void SetUp() override {
    DrawingFixture::SetUp();
    system_.param.game_width = kGameWidth;
    system_.param.game_height = kGameHeight;
  }
  uint64_t Composed() const { return system_.last_frame.ComposedCount(); }
  // The software blend keeps a colour channel within a few steps of the sprite's.
  static bool Near(uint32_t pixel, uint32_t colour) {
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = static_cast<int>((pixel >> shift) & 0xFF);
      const int b = static_cast<int>((colour >> shift) & 0xFF);
      if (a - b > 4 || b - a > 4) return false;
    }
    return true;
  }
  // Presents until a frame composes nothing more, at most `limit` frames; the frames composed.
  uint64_t PresentUntilIdle(int limit = 4) {
    const uint64_t before = Composed();
    for (int i = 0; i < limit; ++i) {
      const uint64_t at = Composed();
      Present();
      if (Composed() == at) break;
    }
    return Composed() - before;
  }
};

TEST_F(FrameChangesTest, AnUnchangedScreenIsComposedOnce) {
  YelSprite* red = Square(16, 0xFFFF0000, 1);
  Present();
  const uint64_t composed = Composed();
  ASSERT_GE(composed, 1u);
  for (int i = 0; i < 10; ++i) Present();
  EXPECT_EQ(Composed(), composed);
  EXPECT_TRUE(Near(Pixel(0, 0), 0xFFFF0000u));
  YelSpriteRelease(render_, red);
}

// Each kind of change after idle frames reaches the next frame, which is composed once.
TEST_F(FrameChangesTest, EveryKindOfChangeIsComposedInTheNextFrame) {
  struct Row {
    std::string name;
    std::function<void(YelSprite*&)> change;
  };
  const std::vector<Row> rows = {
      {"move", [](YelSprite*& s) { YelSpriteSetPos(s, 8, 4, 0); }},
      {"alpha", [](YelSprite*& s) { YelSpriteSetColor(s, 0x80FFFFFF); }},
      {"hide", [](YelSprite*& s) { YelSpriteViewCtrl(s, 0); }},
      {"pixels written", [](YelSprite*& s) { YelSpritePaint(s, nullptr, 0xFF00FF00); }},
      {"pixels through a lock",
       [](YelSprite*& s) {
         int32_t w = 0, h = 0;
         if (uint32_t* pixels = YelSpriteLock(s, &w, &h)) pixels[0] = 0xFF0000FF;
         YelSpriteUnlock(s);
       }},
      {"released",
       [this](YelSprite*& s) {
         YelSpriteRelease(render_, s);
         s = nullptr;
       }},
      {"clear colour", [this](YelSprite*&) { system_.clear_colour = 0xFF102030; }},
      {"window resized", [this](YelSprite*&) { yel::RendererResize(system_, 80, 60); }},
      {"window exposed",
       [](YelSprite*&) {
         yel::YelWindowProc(os::Message{os::kWmPaint, 0, 0});
       }},
      {"camera moved",
       [](YelSprite*&) {
         yel::CameraVectors camera = yel::CameraGet();
         camera.from[0] += 1.0f;
         yel::CameraSet(camera);
       }},
      {"screen transition", [](YelSprite*&) { YelEffectEx(1, 0, 0, 0); }},
  };
  const yel::CameraVectors camera = yel::CameraGet();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    system_.clear_colour = 0xFF000000;
    YelSprite* sprite = Square(16, 0xFFFF0000, 1);
    YelSprite* other = Square(8, 0xFFFFFF00, 2, 40, 40);
    ASSERT_GE(PresentUntilIdle(), 1u);
    const uint64_t idle = Composed();
    Present();
    ASSERT_EQ(Composed(), idle);
    row.change(sprite);
    Present();
    EXPECT_EQ(Composed(), idle + 1);
    PresentUntilIdle();
    const uint64_t settled = Composed();
    Present();
    EXPECT_EQ(Composed(), settled);
    if (sprite) YelSpriteRelease(render_, sprite);
    YelSpriteRelease(render_, other);
    yel::CameraSet(camera);
  }
}

TEST_F(FrameChangesTest, TheComposedFrameShowsTheChange) {
  YelSprite* sprite = Square(16, 0xFFFF0000, 1);
  PresentUntilIdle();
  YelSpritePaint(sprite, nullptr, 0xFF00FF00);
  Present();
  EXPECT_TRUE(Near(Pixel(0, 0), 0xFF00FF00u));
  YelSpriteSetPos(sprite, 32, 0, 0);
  Present();
  EXPECT_EQ(Pixel(0, 0), 0xFF000000u);
  EXPECT_TRUE(Near(Pixel(32, 0), 0xFF00FF00u));
  YelSpriteRelease(render_, sprite);
}

// A moved sprite is composed again where it was and where it is; the rest of the software frame
// is kept, until a change outside the draws composes all of it.
TEST_F(FrameChangesTest, AMovedSpriteIsComposedOnlyWhereItWasAndIs) {
  YelSprite* sprite = Square(8, 0xFFFF0000, 1);
  PresentUntilIdle();
  // Written into the kept frame from outside: only a compose of this pixel changes it again.
  uint32_t& kept = const_cast<uint32_t*>(renderer_->Frame())[40 * kGameWidth + 60];
  kept = 0xFFABCDEF;
  YelSpriteSetPos(sprite, 16, 8, 0);
  const uint64_t composed = Composed();
  Present();
  EXPECT_EQ(Composed(), composed + 1);
  EXPECT_EQ(Pixel(0, 0), 0xFF000000u);
  EXPECT_TRUE(Near(Pixel(16, 8), 0xFFFF0000u));
  EXPECT_EQ(kept, 0xFFABCDEFu);
  // The last frame's readers (thumbnails, the back-buffer copy) see the frame so composed.
  std::vector<uint32_t> last(kGameWidth * kGameHeight, 0);
  ASSERT_TRUE(system_.last_frame.Copy(system_, last.data(), kGameWidth, kGameHeight, kGameWidth));
  EXPECT_TRUE(Near(last[8 * kGameWidth + 16], 0xFFFF0000u));
  EXPECT_EQ(last[0], 0xFF000000u);
  yel::MarkFrameChanged();
  Present();
  EXPECT_EQ(kept, 0xFF000000u);
  YelSpriteRelease(render_, sprite);
}

// Save points while no frame is composed share one read of the frame; a composed frame is read
// again at the next save point.
TEST_F(FrameChangesTest, ThumbnailsReadTheFrameOncePerComposedFrame) {
  system_.running = 1;
  YelSprite* sprite = Square(64, 0xFFFF0000, 1);
  PresentUntilIdle();
  std::vector<uint32_t> thumb(8 * 6, 0);
  const uint64_t reads = system_.last_frame.Reads();
  for (int line = 0; line < 5; ++line) {
    ASSERT_EQ(YelThumbnailCreate(thumb.data(), 0, 8, 6), 1);
    Present();
  }
  EXPECT_EQ(system_.last_frame.Reads(), reads + 1);
  EXPECT_TRUE(Near(thumb[0], 0xFFFF0000u));
  YelSpritePaint(sprite, nullptr, 0xFF0000FF);
  Present();
  ASSERT_EQ(YelThumbnailCreate(thumb.data(), 0, 8, 6), 1);
  EXPECT_EQ(system_.last_frame.Reads(), reads + 2);
  EXPECT_TRUE(Near(thumb[0], 0xFF0000FFu));
  system_.running = 0;
  YelSpriteRelease(render_, sprite);
}

// The thumbnail kept for the next save point is given again only for the same size and kind.
TEST_F(FrameChangesTest, AKeptThumbnailServesOnlyTheSameSizeAndKind) {
  system_.running = 1;
  YelSprite* sprite = Square(64, 0xFFFF0000, 1);
  const YelRect right{32, 0, 64, 64};
  YelSpritePaint(sprite, &right, 0xFF0000FF);
  PresentUntilIdle();
  std::vector<uint32_t> plain(8 * 6, 0);
  ASSERT_EQ(YelThumbnailCreate(plain.data(), 0, 8, 6), 1);
  EXPECT_FALSE(Near(plain[0], plain[7]));
  std::vector<uint32_t> small(4 * 3, 0);
  ASSERT_EQ(YelThumbnailCreate(small.data(), 0, 4, 3), 1);
  EXPECT_TRUE(Near(small[0], 0xFFFF0000u));
  EXPECT_TRUE(Near(small[3], 0xFF0000FFu));
  // Blocks as large as the thumbnail leave one colour.
  std::vector<uint32_t> mosaic(8 * 6, 0);
  ASSERT_EQ(YelThumbnailCreateMosaic(mosaic.data(), 0, 8, 6, 8), 1);
  EXPECT_EQ(mosaic[0], mosaic[7]);
  ASSERT_EQ(YelThumbnailCreate(plain.data(), 0, 8, 6), 1);
  EXPECT_FALSE(Near(plain[0], plain[7]));
  system_.running = 0;
  YelSpriteRelease(render_, sprite);
}

// A thread that draws GL frames the way the main thread does: it answers the readers of its
// frame before each present and while it waits for the render lock.
class GlDrawingThread {
 public:
  explicit GlDrawingThread(yel::YelSystem& system) : system_(system) {
    thread_ = std::thread([this] { Run(); });
    std::unique_lock guard(lock_);
    started_.wait(guard, [this] { return started_flag_; });
  }
  ~GlDrawingThread() {
    stop_ = true;
    thread_.join();
    system_.main_thread_id = std::thread::id();
  }
  // Waits until the thread has composed a frame, and so holds the GL context.
  void WaitForFirstFrame() {
    std::unique_lock guard(lock_);
    composed_.wait(guard, [this] { return composed_flag_; });
  }

 private:
  void Run() {
    system_.main_thread_id = std::this_thread::get_id();
    yel::RenderMutex::SetThreadWaitService(yel::ServeLastFrameReaders);
    Signal(started_, started_flag_);
    while (!stop_) {
      yel::YelRenderPresent();
      if (system_.last_frame.ComposedCount() > 0 && !composed_flag_)
        Signal(composed_, composed_flag_);
      { yel::RenderLockScope walk; }
      std::this_thread::yield();
    }
    yel::RenderMutex::SetThreadWaitService(nullptr);
    system_.last_frame.DrawingEnded();
    yel::RendererThreadDone(system_);
  }
  void Signal(std::condition_variable& condition, bool& flag) {
    std::lock_guard guard(lock_);
    flag = true;
    condition.notify_all();
  }

  yel::YelSystem& system_;
  std::atomic<bool> stop_{false};
  std::mutex lock_;  // guards the two flags
  std::condition_variable started_, composed_;
  bool started_flag_ = false, composed_flag_ = false;
  std::thread thread_;
};

TEST_F(FrameChangesTest, TheGlFrameIsCopiedFromAThreadThatDoesNotDraw) {
  if (!yel::RendererHardwareBuilt()) GTEST_SKIP() << "software renderer only";
  os::Window::Options options;
  options.width = kGameWidth;
  options.height = kGameHeight;
  options.visible = false;
  options.opengl = true;
  std::unique_ptr<os::Window> window = os::Window::Create(options);
  if (!window) GTEST_SKIP() << "no window";
  yel::RendererParams params;
  params.window = window.get();
  params.game_width = params.window_width = kGameWidth;
  params.game_height = params.window_height = kGameHeight;
  params.texture_slot_count = 16;
  std::string error;
  std::unique_ptr<yel::GlRenderer> gl = yel::GlRenderer::Create(params, {}, false, &error);
  if (!gl) GTEST_SKIP() << "no GL context: " << error;
  system_.core = gl.get();
  YelSprite* scene = YelSpriteCreate(render_, kGameWidth, kGameHeight, 1);
  YelSpritePaint(scene, nullptr, 0xFF20C040);
  YelSpriteViewCtrl(scene, 1);
  YelSprite* capture = YelSpriteCreate(render_, kGameWidth, kGameHeight, 0);
  YelSpriteViewCtrl(capture, 0);
  int copied = 0;
  {
    GlDrawingThread drawing(system_);
    drawing.WaitForFirstFrame();
    // As the work-thread interpreter calls it: holding the render lock.
    yel::RenderLockScope held;
    copied = YelSpriteBackBafferCopy(capture);
  }
  EXPECT_EQ(copied, 1);
  int32_t width = 0, height = 0;
  const uint32_t* pixels = YelSpriteLock(capture, &width, &height);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels[0], 0xFF20C040u);
  EXPECT_EQ(pixels[static_cast<size_t>(height - 1) * width + width - 1], 0xFF20C040u);
  YelSpriteUnlock(capture);
  YelSpriteRelease(render_, scene);
  YelSpriteRelease(render_, capture);
  system_.core = renderer_;
}

}  // namespace
