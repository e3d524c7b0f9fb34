// aniasm: assembles a ".ani" frame-animation file from its text form, or lists one back.
//
//   aniasm SOURCE OUTPUT.ani
//   aniasm -d FILE.ani
#include <cstdio>
#include <string>

#include "os/plain_file.h"
#include "tools/ani_assembler/ani_assembler.h"
#include "tools/common/read_file.h"

namespace {

constexpr char kUsage[] =
    "usage: aniasm SOURCE OUTPUT.ani   assemble a frame animation\n"
    "       aniasm -d FILE.ani         list a frame animation as text\n";
// A cap of 64 MiB on the file read, in both modes.
constexpr size_t kMaxInput = 64u << 20;

// The bytes are copied into a vector for Disassemble. An empty result can only be a failure, since
// a successful listing always has at least one label line.
int List(const std::string& path) {
  std::string bytes, error;
  if (!tools::ReadRegularFile(path, kMaxInput, &bytes, &error)) {
    std::fprintf(stderr, "aniasm: %s\n", error.c_str());
    return 1;
  }
  const std::string text =
      aniasm::Disassemble(std::vector<uint8_t>(bytes.begin(), bytes.end()), &error);
  if (text.empty()) {
    std::fprintf(stderr, "aniasm: %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  std::fputs(text.c_str(), stdout);
  return 0;
}

int Build(const std::string& source, const std::string& output) {
  std::string text, error;
  if (!tools::ReadRegularFile(source, kMaxInput, &text, &error)) {
    std::fprintf(stderr, "aniasm: %s\n", error.c_str());
    return 1;
  }
  // The source path is also the file name in messages, so errors read "SOURCE:LINE: ...".
  const aniasm::AssembleResult result = aniasm::Assemble(text, source);
  if (!result.ok) {
    std::fputs(result.ErrorText().c_str(), stderr);
    return 1;
  }
  // The output is written only after the assembly succeeded.
  if (!os::WriteFileAtomically(output, std::string(result.file.begin(), result.file.end()))) {
    std::fprintf(stderr, "aniasm: cannot write '%s'\n", output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly two arguments: "-d" lists a file; otherwise a first argument that does not start with
  // '-' builds. Anything else prints the usage and exits with 2.
  if (argc == 3 && std::string(argv[1]) == "-d") return List(argv[2]);
  if (argc == 3 && argv[1][0] != '-') return Build(argv[1], argv[2]);
  std::fputs(kUsage, stderr);
  return 2;
}
