// fontsetbuild: a font set file from an installed font, for games that draw with font type 4.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "os/plain_file.h"
#include "tools/font_set_builder/font_set_writer.h"

namespace {

// Prints the usage and gives exit status 2.
int Usage() {
  std::fprintf(stderr,
               "usage: fontsetbuild [--type 0|1|2|3] [--chars TEXT] SIZE OUTPUT\n"
               "  type 0 gothic (default), 1 mincho (bold), 2 proportional gothic,\n"
               "  3 proportional mincho; --chars takes only the characters of TEXT (UTF-8)\n"
               "  besides printable ASCII, else every CP932 character is rendered\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int type = 0;
  bool all = true;
  std::string chars;
  int i = 1;
  // Options must come before SIZE and OUTPUT, and each takes exactly one value. The loop stops at
  // the first argument not starting with "--", or when only one argument is left. atoi turns a
  // non-number --type into 0, gothic, and a repeated --chars keeps the last text.
  for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
    if (std::strcmp(argv[i], "--type") == 0) {
      type = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--chars") == 0) {
      all = false;
      chars = argv[i + 1];
    } else {
      return Usage();
    }
  }
  // Exactly SIZE and OUTPUT must remain.
  if (argc - i != 2 || type < 0 || type > 3) return Usage();
  // atoi gives 0 for text that is no number, and that size goes on to BuildFontSet as it is.
  const int size = std::atoi(argv[i]);
  std::vector<uint16_t> codes = all ? fontset::AllCodes() : fontset::PrintableAscii();
  // With --chars the set starts from printable ASCII and adds the codes of the text; one character
  // without a CP932 code fails the run with exit status 1.
  if (!all && !fontset::CodesOfText(chars, codes)) {
    std::fprintf(stderr, "fontsetbuild: a character of --chars has no CP932 code\n");
    return 1;
  }
  std::vector<uint8_t> file;
  std::string error;
  const auto kind = static_cast<os::FaceKind>(type);
  // Bold is requested for type 1, mincho, as the usage text says.
  if (!fontset::BuildFontSet(kind, size, type == 1, codes, file, error)) {
    std::fprintf(stderr, "fontsetbuild: %s\n", error.c_str());
    return 1;
  }
  if (!os::WriteFileAtomically(argv[i + 1], std::string(file.begin(), file.end()))) {
    std::fprintf(stderr, "fontsetbuild: cannot write %s\n", argv[i + 1]);
    return 1;
  }
  return 0;
}
