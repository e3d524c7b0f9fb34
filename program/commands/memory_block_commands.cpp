// The memory-block commands of group 0x12 (`vmem_...`). Reads outside a block give 0, writes and
// copies outside it do nothing; only the two file commands log their failures.
#include <string>

#include "os/plain_file.h"
#include "program/commands/extra_commands.h"
#include "program/commands/memory_blocks.h"
#include "program/game/adv_context.h"
#include "program/game/game_file_access.h"
#include "program/script/command_args.h"
#include "program/script/script_names.h"
#include "program/script/script_paths.h"
#include "program/script/text_arguments.h"

namespace adv {
namespace {

// Length limit for resolving a text argument or a file-name argument into a string.
constexpr size_t kBlockTextBuffer = 4096;

// Reads the script's signed argument as unsigned, so a negative id, offset or size becomes a very
// large value: -1 becomes 0xFFFFFFFF, which the range checks further on then refuse.
uint32_t U(int32_t value) {
  return static_cast<uint32_t>(value);
}

// Only a byte block is held to kVmemMaxBytes before Create is called, and blocks of other kinds go
// straight to Create. A refused size sets the result to 0 but still returns 1, so the script sees
// a failed create rather than an interpreter error; a size of -1, for example, reads as 4294967295
// and is refused.
int CmdVmemCreate(AdvContext& context) {
  const auto [id, size, kind] = PopArgs<3>(context);
  if (U(kind) == kVmemBytes && U(size) > kVmemMaxBytes) {
    AdvDebugPrint(kLogError, "vmem_create %d : %u bytes is more than a block holds (%u)", id,
                  U(size), kVmemMaxBytes);
    SetCommandResult(context, 0);
    return 1;
  }
  SetCommandResult(context, ScriptMemoryBlocks().Create(U(id), U(size), U(kind)) ? 1 : 0);
  return 1;
}

int CmdVmemDelete(AdvContext& context) {
  SetCommandResult(context, ScriptMemoryBlocks().Delete(U(PopArg(context))) ? 1 : 0);
  return 1;
}

// Frees every block at once and sets no result.
int CmdVmemClear(AdvContext&) {
  ScriptMemoryBlocks().FreeAll();
  return 1;
}

// A byte block counts as usable only once its storage exists; a string block is always usable.
bool Usable(const VmemBlock& block) {
  return (block.kind == kVmemBytes && block.bytes) || block.kind == kVmemStrings;
}

// The three queries report a missing block to the interpreter as an internal error.
int CmdVmemIsValid(AdvContext& context) {
  const VmemBlock* block = ScriptMemoryBlocks().Find(U(PopArg(context)));
  SetCommandResult(context, block && Usable(*block) ? 1 : 0);
  // A block that exists but is unusable gives result 0 with return 1; only a missing block gives
  // return 0.
  return block ? 1 : 0;
}

int CmdVmemGetKind(AdvContext& context) {
  const VmemBlock* block = ScriptMemoryBlocks().Find(U(PopArg(context)));
  SetCommandResult(context, block && Usable(*block) ? static_cast<int32_t>(block->kind) : -1);
  return block ? 1 : 0;
}

int CmdVmemGetCount(AdvContext& context) {
  const VmemBlock* block = ScriptMemoryBlocks().Find(U(PopArg(context)));
  // Only a block without byte storage reports its size as a count; a missing block, or one that
  // holds bytes, gives result 0 and return 0.
  const bool counted = block && !block->bytes;
  SetCommandResult(context, counted ? static_cast<int32_t>(block->size) : 0);
  return counted ? 1 : 0;
}

// One template serves the 1-, 2- and 4-byte read commands of the table, with kWidth as the width
// passed to Read.
template <size_t kWidth>
int CmdVmemGet(AdvContext& context) {
  const auto [id, offset] = PopArgs<2>(context);
  SetCommandResult(context,
                   static_cast<int32_t>(ScriptMemoryBlocks().Read(U(id), U(offset), kWidth)));
  return 1;
}

template <size_t kWidth>
int CmdVmemSet(AdvContext& context) {
  const auto [id, offset, value] = PopArgs<3>(context);
  ScriptMemoryBlocks().Write(U(id), U(offset), kWidth, U(value));
  return 1;
}

// The result is 1 only when Copy reports that it copied; every other case gives 0.
int CmdVmemCopy(AdvContext& context) {
  const auto [target, target_offset, source, source_offset, length] = PopArgs<5>(context);
  const bool copied = ScriptMemoryBlocks().Copy(U(target), U(target_offset), U(source),
                                                U(source_offset), U(length));
  SetCommandResult(context, copied ? 1 : 0);
  return 1;
}

int CmdVmemSetString(AdvContext& context) {
  const auto [id, key, text] = PopArgs<3>(context);
  const std::string value = AdvGetStringText(context, U(text), kBlockTextBuffer);
  SetCommandResult(context, ScriptMemoryBlocks().SetString(U(id), U(key), value) ? 1 : 0);
  return 1;
}

// The result is set to 0 first, so every early return below reports failure; a target without
// kStringVariableBit is refused before any lookup.
int CmdVmemGetString(AdvContext& context) {
  const auto [id, key, target] = PopArgs<3>(context);
  SetCommandResult(context, 0);
  if ((U(target) & kStringVariableBit) == 0) return 1;
  const std::span<char> slot = StringVariableFor(context, U(target), "vmem_get_string");
  // An empty span means StringVariableFor gave no variable to write into.
  if (slot.empty()) return 1;
  const std::string text = ScriptMemoryBlocks().GetString(U(id), U(key));
  // A text the variable cannot hold empties it, and the interpreter reports the failure.
  if (text.size() > kStringVariableTextMax) {
    slot[0] = 0;
    return 0;
  }
  // The result turns to 1 only after the text is stored.
  StoreStringVariable(slot, text);
  SetCommandResult(context, 1);
  return 1;
}

int CmdVmemFileLoad(AdvContext& context) {
  const auto [id, file] = PopArgs<2>(context);
  const std::string name = FileNameArgument(context, U(file), kBlockTextBuffer);
  VmemBlock* block = ScriptMemoryBlocks().Find(U(id));
  SetCommandResult(context, 0);
  // Only a byte block with storage can take a file.
  if (!block || !block->bytes) return 1;
  // One byte more than the block holds tells a file that is too large.
  const std::optional<std::string> data = ReadGameFile(name, 0, size_t{block->size} + 1);
  if (!data) {
    AdvDebugPrint(kLogError, "vmem_file_load error [%s]", name.c_str());
    return 1;
  }
  // For a 16-byte block up to 17 bytes are read; getting all 17 means the file is too large, and
  // the block is left untouched with result 0.
  if (data->size() > block->size) return 1;
  // A shorter file overwrites only its own length from the start of the block; the bytes after it
  // keep their old values. The result is the number of bytes read.
  std::copy(data->begin(), data->end(), block->bytes.get());
  SetCommandResult(context, static_cast<int32_t>(data->size()));
  return 1;
}

int CmdVmemFileSave(AdvContext& context) {
  const auto [id, file, offset, length] = PopArgs<4>(context);
  const std::string name = FileNameArgument(context, U(file), kBlockTextBuffer);
  // Range gives null when the offset and length do not lie inside the block, so nothing is written
  // and the result stays 0.
  const uint8_t* bytes = ScriptMemoryBlocks().Range(U(id), U(offset), U(length));
  SetCommandResult(context, 0);
  if (!bytes) return 1;
  const std::optional<std::string> path = ScriptDiskPath("vmem_file_save", name);
  // Written whole through a temporary file, so an old file is never left half-replaced.
  if (!path || !os::WriteFileAtomically(
                   *path, std::string(reinterpret_cast<const char*>(bytes), U(length)))) {
    AdvDebugPrint(kLogError, "vmem_file_save error [%s]", name.c_str());
    return 1;
  }
  // On success the result is the number of bytes written.
  SetCommandResult(context, length);
  return 1;
}

constexpr CommandSlot kMemoryBlockSlots[] = {
    {0x91, CmdVmemCreate},   {0x92, CmdVmemDelete},    {0x93, CmdVmemClear},
    {0x94, CmdVmemIsValid},  {0x95, CmdVmemGetKind},   {0x96, CmdVmemGetCount},
    {0x97, CmdVmemGet<1>},   {0x98, CmdVmemGet<2>},    {0x99, CmdVmemGet<4>},
    {0x9A, CmdVmemSet<1>},   {0x9B, CmdVmemSet<2>},    {0x9C, CmdVmemSet<4>},
    {0x9D, CmdVmemCopy},     {0x9E, CmdVmemSetString}, {0x9F, CmdVmemGetString},
    {0xA1, CmdVmemFileLoad}, {0xA2, CmdVmemFileSave},
};

}  // namespace

const CommandSlotList kMemoryBlockCommandSlots = {kMemoryBlockSlots, std::size(kMemoryBlockSlots)};

}  // namespace adv
