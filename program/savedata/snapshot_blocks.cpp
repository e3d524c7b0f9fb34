// The blocks of the snapshot image in their fixed order, each with its writer and its reader.
// Readers only decode into the SnapshotImage and check every count and length; applying the
// image to the game is RestoreSnapshot's (snapshot_restore.cpp).
#include <cstdint>
#include <cstring>
#include <new>

#include "program/actions/action_snapshot.h"
#include "program/layers/layer_snapshot.h"
#include "program/layers/raster_effects.h"
#include "program/layers/screen_effects.h"
#include "program/savedata/snapshot_image.h"
#include "program/sound/background_voices.h"
#include "program/startup/yel_import.h"
#include "program/text/text_snapshot.h"

namespace adv {

namespace {

// Head.

void WriteHead(const AdvContext& context, SnapshotWriter& out) {
  const SaveState& save = context.save;
  out.U32(0);  // lock word: only save_lock changes it, inside a slot file
  out.U32(save.title);
  out.Chars(save.save_text);
  out.I32(save.mosaic);
  out.U32(save.resume_offset);
  out.U32(save.load_after);
  out.I32(save.thumbnail_width);
  out.I32(save.thumbnail_height);
  out.U32(static_cast<uint32_t>(save.thumbnail.size()));
  out.I32(save.capture);
  out.Bytes(save.thumbnail.data(), static_cast<uint32_t>(save.thumbnail.size()));
}

bool ReadHead(SnapshotReader& in, SnapshotImage& image) {
  in.U32();
  image.title = in.U32();
  in.Chars(image.save_text);
  image.mosaic = in.I32();
  image.resume_offset = in.U32();
  image.load_after = in.U32();
  image.thumbnail_width = in.I32();
  image.thumbnail_height = in.I32();
  const uint32_t count = in.U32();
  image.capture = in.I32();
  if (!in.Bounded(image.thumbnail_width, 0, kSnapshotBufferSize / 4, "thumbnail width") ||
      !in.Bounded(image.thumbnail_height, 0, kSnapshotBufferSize / 4, "thumbnail height")) {
    return false;
  }
  const int64_t expected = int64_t{image.thumbnail_width} * image.thumbnail_height * 4;
  if (!in.Check(count == expected, "thumbnail byte count does not match its size") ||
      !in.Bounded(count, 0, static_cast<int64_t>(in.remaining()), "thumbnail byte count")) {
    return false;
  }
  try {
    image.thumbnail.resize(count);
  } catch (const std::bad_alloc&) {
    return in.Refuse("no memory for the thumbnail");
  }
  return in.Bytes(image.thumbnail.data(), count);
}

// Block 12: button groups 0 to 3, written and read by the buttons' own block code.
void WriteButtons(const AdvContext& context, SnapshotWriter& out) {
  AdvButtonSave(context, out);
}

bool ReadButtons(SnapshotReader& in, SnapshotImage& image) {
  return AdvButtonRead(in, image.buttons);
}

// Blocks 13 and 14: the choice state and the script thread.
void WriteSelect(const AdvContext& context, SnapshotWriter& out) {
  out.I32(context.select.init_image);
  out.Words(context.select.init_colours);
  out.Words(context.select.hooks);
}

bool ReadSelect(SnapshotReader& in, SnapshotImage& image) {
  image.select_image = in.I32();
  in.Words(image.select_colours);
  in.Words(image.select_hooks);
  return in.ok();
}

void WriteThread(const AdvContext& context, SnapshotWriter& out) {
  const ScriptThread& thread = context.thread;
  out.I32(thread.active);
  out.I32(thread.enabled);
  out.I32(thread.turn_count);
  out.U32(thread.entry);
  out.I32(thread.label);
}

bool ReadThread(SnapshotReader& in, SnapshotImage& image) {
  ScriptThread& thread = image.thread;
  thread.active = in.I32();
  thread.enabled = in.I32();
  thread.turn_count = in.I32();
  thread.entry = in.U32();
  thread.label = in.I32();
  return in.ok();
}

// Block 15: the face table and layers 0 to 63, written and read by the layers' own block code.
void WriteLayers(const AdvContext& context, SnapshotWriter& out) {
  AdvGraphicSave(context, out);
}

bool ReadLayers(SnapshotReader& in, SnapshotImage& image) {
  return AdvGraphicRead(in, image.layers);
}

// Block 16: the flag word of the running screen effects and the four argument words of each, in
// the order shake, snow, blossoms, raster (the flag bits' order; the flush is never saved).
void WriteEffects(const AdvContext& context, SnapshotWriter& out) {
  const EffectSnapshot saved = AdvEffectSave(context);
  out.U32(saved.flags);
  for (int32_t part = 0; part < kEffectSnapshotParts; ++part) {
    if (saved.flags & kEffectPartBits[part]) out.Words(saved.parts[part]);
  }
}

bool ReadEffects(SnapshotReader& in, SnapshotImage& image) {
  EffectSnapshot& saved = image.effects;
  saved.flags = in.U32();
  if (!in.Check((saved.flags & ~0x1Du) == 0, "unknown screen effect")) return false;
  for (int32_t part = 0; part < kEffectSnapshotParts; ++part) {
    if (saved.flags & kEffectPartBits[part]) in.Words(saved.parts[part]);
  }
  return in.ok();
}

// Block 17: the raster effects from the head of their list (the newest first), closed by the
// end mark: the state, and for a running effect its layer, the reserved word and its three
// parameters.
void WriteFx(const AdvContext&, SnapshotWriter& out) {
  for (const RasterEffectSlot& entry : RasterEffectList()) {
    out.U32(entry.state);
    if (entry.state != kRasterRunning) continue;
    out.I32(entry.layer);
    out.U32(entry.reserved);
    out.Words(entry.parameters);
  }
  out.U32(kFxEndMark);
}

bool ReadFx(SnapshotReader& in, SnapshotImage& image) {
  for (;;) {
    const uint32_t kind = in.U32();
    if (!in.ok()) return false;
    if (kind == kFxEndMark) return true;
    if (image.fx.size() == kFxSlotCount) return in.Refuse("more than 8 raster effects");
    FxEntry entry;
    entry.kind = kind;
    if (kind == 1) {
      entry.a = in.I32();
      entry.b = in.I32();
      if (entry.b == 0) in.Words(entry.args);
    }
    image.fx.push_back(entry);
  }
}

void WriteBgv(const AdvContext& context, SnapshotWriter& out) {
  AdvBgvSave(context.sound, out);
}

bool ReadBgv(SnapshotReader& in, SnapshotImage& image) {
  return AdvBgvRead(in, image.autopan, image.bgv);
}

// Block 22: the message window, written and read by the window's own block code.
void WriteTextWindow(const AdvContext& context, SnapshotWriter& out) {
  AdvTextSave(context, out);
}

bool ReadTextWindow(SnapshotReader& in, SnapshotImage& image) {
  return AdvTextRead(in, image.text_window);
}

// Block 23: the action sets.
void WriteActions(const AdvContext& context, SnapshotWriter& out) {
  AdvActionSave(context.actions, out);
}

bool ReadActions(SnapshotReader& in, SnapshotImage& image) {
  return AdvActionRead(in, image.actions);
}

// Block 24: the return records of the display-queue list, oldest first.
void WriteReturnList(const AdvContext& context, SnapshotWriter& out) {
  YelList* list = context.display_queue;
  const int32_t count = list ? yel::YelListGetDataCount(list, kListReturnPoint) : 0;
  out.I32(count);
  for (int32_t i = count - 1; i >= 0; --i) {
    const auto* entry =
        reinterpret_cast<const DataEntry*>(yel::YelListGetData(list, kListReturnPoint, i));
    out.U32(entry ? entry->offset : 0);
  }
}

bool ReadReturnList(SnapshotReader& in, SnapshotImage& image) {
  const int32_t count = in.I32();
  if (!in.Bounded(count, 0, static_cast<int64_t>(in.remaining() / 4), "return count")) {
    return false;
  }
  image.return_offsets.resize(static_cast<size_t>(count));
  for (uint32_t& offset : image.return_offsets) offset = in.U32();
  return in.ok();
}

}  // namespace

const std::vector<SnapshotBlock>& SnapshotBlocks() {
  static const std::vector<SnapshotBlock> kBlocks = {
      {"head", WriteHead, ReadHead},
      {"user memory", WriteUserMemory,
       [](SnapshotReader& in, SnapshotImage& image) { return ReadUserMemory(in, image.values); }},
      {"memory stack", WriteMemoryStack,
       [](SnapshotReader& in, SnapshotImage& image) { return ReadMemoryStack(in, image.values); }},
      {"string variables", WriteStrings,
       [](SnapshotReader& in, SnapshotImage& image) { return ReadStrings(in, image.values); }},
      // blocks 4 to 8
      {"scene words", WriteSceneWords,
       [](SnapshotReader& in, SnapshotImage& image) { return ReadSceneWords(in, image.values); }},
      {"value stack", WriteValueStack,
       [](SnapshotReader& in, SnapshotImage& image) { return ReadValueStack(in, image.values); }},
      {"frame stack", WriteFrameStack,
       [](SnapshotReader& in, SnapshotImage& image) { return ReadFrameStack(in, image.values); }},
      {"player name", WritePlayerName,
       [](SnapshotReader& in, SnapshotImage& image) { return ReadPlayerName(in, image.values); }},
      {"buttons", WriteButtons, ReadButtons},
      {"choice", WriteSelect, ReadSelect},
      {"script thread", WriteThread, ReadThread},
      {"layers", WriteLayers, ReadLayers},
      {"screen effects", WriteEffects, ReadEffects},
      {"raster effects", WriteFx, ReadFx},
      {"bgm", AdvBgmSave,
       [](SnapshotReader& in, SnapshotImage& image) { return AdvBgmRead(in, image.bgm); }},
      {"se", AdvSeSave,
       [](SnapshotReader& in, SnapshotImage& image) { return AdvSeRead(in, image.sound_effects); }},
      {"bgv", WriteBgv, ReadBgv},
      {"history", AdvHistorySave,
       [](SnapshotReader& in, SnapshotImage& image) {
         return AdvHistoryRead(in, image.history_count, image.history);
       }},
      {"text window", WriteTextWindow, ReadTextWindow},
      {"actions", WriteActions, ReadActions},
      {"return list", WriteReturnList, ReadReturnList},
  };
  return kBlocks;
}

bool EncodeSnapshot(const AdvContext& context, uint8_t* buffer, uint32_t capacity,
                    uint32_t* length) {
  SnapshotWriter out(buffer, capacity, 0);
  for (const SnapshotBlock& block : SnapshotBlocks()) block.write(context, out);
  *length = out.cursor();
  return !out.overflow();
}

std::unique_ptr<SnapshotImage> DecodeSnapshot(std::string_view bytes, std::string* error) {
  std::unique_ptr<SnapshotImage> image(new (std::nothrow) SnapshotImage);
  if (!image) {
    *error = "no memory to restore";
    return nullptr;
  }
  SnapshotReader in(bytes);
  for (const SnapshotBlock& block : SnapshotBlocks()) {
    if (!block.read(in, *image) || !in.ok()) {
      *error = std::string(block.name) + ": " + in.error();
      return nullptr;
    }
  }
  if (in.remaining() != 0) {
    *error = std::to_string(in.remaining()) + " bytes after the last block";
    return nullptr;
  }
  return image;
}

}  // namespace adv
