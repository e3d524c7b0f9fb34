/*
 * Turns the text form of a frame animation into its byte file and back. Assembler::Run handles one
 * source in two passes. ParseLine records each label at the current code offset and each
 * instruction with its raw operand text, and counts the instruction's size so later offsets are
 * known before any operand is resolved. NumberLabels then gives every label a number and checks
 * all references, and Emit writes bytes only if no error was collected. Errors are gathered rather
 * than stopping at the first one. Disassemble works out the label count that the file leaves
 * implicit, then prints text in a form Assemble reads back.
 */
#include "tools/ani_assembler/ani_assembler.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "program/data/ani_file.h"

namespace aniasm {
namespace {

// is_label is set only by CheckOperands, when the opcode marks this position as a label operand
// and the text is a name; every other operand is parsed as a number again at emit time.
struct Operand {
  std::string text;
  bool is_label = false;
};

// offset is the byte offset of the opcode in the code area, copied from size_ before this
// instruction's own size is added.
struct Instruction {
  int line = 0;
  const adv::AniOpcodeInfo* info = nullptr;  // null for ".byte"
  std::vector<Operand> operands;
  uint32_t offset = 0;
};

// number stays empty until NumberLabels unless the source gave one with '@'; offset is size_ at
// definition, which is the offset of the next instruction.
struct Label {
  int line = 0;
  std::optional<uint32_t> number;
  uint32_t offset = 0;
};

// A text that is all blanks becomes empty; for example " a b\r" gives "a b".
std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A name starts with a letter or '_' and goes on with letters, digits or '_', so "_a1" passes and
// "1a" does not.
bool IsName(std::string_view text) {
  if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) {
    return false;
  }
  return std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// A 32-bit value: decimal or 0x hexadecimal, signed or unsigned.
std::optional<uint32_t> ParseValue(std::string_view text) {
  const std::string s(text);
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(s.c_str(), &end, 0);
  // The accepted range runs from INT32_MIN to UINT32_MAX, so negatives wrap: "-1" gives
  // 0xFFFFFFFF. Base 0 also reads a leading 0 as octal.
  if (*end != 0 || errno == ERANGE || value < INT32_MIN || value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(value);
}

class Assembler {
 public:
  explicit Assembler(std::string_view file_name) : file_name_(file_name) {}

  // The loop runs while start <= size, so text after the last newline, or an empty source, still
  // counts as a line; the empty line after a final newline is ignored by ParseLine. Lines are
  // numbered from 1.
  AssembleResult Run(std::string_view source) {
    int line_number = 0;
    size_t start = 0;
    while (start <= source.size()) {
      size_t end = source.find('\n', start);
      if (end == std::string_view::npos) end = source.size();
      ParseLine(++line_number, source.substr(start, end - start));
      start = end + 1;
    }
    NumberLabels();
    AssembleResult result;
    // Emit is reached only without errors, because it dereferences label numbers and operand
    // values that a failed line may have left unset.
    if (errors_.empty()) result.file = Emit();
    result.errors = errors_;
    result.ok = errors_.empty();
    return result;
  }

 private:
  // Messages read "FILE:LINE: message".
  void Error(int line, const std::string& message) {
    errors_.push_back(std::string(file_name_) + ":" + std::to_string(line) + ": " + message);
  }

  void ParseLine(int line, std::string_view text) {
    // Everything from ';' on is dropped before the colon is searched for, so a label and an
    // instruction can share one line.
    text = Trim(text.substr(0, text.find(';')));
    const size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
      DefineLabel(line, Trim(text.substr(0, colon)));
      text = Trim(text.substr(colon + 1));
    }
    if (text.empty()) return;
    const size_t space = text.find_first_of(" \t");
    const std::string_view word = text.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? "" : Trim(text.substr(space));
    // Only the name is kept here; NumberLabels checks later that it exists, and a later '.start'
    // replaces an earlier one.
    if (word == ".start") {
      if (!IsName(rest)) return Error(line, "'.start' takes a label name");
      start_label_ = std::string(rest);
      start_line_ = line;
      return;
    }
    Instruction instruction;
    instruction.line = line;
    if (word != ".byte") {
      instruction.info = adv::AniOpcodeFind(word);
      // An unknown word adds no instruction and no size; an instruction with bad operands is still
      // added and sized below, so later offsets stay as if it were correct.
      if (!instruction.info) return Error(line, "unknown instruction '" + std::string(word) + "'");
    }
    ParseOperands(instruction, rest);
    CheckOperands(instruction, word);
    instruction.offset = size_;
    // An opcode byte plus 4 bytes per operand: an opcode with 2 operands takes 9 bytes, and
    // '.byte' takes 1.
    size_ += instruction.info ? 1 + 4 * instruction.info->operands : 1;
    instructions_.push_back(std::move(instruction));
  }

  // Accepts "name" or "name@number"; a given number must lie in 0-65535.
  void DefineLabel(int line, std::string_view text) {
    const size_t at = text.find('@');
    const std::string name(Trim(text.substr(0, at)));
    if (!IsName(name)) return Error(line, std::string("'").append(text) + "' is no label name");
    Label label{line, std::nullopt, size_};
    if (at != std::string_view::npos) {
      const std::optional<uint32_t> number = ParseValue(Trim(text.substr(at + 1)));
      if (!number || *number > kMaxLabel) {
        return Error(line, "label number of '" + name + "' must be 0-" + std::to_string(kMaxLabel));
      }
      label.number = number;
    }
    // On a duplicate name the first definition is kept.
    if (!labels_.emplace(name, label).second) Error(line, "label '" + name + "' defined twice");
    order_.push_back(name);
  }

  // Splits at every comma, so "a,,b" gives three operands and "a," gives two; an empty operand
  // then fails as no 32-bit value.
  void ParseOperands(Instruction& instruction, std::string_view rest) {
    if (rest.empty()) return;
    size_t start = 0;
    while (start <= rest.size()) {
      size_t comma = rest.find(',', start);
      if (comma == std::string_view::npos) comma = rest.size();
      instruction.operands.push_back({std::string(Trim(rest.substr(start, comma - start)))});
      start = comma + 1;
    }
  }

  // '.byte' wants exactly one operand. A number is allowed in a label position and is emitted as
  // written, but a name in any other position fails as no value.
  void CheckOperands(Instruction& instruction, std::string_view word) {
    const size_t wanted = instruction.info ? instruction.info->operands : 1;
    if (instruction.operands.size() != wanted) {
      return Error(instruction.line, std::string("'").append(word) + "' takes " + std::to_string(wanted) +
                                         " operand(s), not " +
                                         std::to_string(instruction.operands.size()));
    }
    for (size_t i = 0; i < wanted; ++i) {
      Operand& operand = instruction.operands[i];
      // Bit i of label_operands marks operand i; for example 0b10 allows a label only as the
      // second operand.
      const bool label = instruction.info && (instruction.info->label_operands >> i & 1);
      if (label && IsName(operand.text)) {
        operand.is_label = true;
        continue;
      }
      const std::optional<uint32_t> value = ParseValue(operand.text);
      if (!value) {
        Error(instruction.line, "'" + operand.text + "' is no 32-bit value");
      } else if (!instruction.info && *value > 0xFF) {
        Error(instruction.line, "'.byte' takes a value of 0-255");
      }
    }
    if (instruction.info && instruction.info->opcode == adv::kAniChild) {
      // Only a numeric first operand is range-checked here; a label name there was already
      // accepted above.
      const std::optional<uint32_t> child = ParseValue(instruction.operands[0].text);
      if (child && *child >= adv::kAniChildCount) {
        Error(instruction.line, "child number " + instruction.operands[0].text + " is not 0-7");
      }
    }
  }

  // Labels without a number take the lowest free ones, in order of definition.
  void NumberLabels() {
    // The first pass collects numbers given with '@' and reports duplicates. The second pass walks
    // order_ and takes the lowest free number. For x, y@0, z in that order: y keeps 0, x gets 1, z
    // gets 2.
    std::set<uint32_t> taken;
    for (const auto& [name, label] : labels_) {
      if (label.number && !taken.insert(*label.number).second) {
        Error(label.line, "label number " + std::to_string(*label.number) + " given twice");
      }
    }
    uint32_t next = 0;
    for (const std::string& name : order_) {
      Label& label = labels_.at(name);
      if (label.number) continue;
      while (taken.count(next)) ++next;
      label.number = next;
      taken.insert(next);
    }
    // References are checked only after every line is read, so a label may be used before its
    // definition.
    for (const Instruction& instruction : instructions_) {
      for (const Operand& operand : instruction.operands) {
        if (operand.is_label && !labels_.count(operand.text)) {
          Error(instruction.line, "label '" + operand.text + "' is not defined");
        }
      }
    }
    if (!start_label_.empty() && !labels_.count(start_label_)) {
      Error(start_line_, "start label '" + start_label_ + "' is not defined");
    }
  }

  // Little-endian: 0x01020304 is written as 04 03 02 01.
  static void PutWord(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }

  uint32_t OperandValue(const Operand& operand) const {
    // Both dereferences rely on the error-free state that Run checks before calling Emit.
    return operand.is_label ? *labels_.at(operand.text).number : *ParseValue(operand.text);
  }

  // Writes the code bytes, then the label table, then a zero word and the start offset; the start
  // offset is 0 when no '.start' was given.
  std::vector<uint8_t> Emit() const {
    std::vector<uint8_t> out;
    for (const Instruction& instruction : instructions_) {
      if (!instruction.info) {
        out.push_back(static_cast<uint8_t>(OperandValue(instruction.operands[0])));
        continue;
      }
      out.push_back(instruction.info->opcode);
      for (const Operand& operand : instruction.operands) PutWord(out, OperandValue(operand));
    }
    // The label table runs downwards from below the trailer: the highest number comes first.
    uint32_t count = 1;
    // count is the highest label number plus one, and at least 1, so one table word is written
    // even with no labels.
    for (const auto& [name, label] : labels_) count = std::max(count, *label.number + 1);
    std::vector<uint32_t> table(count, 0);
    // Numbers skipped by '@' stay 0: labels 0 and 2 give a 3-word table with a zero in the middle.
    for (const auto& [name, label] : labels_) table[*label.number] = label.offset;
    // n-- > 0 visits count-1 down to 0 without unsigned wrap-around.
    for (uint32_t n = count; n-- > 0;) PutWord(out, table[n]);
    PutWord(out, 0);
    PutWord(out, start_label_.empty() ? 0 : labels_.at(start_label_).offset);
    return out;
  }

  static constexpr uint32_t kMaxLabel = 0xFFFF;

  // Only a view is held, so the name must outlive the Assembler; Assemble keeps it alive for the
  // whole of Run.
  std::string_view file_name_;
  // labels_ is sorted by name, while order_ keeps definition order for automatic numbering.
  std::map<std::string, Label> labels_;
  std::vector<std::string> order_;
  std::vector<Instruction> instructions_;
  std::vector<std::string> errors_;
  std::string start_label_;
  int start_line_ = 0;
  // The running code size in bytes, which is the offset given to the next instruction or label.
  uint32_t size_ = 0;
};

// Instruction starts from offset 0 up to `end`, or nothing when they do not end exactly there.
std::optional<std::set<uint32_t>> Boundaries(std::span<const uint8_t> file, size_t end) {
  std::set<uint32_t> starts;
  size_t at = 0;
  while (at < end) {
    starts.insert(static_cast<uint32_t>(at));
    const adv::AniOpcodeInfo* info = adv::AniOpcodeFind(file[at]);
    // A byte that is no known opcode counts as one byte, the same as '.byte'.
    at += info ? 1 + 4 * size_t{info->operands} : 1;
  }
  // A last instruction that runs past end leaves at > end, which also counts as no match.
  if (at != end) return std::nullopt;
  // end itself is a valid place for a label after the last instruction. For example, with end 10
  // and two 5-byte instructions the result is {0, 5, 10}.
  starts.insert(static_cast<uint32_t>(end));
  return starts;
}

std::string LabelName(uint32_t number) {
  return "label" + std::to_string(number);
}

}  // namespace

// Gives an empty text when there are no errors; each message ends with a newline.
std::string AssembleResult::ErrorText() const {
  std::string text;
  for (const std::string& error : errors) text += error + "\n";
  return text;
}

// A fresh Assembler per call, so no state carries over between sources.
AssembleResult Assemble(std::string_view source, std::string_view file_name) {
  return Assembler(file_name).Run(source);
}

// On failure it returns an empty string and sets *error. A successful text is never empty, because
// label 0 must point at a boundary and is printed.
std::string Disassemble(const std::vector<uint8_t>& bytes, std::string* error) {
  const std::span<const uint8_t> file(bytes);
  if (file.size() < adv::kAniTrailerSize) {
    *error = "shorter than the 12-byte trailer";
    return {};
  }
  // The file does not say how many labels it has: take the fewest that leave whole instructions
  // below them and point at instruction starts.
  for (uint32_t count = 1; count <= adv::AniLabelCapacity(file); ++count) {
    // The trailer and one word per label are taken off the end. For example, a 30-byte file with
    // count 1 leaves code_end 18.
    const size_t code_end = file.size() - 8 - 4 * size_t{count};
    const std::optional<std::set<uint32_t>> starts = Boundaries(file, code_end);
    if (!starts) continue;
    std::map<uint32_t, std::vector<uint32_t>> labels_at;
    bool fits = true;
    for (uint32_t n = 0; n < count && fits; ++n) {
      const uint32_t offset = *adv::AniLabelOffset(file, n);
      // Every label must point at an instruction start, or the next count is tried.
      fits = starts->count(offset) != 0;
      labels_at[offset].push_back(n);
    }
    if (!fits) continue;
    std::string text;
    const uint32_t start = *adv::AniStartOffset(file);
    bool start_named = false;
    // The set is walked in ascending order, so the text follows the file. Every label at an offset
    // is printed before its instruction, with an explicit '@' number, so reassembly keeps the
    // numbers.
    for (uint32_t at : *starts) {
      for (uint32_t n : labels_at[at]) {
        text += LabelName(n) + "@" + std::to_string(n) + ":\n";
        // '.start' is printed once, after the first label at the start offset.
        if (at == start && !start_named) {
          text += ".start " + LabelName(n) + "\n";
          start_named = true;
        }
      }
      // At code_end only labels are printed.
      if (at == code_end) break;
      const adv::AniOpcodeInfo* info = adv::AniOpcodeFind(file[at]);
      if (!info) {
        // An unknown opcode byte is printed as '.byte' so that it reassembles to the same byte.
        text += "  .byte " + std::to_string(file[at]) + "\n";
        continue;
      }
      text += std::string("  ") + info->mnemonic;
      for (uint32_t i = 0; i < info->operands; ++i) {
        const uint32_t value = adv::AniReadWord(file, at + 1 + 4 * size_t{i});
        // A word in a label position becomes a name only when it is below count; otherwise, like
        // every other word, it is printed as a signed number (0xFFFFFFFF as -1), which ParseValue
        // accepts back.
        const bool label = (info->label_operands >> i & 1) && value < count;
        text += (i == 0 ? " " : ", ") +
                (label ? LabelName(value) : std::to_string(static_cast<int32_t>(value)));
      }
      text += "\n";
    }
    // A start of 0 with no label there passes, since Emit writes 0 when '.start' is missing; any
    // other start must have a label for the text to express it.
    if (start != 0 && !start_named) {
      *error = "the start offset " + std::to_string(start) + " is no label's";
      return {};
    }
    return text;
  }
  *error = "no instruction boundary meets the label table";
  return {};
}

}  // namespace aniasm
