// Command group 0x0A, what a save screen draws of a slot into a layer: its thumbnail, title,
// save text, and the date and time it was written. Every size read from the file is checked
// against the file before anything is read or drawn.
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "os/encoding.h"
#include "program/commands/save_commands.h"
#include "program/game/adv_context.h"
#include "program/layers/layer_services.h"
#include "program/savedata/save_files.h"
#include "program/savedata/snapshot_image.h"
#include "program/script/command_args.h"
#include "program/script/script_names.h"
#include "program/startup/yel_import.h"
#include "program/text/text_services.h"

namespace adv {
namespace {

// These are the full command codes, the group 0x0A above the slot number. Each is passed to
// QueueShow as the display op's code, and DrawText also uses kSaveGetTitle to choose the title's
// font handling.
constexpr uint32_t kThumbnailSet = 0x0A0005;
constexpr uint32_t kSaveGetTitle = 0x0A0006;
constexpr uint32_t kGetSaveTime = 0x0A000D;
constexpr uint32_t kGetSaveDate = 0x0A000E;
constexpr uint32_t kGetSaveText = 0x0A0010;

// A layer outside 0 to kLayerCount - 1 is logged, and the calling command returns 1 without
// drawing.
bool ValidLayer(int32_t layer, const char* command) {
  if (layer >= 0 && layer < kLayerCount) return true;
  AdvDebugPrint(kLogError, "%s : layer %d out of range", command, layer);
  return false;
}

// Assembles four bytes as a little-endian unsigned word: bytes 10 27 00 00 give 0x2710, which is
// 10000.
uint32_t Word(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

// The layer shows what was drawn with the next run.
void QueueShow(AdvContext& context, uint32_t code, int32_t layer) {
  DisplayOp show;
  show.code = code;
  // The layer is the only argument placed in the op.
  show.words[0] = layer;
  DisplayQueueAppend(context, show);
}

// The save font for the drawing of one slot text: the platform font's settings are put back when
// the drawing ends. The title takes only the save font's size.
class SaveFont {
 public:
  // kWhole swaps colours, type, effect and size. kSizeOnly touches only the size, for the title.
  enum Part { kWhole, kSizeOnly };
  SaveFont(const SaveState& save, Part part) : part_(part) {
    // Every setting that will be changed is read before any is written, so the destructor restores
    // the values the platform had.
    size_ = yel::YelFontGetFontSize();
    if (part_ == kWhole) {
      type_ = yel::YelFontGetType();
      effect_ = yel::YelFontGetEffect();
      yel::YelFontGetColor(&colours_[0], &colours_[1]);
      yel::YelFontSetColor(save.text_colour, save.effect_colour);
    }
    // The size is set in both parts, which is why it alone is saved unconditionally.
    yel::YelFontSetFontSize(save.font_size);
    if (part_ == kWhole) {
      yel::YelFontSetType(save.font_type);
      yel::YelFontSetEffect(save.font_effect);
    }
  }
  // Restores exactly what the constructor changed. The object lives to the end of DrawText, so the
  // font comes back even when the draw fails.
  ~SaveFont() {
    if (part_ == kWhole) {
      yel::YelFontSetColor(colours_[0], colours_[1]);
      yel::YelFontSetType(type_);
      yel::YelFontSetEffect(effect_);
    }
    yel::YelFontSetFontSize(size_);
  }
  // Copying is deleted so that each restore runs only once.
  SaveFont(const SaveFont&) = delete;
  SaveFont& operator=(const SaveFont&) = delete;

 private:
  Part part_;
  int32_t size_ = 0;
  int32_t type_ = 0;
  int32_t effect_ = 0;
  uint32_t colours_[2] = {0, 0};
};

void DrawText(AdvContext& context, uint32_t code, int32_t layer, const std::string& text, int32_t x,
              int32_t y) {
  // Empty text draws nothing, changes no font and queues no show; an unknown time or date format
  // ends here.
  if (text.empty()) return;
  const SaveFont font(context.save, code == kSaveGetTitle ? SaveFont::kSizeOnly : SaveFont::kWhole);
  // A show is queued only when the layer reports a successful draw.
  if (AdvLayerDrawText(context, layer, text.c_str(), x, y)) QueueShow(context, code, layer);
}

// The thumbnail's width, height and byte count must agree with each other and with the file.
bool ReadThumbnail(const os::ReadOnlyFile& file, int32_t* width, int32_t* height,
                   std::vector<uint8_t>* pixels) {
  // The head holds three words: width, height and pixel byte count.
  uint8_t head[12];
  if (!file.ReadExactAt(kImageThumbnailWidthOffset, head, sizeof head)) return false;
  const uint32_t w = Word(head);
  const uint32_t h = Word(head + 4);
  const uint32_t count = Word(head + 8);
  // Each factor is bounded before the product, which is taken in 64 bits so it cannot wrap. For
  // example, width 160 and height 120 require a count of 76800 and a file of at least
  // kImageThumbnailOffset + 76800 bytes.
  if (w > kSnapshotBufferSize || h > kSnapshotBufferSize || uint64_t{w} * h * 4 != count ||
      count > kSnapshotBufferSize || file.Size() < uint64_t{kImageThumbnailOffset} + count) {
    return false;
  }
  // The buffer is sized only after the count has passed the bounds above.
  pixels->resize(count);
  // The width and height outputs are written only after the whole read succeeds.
  if (!file.ReadExactAt(kImageThumbnailOffset, pixels->data(), count)) return false;
  *width = static_cast<int32_t>(w);
  *height = static_cast<int32_t>(h);
  return true;
}

int CmdThumbnailSet(AdvContext& context) {
  // The arguments are popped before any check, so a command that fails still leaves none on the
  // stack.
  const auto [layer, slot, x, y] = PopArgs<4>(context);
  AdvDebugPrint(kLogTrace, "thumbnail_set  %d, %d, %d, %d", layer, slot, x, y);
  if (!ValidLayer(layer, "thumbnail_set")) return 1;
  std::unique_ptr<os::ReadOnlyFile> file = OpenSlotFile(slot);
  // A missing slot file ends the command quietly; only a damaged thumbnail is logged.
  if (!file) return 1;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
  if (!ReadThumbnail(*file, &width, &height, &pixels)) {
    AdvDebugPrint(kLogError, "thumbnail_set : damaged thumbnail in SaveFileNo(%d)", slot);
    return 1;
  }
  if (AdvLayerDrawPixels(context, layer, pixels.data(), width, height, x, y)) {
    QueueShow(context, kThumbnailSet, layer);
  }
  return 1;
}

int CmdSaveGetTitle(AdvContext& context) {
  const auto [layer, slot, x, y] = PopArgs<4>(context);
  AdvDebugPrint(kLogTrace, "save_get_title  %d, %d, %d, %d", layer, slot, x, y);
  if (!ValidLayer(layer, "save_get_title")) return 1;
  std::unique_ptr<os::ReadOnlyFile> file = OpenSlotFile(slot);
  uint8_t word[4];
  // The word at kImageTitleOffset is not the text itself; it is passed to AdvGetString as its
  // string argument.
  if (!file || !file->ReadExactAt(kImageTitleOffset, word, 4)) return 1;
  // The buffer is zeroed so that, if AdvGetString leaves it untouched, the drawn text is empty and
  // DrawText returns early. Drawing starts four bytes in.
  uint8_t title[kTitleSize] = {};
  AdvGetString(context, title, sizeof title, Word(word));
  DrawText(context, kSaveGetTitle, layer, reinterpret_cast<const char*>(title + 4), x, y);
  return 1;
}

int CmdGetSaveText(AdvContext& context) {
  const auto [layer, slot, x, y] = PopArgs<4>(context);
  AdvDebugPrint(kLogTrace, "get_save_text  %d, %d, %d, %d", layer, slot, x, y);
  if (!ValidLayer(layer, "get_save_text")) return 1;
  std::unique_ptr<os::ReadOnlyFile> file = OpenSlotFile(slot);
  // The array is one byte longer than the read and zeroed, so the text stays terminated even when
  // all kSaveTextSize bytes are non-zero.
  std::array<char, kSaveTextSize + 1> text{};
  if (!file || !file->ReadExactAt(kImageSaveTextOffset, text.data(), kSaveTextSize)) return 1;
  std::array<char, kSaveTextSize> stripped{};
  const SaveState& save = context.save;
  // Tags are stripped against the save text rectangle and font size, with output bounded by the
  // size of stripped.
  AdvTextStripTags(context, stripped.data(), stripped.size(), text.data(), save.text_rect_width,
                   save.text_rect_height, save.font_size);
  DrawText(context, kGetSaveText, layer, stripped.data(), x, y);
  return 1;
}

int CmdGetSaveTime(AdvContext& context) {
  const auto [layer, slot, x, y, format] = PopArgs<5>(context);
  if (!ValidLayer(layer, "get_save_time")) return 1;
  os::LocalDateTime time;
  // A slot whose time cannot be read draws nothing.
  if (!SlotFileTime(slot, &time)) return 1;
  DrawText(context, kGetSaveTime, layer, SaveTimeText(format, time), x, y);
  return 1;
}

int CmdGetSaveDate(AdvContext& context) {
  const auto [layer, slot, x, y, format] = PopArgs<5>(context);
  if (!ValidLayer(layer, "get_save_date")) return 1;
  os::LocalDateTime time;
  if (!SlotFileTime(slot, &time)) return 1;
  DrawText(context, kGetSaveDate, layer, SaveDateText(format, time), x, y);
  return 1;
}

// Each pair holds the low part of a command code and its handler; 0x05 matches kThumbnailSet's low
// bits.
constexpr CommandSlot kSaveDrawSlots[] = {
    {0x05, CmdThumbnailSet}, {0x06, CmdSaveGetTitle}, {0x0D, CmdGetSaveTime},
    {0x0E, CmdGetSaveDate},  {0x10, CmdGetSaveText},
};

// The defaults for c and d let the two- and three-field formats share one call, since snprintf
// ignores extra arguments. The result is converted from UTF-8 to CP932.
std::string Format(const char* format, int32_t a, int32_t b, int32_t c = 0, const char* d = "") {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return os::Utf8ToCp932(text);
}

}  // namespace

const CommandSlotList kSaveDrawCommandSlots = {kSaveDrawSlots, std::size(kSaveDrawSlots)};

std::string SaveTimeText(int32_t format, const os::LocalDateTime& t) {
  switch (format) {
    case 0:
      // A time of 9:05:07 gives "09:05:07".
      return Format("%02d:%02d:%02d", t.hour, t.minute, t.second);
    case 1:
      return Format("%02d時%02d分%02d秒", t.hour, t.minute, t.second);
    case 2:
      return Format("%02d:%02d", t.hour, t.minute);
    case 3:
      return Format("%02d時%02d分", t.hour, t.minute);
    default:
      return "";
  }
}

std::string SaveDateText(int32_t format, const os::LocalDateTime& t) {
  // The weekday is taken modulo 7, so weekday 8 selects index 1.
  static const char* const kWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
  switch (format) {
    case 0:
      // %02d pads to at least two digits and never truncates, so a four-digit year prints whole;
      // month 3 and day 5 give 03 and 05.
      return Format("%02d/%02d/%02d", t.year, t.month, t.day);
    case 1:
      return Format("%02d/%02d/%02d (%s)", t.year, t.month, t.day, kWeekdays[t.weekday % 7]);
    default:
      return "";
  }
}

}  // namespace adv
