// The software renderer compositing 64 full-screen 1280 x 720 alpha sprites into one frame,
// beside memcpy of the same 64 layers into a frame and a plain blending loop written for speed;
// and one small sprite moving over those layers, each frame composed whole beside each frame
// composed only where the sprite was and is.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "YEL/render/frame_record.h"
#include "YEL/render/soft_damage.h"
#include "YEL/render/soft_renderer.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSprites = 64;
constexpr size_t kPixels = size_t{kWidth} * kHeight;

// Pixels of every alpha, the same for both benchmarks.
std::vector<uint32_t> Layer(int seed) {
  std::mt19937 random(static_cast<uint32_t>(seed));
  std::vector<uint32_t> pixels(kPixels);
  for (uint32_t& p : pixels) p = random();
  return pixels;
}

const std::vector<std::vector<uint32_t>>& Layers() {
  static const auto layers = [] {
    std::vector<std::vector<uint32_t>> all;
    for (int i = 0; i < kSprites; ++i) all.push_back(Layer(i));
    return all;
  }();
  return layers;
}

// The floor: the same 64 layers copied into the frame, each byte read once.
void BM_MemcpyLayers(benchmark::State& state) {
  std::vector<uint32_t> frame(kPixels);
  for (auto _ : state) {
    std::fill(frame.begin(), frame.end(), 0xFF000000u);
    for (const auto& layer : Layers()) {
      std::memcpy(frame.data(), layer.data(), kPixels * sizeof(uint32_t));
    }
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSprites * static_cast<int64_t>(kPixels));
}
BENCHMARK(BM_MemcpyLayers)->Unit(benchmark::kMillisecond);

// The alpha blend as a C programmer writes it for speed, built with the project's flags: one
// pass over each layer, red and blue multiplied together in one 32-bit word, shifts instead of
// divisions.
void BlendLayerPlainly(uint32_t* __restrict frame, const uint32_t* __restrict layer) {
  for (size_t i = 0; i < kPixels; ++i) {
    const uint32_t s = layer[i], d = frame[i], a = s >> 24, keep = 256 - a;
    const uint32_t rb = (((s & 0xFF00FF) * a + (d & 0xFF00FF) * keep) >> 8) & 0xFF00FF;
    const uint32_t g = (((s & 0xFF00) * a + (d & 0xFF00) * keep) >> 8) & 0xFF00;
    frame[i] = 0xFF000000u | rb | g;
  }
}

void BM_PlainBlendLoop(benchmark::State& state) {
  std::vector<uint32_t> frame(kPixels);
  for (auto _ : state) {
    std::fill(frame.begin(), frame.end(), 0xFF000000u);
    for (const auto& layer : Layers()) BlendLayerPlainly(frame.data(), layer.data());
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSprites * static_cast<int64_t>(kPixels));
}
BENCHMARK(BM_PlainBlendLoop)->Unit(benchmark::kMillisecond);

std::unique_ptr<yel::SoftRenderer> LayerRenderer() {
  yel::RendererParams params;
  params.game_width = params.window_width = kWidth;
  params.game_height = params.window_height = kHeight;
  params.texture_slot_count = kSprites + 1;
  return yel::SoftRenderer::Create(params);
}

YelTexture* TextureOf(yel::SoftRenderer& renderer, const std::vector<uint32_t>& pixels,
                      int32_t width, int32_t height) {
  YelTexture* texture = renderer.TextureCreate(width, height);
  uint32_t* into = yel::TextureLockPixels(texture, nullptr, nullptr);
  std::copy(pixels.begin(), pixels.end(), into);
  yel::TextureUnlockPixels(texture, true);
  return texture;
}

// The 64 layers as full-screen sprites.
std::vector<yel::SpriteQuad> LayerQuads(yel::SoftRenderer& renderer) {
  std::vector<yel::SpriteQuad> quads;
  for (const auto& layer : Layers()) {
    yel::SpriteQuad quad;
    quad.texture = TextureOf(renderer, layer, kWidth, kHeight);
    quad.rect = YelRect{0, 0, kWidth, kHeight};
    quads.push_back(quad);
  }
  return quads;
}

void ReleaseQuads(yel::SoftRenderer& renderer, const std::vector<yel::SpriteQuad>& quads) {
  for (const yel::SpriteQuad& quad : quads) renderer.TextureRelease(quad.texture);
}

void BM_SoftRendererFrame(benchmark::State& state) {
  std::unique_ptr<yel::SoftRenderer> renderer = LayerRenderer();
  const std::vector<yel::SpriteQuad> quads = LayerQuads(*renderer);
  for (auto _ : state) {
    renderer->BeginFrame(0xFF000000u);
    for (const yel::SpriteQuad& quad : quads) renderer->DrawSprite(quad);
    benchmark::DoNotOptimize(renderer->Frame());
  }
  state.SetItemsProcessed(state.iterations() * kSprites * static_cast<int64_t>(kPixels));
  ReleaseQuads(*renderer, quads);
}
BENCHMARK(BM_SoftRendererFrame)->Unit(benchmark::kMillisecond);

// A 64 x 64 sprite over the 64 layers, moved 3 pixels right and 2 down each frame; each frame is
// recorded and compared as present does. Argument 0 composes every frame whole (the baseline),
// 1 only the area the move changed.
void BM_MovingSpriteOverLayers(benchmark::State& state) {
  const bool in_part = state.range(0) != 0;
  std::unique_ptr<yel::SoftRenderer> renderer = LayerRenderer();
  std::vector<yel::SpriteQuad> quads = LayerQuads(*renderer);
  constexpr int32_t kSide = 64;
  yel::SpriteQuad& moving = quads.emplace_back();
  moving.texture =
      TextureOf(*renderer, std::vector<uint32_t>(kSide * kSide, 0xC0FF8040u), kSide, kSide);
  moving.rect = YelRect{0, 0, kSide, kSide};
  yel::FrameRecorder kept, next;
  const auto record = [&](yel::FrameRecorder& into) {
    into.Begin(renderer.get(), nullptr, 0xFF000000u);
    for (const yel::SpriteQuad& quad : quads) into.DrawSprite(quad);
    into.Seal();
  };
  record(kept);
  renderer->BeginFrame(0xFF000000u);
  kept.Replay(*renderer);
  int32_t step = 0;
  for (auto _ : state) {
    ++step;
    moving.x = static_cast<float>((step * 3) % (kWidth - kSide));
    moving.y = static_cast<float>((step * 2) % (kHeight - kSide));
    record(next);
    YelRect area;
    if (in_part && yel::SoftFrameDamage(kept, next, kWidth, kHeight, area)) {
      renderer->BeginFrameIn(0xFF000000u, area);
    } else {
      renderer->BeginFrame(0xFF000000u);
    }
    next.Replay(*renderer);
    benchmark::DoNotOptimize(renderer->Frame());
    kept.SwapWith(next);
  }
  ReleaseQuads(*renderer, quads);
}
BENCHMARK(BM_MovingSpriteOverLayers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
