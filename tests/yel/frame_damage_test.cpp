// The software renderer composes a frame anew only where its draws changed from the frame it
// keeps, and the result is the frame a whole compose gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "YEL/render/frame_record.h"
#include "YEL/render/soft_damage.h"
#include "YEL/render/soft_renderer.h"

namespace {

// Every compose clears to kDamageClear, and records use it too unless Record is given another
// colour.
constexpr int32_t kDamageFrameWidth = 96;
constexpr int32_t kDamageFrameHeight = 64;
constexpr uint32_t kDamageClear = 0xFF102030;

class FrameDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    yel::RendererParams params;
    params.game_width = params.window_width = kDamageFrameWidth;
    params.game_height = params.window_height = kDamageFrameHeight;
    params.texture_slot_count = 8;
    // The software renderer keeps its frame between composes, which is what a partial compose
    // writes into.
    renderer_ = yel::SoftRenderer::Create(params);
    ASSERT_NE(renderer_, nullptr);
  }
  void TearDown() override {
    // Textures are released through the renderer that made them.
    for (YelTexture* texture : textures_) renderer_->TextureRelease(texture);
  }
  // A texture of pixels that vary in colour and alpha (some fully transparent, some opaque).
  YelTexture* NoiseTexture(int32_t width, int32_t height) {
    YelTexture* texture = renderer_->TextureCreate(width, height);
    // Listing the texture lets RandomQuad pick it and TearDown release it.
    textures_.push_back(texture);
    WriteNoise(texture, 0, width * height);
    return texture;
  }
  void WriteNoise(YelTexture* texture, int32_t from, int32_t count) {
    int32_t w = 0, h = 0;
    uint32_t* pixels = yel::TextureLockPixels(texture, &w, &h);
    ASSERT_NE(pixels, nullptr);
    static const uint32_t kAlphas[] = {0x00, 0xFF, 0x80, 0x01, 0xFE};
    // The end is clamped to w * h, so a write starting near the end stops at the last pixel.
    for (int32_t i = from; i < std::min(from + count, w * h); ++i) {
      const uint32_t bits = random_();
      // A third of the pixels take any alpha from the top byte; the rest take one of five edge
      // alphas (clear, opaque, half, 1 and 254) to exercise the blend at its limits.
      const uint32_t alpha = bits % 3 == 0 ? bits >> 24 : kAlphas[(bits >> 8) % 5];
      pixels[i] = (alpha << 24) | (bits & 0xFFFFFF);
    }
    yel::TextureUnlockPixels(texture, true);
  }
  yel::SpriteQuad RandomQuad() {
    yel::SpriteQuad quad;
    quad.texture = textures_[random_() % textures_.size()];
    // The range from -40 to the frame size plus 8 places some quads partly or wholly off the
    // frame, and the 0.75 fraction keeps x off the pixel grid.
    quad.x = static_cast<float>(Between(-40, kDamageFrameWidth + 8)) + 0.75f;
    quad.y = static_cast<float>(Between(-40, kDamageFrameHeight + 8));
    quad.offset_x = Between(-3, 3);
    quad.render_mode = Between(0, 4);
    static const uint32_t kColours[] = {0xFFFFFFFF, 0x80FFFFFF, 0x00FFFFFF, 0xFF40C0FF};
    // Half of the quads take a fixed colour with full, half or zero alpha, or a tint; the other
    // half take 32 random bits.
    quad.colour = random_() % 2 ? kColours[random_() % 4] : random_();
    // A rectangle of the image, now and then reaching past it.
    quad.rect = YelRect{Between(-4, 8), Between(-4, 8), Between(9, quad.texture->width + 6),
                        Between(9, quad.texture->height + 6)};
    // One quad in five is only turned, one in five is scaled (and sometimes turned), and the other
    // three keep the default angle and scale.
    switch (random_() % 5) {
      case 0:
        quad.angle = static_cast<float>(Between(-600, 600)) + 0.5f;
        break;
      case 1: {
        static const float kScales[] = {0.5f, 0.75f, 1.5f, 2.0f, 0.05f};
        quad.scale_x = kScales[random_() % 5];
        quad.scale_y = kScales[random_() % 5];
        if (random_() % 2) quad.angle = static_cast<float>(Between(0, 511));
        break;
      }
      default:
        break;
    }
    return quad;
  }
  int32_t Between(int32_t low, int32_t high) {
    // Both ends are included, so Between(0, 4) returns 0 to 4; the span is taken as unsigned
    // before the modulo.
    return low + static_cast<int32_t>(random_() % static_cast<uint32_t>(high - low + 1));
  }
  void Record(yel::FrameRecorder& record, const std::vector<yel::SpriteQuad>& scene,
              uint32_t clear = kDamageClear) {
    // A record is filled between Begin and Seal; only a sealed record is compared by
    // SoftFrameDamage or replayed.
    record.Begin(renderer_.get(), nullptr, clear);
    for (const yel::SpriteQuad& quad : scene) record.DrawSprite(quad);
    record.Seal();
  }
  void ComposeWhole(const yel::FrameRecorder& record) {
    ASSERT_TRUE(renderer_->BeginFrame(kDamageClear));
    // The whole record is replayed even in a partial compose; BeginFrameIn limits the writes to
    // the area, as the moved-sprite test shows.
    record.Replay(*renderer_);
    renderer_->EndFrame();
  }
  // Composes `next` over the frame of `kept` where it changed, as present does; false when the
  // change was not known to an area and the whole frame was composed.
  bool ComposeChanges(const yel::FrameRecorder& kept, const yel::FrameRecorder& next,
                      YelRect& area) {
    // A false result means the change could not be bounded, so the whole frame is composed and the
    // area is left unused.
    if (!yel::SoftFrameDamage(kept, next, kDamageFrameWidth, kDamageFrameHeight, area)) {
      ComposeWhole(next);
      return false;
    }
    EXPECT_TRUE(renderer_->BeginFrameIn(kDamageClear, area));
    next.Replay(*renderer_);
    renderer_->EndFrame();
    return true;
  }
  std::vector<uint32_t> Pixels() const {
    const uint32_t* frame = renderer_->Frame();
    return std::vector<uint32_t>(frame, frame + kDamageFrameWidth * kDamageFrameHeight);
  }
  uint32_t& PixelAt(int32_t x, int32_t y) {
    // The kept frame is written from outside only to show which pixels a compose leaves alone.
    return const_cast<uint32_t*>(renderer_->Frame())[y * kDamageFrameWidth + x];
  }

  // The fixed seed makes every round, and any failure, repeat from run to run.
  std::mt19937 random_{46};
  std::unique_ptr<yel::SoftRenderer> renderer_;
  std::vector<YelTexture*> textures_;
};

// The first differing pixel, for the failure message.
std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      // The flat index i maps to (i % width, i / width); for example, i = 100 gives (4,1).
      return "(" + std::to_string(i % kDamageFrameWidth) + "," +
             std::to_string(i / kDamageFrameWidth) + ")";
    }
  }
  return "none";
}

TEST_F(FrameDamageTest, ComposingOnlyTheChangedAreaGivesTheWholeFrame) {
  for (int i = 0; i < 4; ++i) NoiseTexture(Between(10, 48), Between(10, 40));
  struct Change {
    const char* name;
    // Whether ComposeChanges is expected to compose in part after this change.
    bool in_part;  // known to an area
    std::function<void(std::vector<yel::SpriteQuad>&, size_t)> apply;
  };
  const std::vector<Change> changes = {
      {"move", true,
       [&](auto& scene, size_t i) {
         scene[i].x += static_cast<float>(Between(-20, 20));
         scene[i].y += static_cast<float>(Between(-20, 20));
       }},
      {"colour", true, [&](auto& scene, size_t i) { scene[i].colour = random_(); }},
      {"render mode", true, [&](auto& scene, size_t i) { scene[i].render_mode = Between(0, 4); }},
      {"turn and scale", true,
       [&](auto& scene, size_t i) {
         scene[i].angle = static_cast<float>(Between(-512, 512));
         scene[i].scale_x = 0.25f * static_cast<float>(Between(1, 10));
       }},
      {"rectangle", true,
       [&](auto& scene, size_t i) {
         scene[i].rect.left = Between(-2, 6);
         scene[i].rect.bottom = Between(4, scene[i].texture->height + 4);
       }},
      {"other texture", true,
       [&](auto& scene, size_t i) { scene[i].texture = textures_[random_() % textures_.size()]; }},
      {"texture written", true,
       [&](auto& scene, size_t i) { WriteNoise(scene[i].texture, Between(0, 300), 40); }},
      {"reorder", true,
       [&](auto& scene, size_t i) { std::swap(scene[i], scene[random_() % scene.size()]); }},
      {"nothing", true, [](auto&, size_t) {}},
      {"add", false, [&](auto& scene, size_t i) { scene.insert(scene.begin() + i, RandomQuad()); }},
      {"remove", false, [](auto& scene, size_t i) { scene.erase(scene.begin() + i); }},
  };
  yel::FrameRecorder kept, next;
  std::vector<yel::SpriteQuad> scene;
  int in_part = 0;
  for (int round = 0; round < 600; ++round) {
    // Every 25th round, or after a removal empties the scene, a fresh scene of 3 to 8 quads is
    // recorded and composed whole, so the kept frame matches `kept`.
    if (round % 25 == 0 || scene.empty()) {
      scene.clear();
      for (int32_t n = Between(3, 8); n > 0; --n) scene.push_back(RandomQuad());
      Record(kept, scene);
      ComposeWhole(kept);
    }
    const Change& change = changes[random_() % changes.size()];
    // The index is below the scene size, which the regeneration above keeps above zero.
    change.apply(scene, random_() % scene.size());
    Record(next, scene);
    YelRect area{};
    const bool composed_in_part = ComposeChanges(kept, next, area);
    EXPECT_EQ(composed_in_part, change.in_part) << change.name;
    in_part += composed_in_part;
    const std::vector<uint32_t> partial = Pixels();
    // After the comparison, the renderer's frame is the whole compose of `next`, so once the swap
    // makes `next` the kept record, the next round starts from a frame that matches it.
    ComposeWhole(next);
    const std::vector<uint32_t> whole = Pixels();
    ASSERT_TRUE(partial == whole) << "round " << round << " after " << change.name
                                  << ", first difference at " << FirstDifference(partial, whole)
                                  << ", area " << area.left << "," << area.top << " - "
                                  << area.right << "," << area.bottom;
    kept.SwapWith(next);
  }
  // Nine of the eleven changes are bounded, so far more than 300 of the 600 rounds should compose
  // in part.
  EXPECT_GT(in_part, 300);
}

// A pixel of the kept frame outside the changed area is left as it is; one inside is drawn anew.
TEST_F(FrameDamageTest, AMovedSpriteRecomposesItsOldAndNewPlaceOnly) {
  YelTexture* texture = NoiseTexture(8, 8);
  yel::SpriteQuad quad;
  quad.texture = texture;
  quad.rect = YelRect{0, 0, 8, 8};
  quad.x = 4;
  quad.y = 2;
  yel::FrameRecorder kept, next;
  Record(kept, {quad});
  ComposeWhole(kept);
  const std::vector<uint32_t> before = Pixels();
  PixelAt(80, 50) = 0xFFABCDEF;
  PixelAt(5, 3) = 0xFFABCDEF;
  quad.x = 20;
  quad.y = 6;
  Record(next, {quad});
  YelRect area{};
  ASSERT_TRUE(ComposeChanges(kept, next, area));
  // The area is the union of the old place (4,2)-(12,10) and the new one (20,6)-(28,14), that is
  // (4,2)-(28,14).
  EXPECT_EQ(area.left, 4);
  EXPECT_EQ(area.top, 2);
  EXPECT_EQ(area.right, 28);
  EXPECT_EQ(area.bottom, 14);
  EXPECT_EQ(PixelAt(80, 50), 0xFFABCDEFu);
  // (5,3) lies inside the old place, where the sprite no longer draws, so it is cleared; (80,50)
  // lies outside the area and keeps the value written into it.
  EXPECT_EQ(PixelAt(5, 3), kDamageClear);
  EXPECT_EQ(PixelAt(0, 0), before[0]);
}

// Draws whose place the blit cannot bound, and records that differ in more than their draws,
// leave the whole frame to be composed; a change off the frame leaves nothing.
TEST_F(FrameDamageTest, TheAreaIsTheWholeFrameUnlessEveryChangeHasAPlace) {
  YelTexture* texture = NoiseTexture(16, 16);
  yel::SpriteQuad quad;
  quad.texture = texture;
  quad.rect = YelRect{0, 0, 16, 16};
  const yel::FxEffect wave{yel::kFxRasterWave, {1, 2, 3}};
  struct Case {
    const char* name;
    std::function<void(yel::FrameRecorder&)> draw_after;
    bool known;
    YelRect area;
  };
  const std::vector<Case> cases = {
      {"no change", [&](auto& r) { r.DrawSprite(quad); }, true, YelRect{}},
      {"moved off the frame",
       [&](auto& r) {
         yel::SpriteQuad moved = quad;
         moved.x = -100;
         r.DrawSprite(moved);
       },
       true, YelRect{0, 0, 16, 16}},
      {"turned",
       [&](auto& r) {
         yel::SpriteQuad turned = quad;
         turned.angle = 64;
         r.DrawSprite(turned);
       },
       true, YelRect{0, 0, 19, 19}},
      {"screen effect",
       [&](auto& r) {
         r.DrawSprite(quad);
         r.DrawScreenFx(wave);
       },
       false, YelRect{}},
      {"through an effect",
       [&](auto& r) {
         yel::SpriteQuad through = quad;
         through.fx = &wave;
         r.DrawSprite(through);
       },
       false, YelRect{}},
      {"pair", [&](auto& r) { r.DrawSpritePair(quad, quad, 0.5f); }, false, YelRect{}},
  };
  for (const Case& c : cases) {
    yel::FrameRecorder kept, next;
    Record(kept, {quad});
    next.Begin(renderer_.get(), nullptr, kDamageClear);
    c.draw_after(next);
    next.Seal();
    YelRect area{};
    ASSERT_EQ(yel::SoftFrameDamage(kept, next, kDamageFrameWidth, kDamageFrameHeight, area),
              c.known)
        << c.name;
    // When the damage is not known, the area is not checked.
    if (!c.known) continue;
    EXPECT_EQ(area.left, c.area.left) << c.name;
    EXPECT_EQ(area.top, c.area.top) << c.name;
    EXPECT_EQ(area.right, c.area.right) << c.name;
    EXPECT_EQ(area.bottom, c.area.bottom) << c.name;
  }
  yel::FrameRecorder kept, next;
  Record(kept, {quad});
  Record(next, {quad}, 0xFF000000);
  YelRect area{};
  // Records that differ only in clear colour still give no area.
  EXPECT_FALSE(yel::SoftFrameDamage(kept, next, kDamageFrameWidth, kDamageFrameHeight, area))
      << "another clear colour";
}

}  // namespace
