// The files the reader targets found faults with, each through its target again: none may fault
// (the sanitizer builds check the arithmetic and every access).
#include <gtest/gtest.h>

#include <string>

#include "tests/fuzz/targets/fuzz_target.h"
#include "tools/ani_assembler/ani_assembler.h"

namespace {

struct FoundFile {
  const char* target;
  const char* what;
  fuzz::Bytes (*bytes)();
};

void PrintTo(const FoundFile& row, std::ostream* os) {
  *os << row.target << ": " << row.what;
}

fuzz::Bytes Ani(const char* source) {
  const aniasm::AssembleResult result = aniasm::Assemble(source);
  EXPECT_TRUE(result.ok) << result.ErrorText();
  return fuzz::Bytes(result.file.begin(), result.file.end());
}

const FoundFile kFoundFiles[] = {
    // Shifts and moves whose sums pass the 32-bit range wrap as the script's arithmetic does.
    {"ani", "two shifts past INT_MIN",
     [] { return Ani("shift -2147483646, 0, 0\nshift -2147483646, 0, 0\nwait -1\n"); }},
    {"ani", "two moves past INT_MAX",
     [] {
       return Ani("move 1812272127, 0, 0, 1\nwait 2\nmove 1677721600, 0, 0, 1\nwait 2\nend\n");
     }},
    // Found by fuzz_readers over ten minutes: a clip rectangle whose right edge passes INT_MAX.
    {"ani", "a rectangle past INT_MAX",
     [] { return Ani("rect 1465022841, 0, 2038004089, 1\nwait -1\n"); }},
};

TEST(FoundFiles, AreReadWithoutFault) {
  for (const FoundFile& row : kFoundFiles) {
    SCOPED_TRACE(testing::PrintToString(row));
    const fuzz::Target* target = fuzz::FindTarget(row.target);
    ASSERT_NE(target, nullptr);
    const fuzz::Bytes bytes = row.bytes();
    ASSERT_FALSE(bytes.empty());
    target->run(bytes.data(), bytes.size());
  }
}

}  // namespace
