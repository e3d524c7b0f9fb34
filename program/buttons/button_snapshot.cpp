/*
 * Saves the button groups into a snapshot, reads them back and rebuilds them. AdvButtonSave walks
 * groups 0 to 3 and has WriteButton emit each button's record words, sprite info, slot state and
 * optional name. AdvButtonRead parses the same layout into SavedButtons, with ReadButton mirroring
 * WriteButton field for field, and changes nothing but its argument. AdvButtonLoad then
 * reinitialises each saved group, and RestoreButton allocates a slot, loads the sprite and puts
 * the saved record back. The bytes carry no tags, so writer and reader, and SlotState and
 * SetSlotState, must keep the same field order.
 */
#include "program/buttons/button_snapshot.h"

#include <cstring>
#include <string>
#include <string_view>

#include "program/buttons/button_manager.h"
#include "program/data/byte_io.h"
#include "program/data/sprite_info_record.h"
#include "program/game/adv_context.h"
#include "program/layers/graphic_slots.h"
#include "program/layers/layer_services.h"
#include "program/layers/sprite_loader.h"
#include "program/data/snapshot_io.h"
#include "program/script/engine_log.h"
#include "program/script/script_names.h"
#include "program/startup/startup_names.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

constexpr uint32_t kRecordSize = 32;
// The attribute mask handed to AdvGraphicApplyAttributes when a restored button's image is found
// in the graphic index.
constexpr uint32_t kRestoredAttributes = 0x6000;

// Copies the float's object representation, so a value goes out as its raw 32 bits and BitsFloat
// gives back the identical bits.
uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float BitsFloat(uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Each element takes 4 bytes in array order, so the field's array length alone fixes how many
// bytes GetInts must read back.
template <size_t N>
void PutInts(ByteWriter& out, const std::array<int32_t, N>& values) {
  for (int32_t value : values) out.I32(value);
}
template <size_t N>
void PutFloats(ByteWriter& out, const std::array<float, N>& values) {
  for (float value : values) out.U32(FloatBits(value));
}
template <size_t N>
void GetInts(ByteReader& in, std::array<int32_t, N>& values) {
  for (int32_t& value : values) value = in.I32();
}
template <size_t N>
void GetFloats(ByteReader& in, std::array<float, N>& values) {
  for (float& value : values) value = BitsFloat(in.U32());
}

}  // namespace

// The slot's own state from its base position through its offset float rotation.
std::string SlotState(const GraphicSlot& slot) {
  // The order of these writes defines the slot state layout; SetSlotState reads the fields in
  // exactly this order.
  ByteWriter out;
  PutInts(out, slot.position);
  PutInts(out, slot.offset_position);
  PutInts(out, slot.rotation);
  PutInts(out, slot.offset_rotation);
  out.U32(slot.rect_enabled);
  PutInts(out, slot.rect);
  PutFloats(out, slot.scale);
  PutFloats(out, slot.offset_scale);
  out.U32(slot.colour);
  // Signed channels are stored as their 16-bit two's-complement pattern: -1 goes out as 0xFFFF and
  // the cast in SetSlotState turns it back into -1.
  for (int16_t channel : slot.offset_colour) out.U16(static_cast<uint16_t>(channel));
  out.U32(slot.aspect_type);
  PutFloats(out, slot.float_position);
  PutFloats(out, slot.offset_float_position);
  PutFloats(out, slot.float_rotation);
  PutFloats(out, slot.offset_float_rotation);
  return out.Take();
}

void SetSlotState(GraphicSlot& slot, const std::array<uint8_t, kSlotStateSize>& state) {
  // The reader views the fixed-size state array in place; every read below must match a write in
  // SlotState, in the same order.
  ByteReader in(std::string_view(reinterpret_cast<const char*>(state.data()), state.size()));
  GetInts(in, slot.position);
  GetInts(in, slot.offset_position);
  GetInts(in, slot.rotation);
  GetInts(in, slot.offset_rotation);
  slot.rect_enabled = in.U32();
  GetInts(in, slot.rect);
  GetFloats(in, slot.scale);
  GetFloats(in, slot.offset_scale);
  slot.colour = in.U32();
  for (int16_t& channel : slot.offset_colour) channel = static_cast<int16_t>(in.U16());
  slot.aspect_type = in.U32();
  GetFloats(in, slot.float_position);
  GetFloats(in, slot.offset_float_position);
  GetFloats(in, slot.float_rotation);
  GetFloats(in, slot.offset_float_rotation);
}

namespace {

// The caller passes only entries whose slot is set, so the slot pointer is dereferenced unchecked.
void WriteButton(const ButtonGroup& group, int32_t index, SnapshotWriter& out) {
  const ButtonRecord& record = group.buttons[index];
  const GraphicSlot& slot = *record.slot;
  // Image word 0 is file 0 of "File.dat", but in the block it would read as "no button" and
  // put every later field out of step: such a button is kept under its name instead.
  const uint32_t image_word = slot.image_word == 0 ? kStringVariableBit : slot.image_word;
  // The image word leads, because AdvButtonRead takes a 0 here to mean an empty entry.
  out.U32(image_word);
  out.U32(0);  // the slot reference means nothing in a file
  out.U32(record.click_label);
  out.U32(record.on_label);
  out.U32(record.off_label);
  // A zero word in the record layout, skipped again by ReadButton.
  out.U32(0);
  out.I32(record.link);
  out.I32(record.tips);
  out.U32(record.flags);
  // The hovered button keeps the info taken when it was entered.
  YelSpriteInfo info{};
  if (group.hovered == index) {
    info = group.hovered_info;
  } else {
    // Any other button stores the info its sprite reports now.
    yel::YelSpriteGetInfo(slot.sprite, &info);
  }
  // ReadButton reads back exactly kSpriteInfoSize bytes, so WriteSpriteInfo's output must have
  // that length.
  ByteWriter info_bytes;
  WriteSpriteInfo(info_bytes, info);
  out.Bytes(info_bytes.bytes().data(), static_cast<uint32_t>(info_bytes.bytes().size()));
  const std::string state = SlotState(slot);
  out.Bytes(state.data(), static_cast<uint32_t>(state.size()));
  // The reader tests the same word, so a button whose image word 0 was replaced also gets its name
  // written.
  if (image_word & kStringVariableBit) out.Chars(slot.name);
}

// The image word has already been read by AdvButtonRead into button.image_word. False when a
// fixed-size part comes up short, otherwise the reader's overall state.
bool ReadButton(SnapshotReader& in, SavedButton& button) {
  in.U32();  // the slot reference
  button.record.click_label = in.U32();
  button.record.on_label = in.U32();
  button.record.off_label = in.U32();
  in.U32();
  button.record.link = in.I32();
  button.record.tips = in.I32();
  button.record.flags = in.U32();
  char info_bytes[kSpriteInfoSize];
  if (!in.Bytes(info_bytes, sizeof info_bytes)) return false;
  ByteReader info_in(std::string_view(info_bytes, sizeof info_bytes));
  ReadSpriteInfo(info_in, button.info);
  if (!in.Bytes(button.slot_state.data(), button.slot_state.size())) return false;
  // The name is present only when the image word has the string-variable bit, as WriteButton
  // decided.
  if (button.image_word & kStringVariableBit) in.Chars(button.name);
  return in.ok();
}

// A button of a restored group: its slot, its sprite loaded at its saved priority and entered
// in the group's object, its saved sprite state. False when its image does not load.
bool RestoreButton(AdvContext& context, int32_t g, const SavedButton& saved) {
  ButtonGroup& group = context.buttons.groups[g];
  // The slot is taken in the button bank at the entry of this group and index; a failed allocation
  // returns before anything changes.
  GraphicSlot* slot = AdvGraphicSlotAlloc(kSlotBankButton, ButtonSlotEntry(g, saved.index));
  if (!slot) return false;
  SetSlotState(*slot, saved.slot_state);
  // 33 bytes, so a full 32-byte name still ends in a zero byte.
  char name[33] = {};
  if (saved.image_word & kStringVariableBit) {
    std::memcpy(name, saved.name.data(), saved.name.size());
  } else {
    // A numbered image gets its file name from the image word.
    AdvGetFileName(context, reinterpret_cast<uint8_t*>(name), saved.image_word, true);
  }
  GraphicDatRecord record;
  // When the name is in the graphic index, the sprite is loaded under the index's file name and
  // the index's attributes are applied afterwards.
  const bool indexed = AdvGraphicDatFind(name, &record);
  char load[33] = {};
  std::memcpy(load, indexed ? record.file_name.data() : name, kGraphicDatNameSize);
  YelSprite* sprite =
      AdvSpriteLoadUnlocked(context, load, AdvWindowWidth, AdvWindowHeight, saved.info.priority);
  // The slot is freed at once, so no slot is left without a sprite; the caller logs the failure.
  if (!sprite) {
    AdvGraphicSlotFreeNow(slot);
    return false;
  }
  // The sprite joins the group's object, then gets the saved info, which also carries the priority
  // it was loaded with.
  yel::YelButtonEntry(group.object, sprite);
  yel::YelSpriteSetInfo(sprite, &saved.info);
  slot->sprite = sprite;
  slot->image_word = saved.image_word;
  if (saved.image_word & kStringVariableBit) std::memcpy(slot->name.data(), name, 32);
  if (indexed) AdvGraphicApplyAttributes(*slot, record, kRestoredAttributes);
  // The whole saved record replaces the live one, then its slot pointer is set, since the saved
  // copy carries none.
  ButtonRecord& button = group.buttons[saved.index];
  button = saved.record;
  button.slot = slot;
  return true;
}

}  // namespace

// Only groups below kSavedButtonGroupCount are written; a group not in use is a single zero word.
void AdvButtonSave(const AdvContext& context, SnapshotWriter& out) {
  for (int32_t g = 0; g < kSavedButtonGroupCount; ++g) {
    const ButtonGroup& group = context.buttons.groups[g];
    out.U32(group.in_use);
    if (!group.in_use) continue;
    out.U32(group.hover_sound);
    out.U32(group.decide_sound);
    out.Words(group.special);
    for (int32_t i = 0; i < kButtonsPerGroup; ++i) {
      // An empty entry is a lone 0 word. WriteButton never starts with 0, so the reader cannot
      // confuse the two.
      if (!group.buttons[i].slot) {
        out.U32(0);
        continue;
      }
      WriteButton(group, i, out);
    }
  }
}

bool AdvButtonRead(SnapshotReader& in, SavedButtons& saved) {
  for (SavedButtonGroup& group : saved) {
    // Each group is reset first, so buttons from an earlier read into the same array do not
    // survive.
    group = SavedButtonGroup{};
    group.in_use = in.U32();
    if (!group.in_use) continue;
    group.hover_sound = in.U32();
    group.decide_sound = in.U32();
    in.Words(group.special);
    for (int32_t i = 0; i < kButtonsPerGroup && in.ok(); ++i) {
      const uint32_t image_word = in.U32();
      // Entry positions are kept by index: with buttons at 0 and 5, the vector holds two buttons,
      // with index 0 and 5.
      if (image_word == 0) continue;
      SavedButton button;
      button.index = i;
      button.image_word = image_word;
      if (!ReadButton(in, button)) return false;
      group.buttons.push_back(button);
    }
  }
  return in.ok();
}

int AdvButtonLoad(AdvContext& context, const SavedButtons& saved) {
  for (int32_t g = 0; g < kSavedButtonGroupCount; ++g) {
    const SavedButtonGroup& group = saved[g];
    if (!group.in_use) continue;
    // The group is rebuilt with its saved sound arguments; a nonzero sound whose channel comes out
    // 0 did not load.
    AdvButtonGroupInit(context, g, group.hover_sound, group.decide_sound);
    const ButtonGroup& made = context.buttons.groups[g];
    if ((group.hover_sound != 0 && made.hover_channel == 0) ||
        (group.decide_sound != 0 && made.decide_channel == 0)) {
      // A group sound that no longer loads ends the restore of the buttons here.
      AdvButtonGroupUnload(context, g);
      // Earlier groups stay rebuilt, this one is unloaded, later groups are untouched, and the
      // input block is not cleared on this path.
      return 0;
    }
    context.buttons.groups[g].special = group.special;
    for (const SavedButton& button : group.buttons) {
      // Saved entries whose index this group does not accept are dropped without a log.
      if (!ButtonIndexValid(g, button.index)) continue;
      if (!RestoreButton(context, g, button)) {
        // Restoring goes on with the next button, and the function's result is unaffected.
        AdvDebugPrint(kLogError, "btn load error [%d][%d]", g, button.index);
      }
    }
  }
  // The input block is cleared only after every group has been processed.
  context.buttons.input_block = InputBlock{};
  return 1;
}

}  // namespace adv
