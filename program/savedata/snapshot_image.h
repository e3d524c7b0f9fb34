// The snapshot image: the head, then the blocks of every subsystem in their fixed order, each
// written and read field by field, little-endian. Head layout (byte offsets):
//   0 lock word (0 in every image a save point writes), 4 title, 8 save text (4,096 bytes),
//   4,104 mosaic flag, 4,108 resume offset, 4,112 load-after offset, 4,116 thumbnail width W,
//   4,120 height H, 4,124 byte count N (W x H x 4), 4,128 capture switch, 4,132 N pixel bytes.
//
// A restore never works on the running game directly: the image is first decoded into a
// SnapshotImage, where every count and length is checked against its table and against the end
// of the image; only a fully decoded image is applied. A damaged file therefore changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "program/buttons/button_snapshot.h"
#include "program/data/snapshot_io.h"
#include "program/game/adv_context.h"
#include "program/layers/layer_snapshot.h"
#include "program/layers/screen_effects.h"
#include "program/script/value_snapshot.h"
#include "program/sound/bgm_snapshot.h"
#include "program/sound/se_snapshot.h"
#include "program/text/history_snapshot.h"
#include "program/text/text_snapshot.h"

namespace adv {

inline constexpr uint32_t kImageLockOffset = 0;
inline constexpr uint32_t kImageTitleOffset = 4;
inline constexpr uint32_t kImageSaveTextOffset = 8;
inline constexpr uint32_t kImageThumbnailWidthOffset = 4116;
inline constexpr uint32_t kImageThumbnailHeightOffset = 4120;
inline constexpr uint32_t kImageThumbnailBytesOffset = 4124;
inline constexpr uint32_t kImageThumbnailOffset = 4132;
inline constexpr uint32_t kFxEndMark = 0xFFFFFFFF;
inline constexpr int32_t kFxSlotCount = 8;
inline constexpr int32_t kSavedLayerCount = 64;
inline constexpr int32_t kSavedButtonGroups = 4;
// The flag bit of each argument part of the screen effects, in the order of the parts.
inline constexpr uint32_t kEffectPartBits[kEffectSnapshotParts] = {1, 4, 8, 16};

struct FxEntry {
  uint32_t kind = 0;
  int32_t a = 0;
  int32_t b = 0;
  std::array<int32_t, 3> args{};
};

// Everything a snapshot holds, decoded; applied to the context only once it is whole.
struct SnapshotImage {
  // Head.
  uint32_t title = 0;
  std::array<char, kSaveTextSize> save_text{};
  int32_t mosaic = 0;
  uint32_t resume_offset = 0;
  uint32_t load_after = 0;
  int32_t thumbnail_width = 0;
  int32_t thumbnail_height = 0;
  int32_t capture = 0;
  std::vector<uint8_t> thumbnail;
  // Blocks 1 to 11.
  SavedValues values;
  // Block 12: button groups 0-3.
  SavedButtons buttons;
  // Blocks 13 and 14.
  int32_t select_image = 0;
  std::array<uint32_t, 3> select_colours{};
  std::array<uint32_t, 3> select_hooks{};
  ScriptThread thread;
  // Layers and effects (blocks 15 to 17).
  SavedLayers layers;
  EffectSnapshot effects;
  std::vector<FxEntry> fx;
  // Sound and history (blocks 18 to 21).
  SavedBgm bgm{};
  SavedSe sound_effects;
  std::array<AutopanEntry, 16> autopan{};
  std::array<BgvChannel, 8> bgv{};
  int32_t history_count = 0;
  HistoryEntries history{};
  // Block 23.
  SavedActions actions;
  // Block 24: return offsets, oldest first.
  std::vector<uint32_t> return_offsets;
  // Block 22: the message window.
  SavedTextWindow text_window;
};

// One block: its writer and its reader, run in the order of the block table.
struct SnapshotBlock {
  const char* name;
  void (*write)(const AdvContext& context, SnapshotWriter& out);
  bool (*read)(SnapshotReader& in, SnapshotImage& image);
};

// The head and the 24 blocks in image order.
const std::vector<SnapshotBlock>& SnapshotBlocks();

// Writes the whole image from byte 0; false when it did not fit the buffer.
bool EncodeSnapshot(const AdvContext& context, uint8_t* buffer, uint32_t capacity,
                    uint32_t* length);
// Decodes a whole image. Null, with the reason in `error`, when any count or length is out of
// its table, the image ends early or bytes are left over.
std::unique_ptr<SnapshotImage> DecodeSnapshot(std::string_view image, std::string* error);
// Hands every block of a decoded image to its owner, in image order, on a scene just reset; the
// program counter becomes the resume offset.
void ApplySnapshot(AdvContext& context, SnapshotImage& image);

}  // namespace adv
