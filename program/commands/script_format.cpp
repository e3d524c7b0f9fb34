/*
 * Expands a script's format string using up to kScriptFormatArguments integer arguments. Formatter
 * walks the format once, copying plain text, and each argument-taking directive consumes the next
 * argument in order. Text directives (%s, %t) and file-name directives (%f) treat their argument
 * as a string handle. %n, %% and %' give fixed text, and any other directive goes to
 * AppendNumberDirective. The output is capped at kOutputLimit bytes.
 */
#include "program/commands/script_format.h"

#include "program/commands/number_format.h"
#include "program/script/script_names.h"
#include "program/script/text_arguments.h"

namespace adv {
namespace {

constexpr size_t kTextArgumentBuffer = 4096;
// The output limit is one byte under kScriptFormatCapacity; Append and AppendNumberDirective both
// stop there.
constexpr size_t kOutputLimit = kScriptFormatCapacity - 1;

// Bytes 0x80 and up are treated as the first byte of a double-byte character, so its second byte
// is never mistaken for a conversion letter.
bool IsLeadByte(char c) {
  return static_cast<uint8_t>(c) >= 0x80;
}

// The numeric directive that starts at the "%" at `start`: up to and including its conversion
// letter, passing over double-byte characters whole; the rest of the format when it has none.
size_t NumericDirectiveEnd(std::string_view format, size_t start) {
  // For example, "%5d" starting at 0 ends at 3, while a trailing "%5" with no letter runs to the
  // end of the format.
  for (size_t i = start + 1; i < format.size(); ++i) {
    if (IsLeadByte(format[i])) {
      ++i;
    } else if (std::string_view("dDxXc").find(format[i]) != std::string_view::npos) {
      return i + 1;
    }
  }
  return format.size();
}

class Formatter {
 public:
  Formatter(AdvContext& context, const std::array<int32_t, kScriptFormatArguments>& arguments)
      : context_(context), arguments_(arguments) {}

  std::string Run(std::string_view format) {
    size_t i = 0;
    while (i < format.size()) {
      const size_t percent = format.find('%', i);
      if (percent == std::string_view::npos) {
        Append(format.substr(i));
        break;
      }
      Append(format.substr(i, percent - i));
      i = Directive(format, percent);
    }
    return std::move(out_);
  }

 private:
  void Append(std::string_view text) {
    // Text past the limit is dropped: with out_ two bytes short of the limit, a five-byte text
    // adds only its first two bytes.
    out_.append(text.substr(0, kOutputLimit - std::min(kOutputLimit, out_.size())));
  }

  // Directives beyond the supplied arguments read 0.
  int32_t NextArgument() { return next_ < arguments_.size() ? arguments_[next_++] : 0; }

  // Handles the directive at `percent`; returns where the format goes on.
  size_t Directive(std::string_view format, size_t percent) {
    // A "%" at the very end gives kind 0 and falls to the default branch, which consumes that "%"
    // and one argument.
    const char kind = percent + 1 < format.size() ? format[percent + 1] : 0;
    switch (kind) {
      case 'T':
      case 't':
      case 'S':
      case 's':
        Append(
            AdvGetStringText(context_, static_cast<uint32_t>(NextArgument()), kTextArgumentBuffer));
        return percent + 2;
      case 'F':
      case 'f':
        Append(
            FileNameArgument(context_, static_cast<uint32_t>(NextArgument()), kTextArgumentBuffer));
        return percent + 2;
      case 'n':
        Append("\r\n");
        return percent + 2;
      case '%':
        Append("%");
        return percent + 2;
      case '\'':
        Append("\"");
        return percent + 2;
      default: {
        const size_t end = NumericDirectiveEnd(format, percent);
        AppendNumberDirective(out_, format.substr(percent, end - percent), NextArgument(),
                              kOutputLimit);
        return end;
      }
    }
  }

  AdvContext& context_;
  const std::array<int32_t, kScriptFormatArguments>& arguments_;
  size_t next_ = 0;
  std::string out_;
};

}  // namespace

std::string FormatScriptText(AdvContext& context, std::string_view format,
                             const std::array<int32_t, kScriptFormatArguments>& arguments) {
  return Formatter(context, arguments).Run(format);
}

}  // namespace adv
