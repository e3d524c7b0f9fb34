// Every index a script controls is bounded: out-of-range accesses are logged at level 0, read 0
// and write nothing, and the script goes on.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "program/script/script_run.h"
#include "tests/program/script_machine.h"

namespace {

using test::ScriptMachine;

struct BoundsCase {
  const char* name;
  const char* source;
  const char* message;  // logged at level 0
  int32_t v1;           // V[1] afterwards
};

void PrintTo(const BoundsCase& row, std::ostream* os) {
  *os << row.name;
}

// Operand words written by hand where the assembler refuses the out-of-range form:
// 0x00010001 mov; kinds in bits 28-31, element in 16-27, index in 0-15.
const BoundsCase kBoundsCases[] = {
    {"PopOnEmptyStack", "pop v1\nmov v2, 1", "not stack", 0},
    {"VariableNumberAbove254", ".word 0x00010001, 0x4000012C, 5\n", "out of range", 0},
    {"VariableOf65535", ".word 0x00010001, 0x4000FFFF, 5\n.word 0x00010001, 0x40000001, 0x4000FFFF",
     "out of range", 0},
    {"UserMemoryIndex", "mov v2, 1024\nmov user[v2], 5\nmov v1, user[v2]", "out of range", 0},
    {"SystemMemoryNegativeIndex", "mov v2, -1\nmov sys[v2], 5\nmov v1, sys[v2]", "out of range", 0},
    {"StackSlotAbove63", ".word 0x00010001, 0x40000001, 0x30000050", "out of range", 0},
    {"TempMemoryWithFrameBase",
     "mov base, 5000\nmov v2, 0\nmov temp[v2 + base + 1], 3\nmov v1, temp[v2 + base + 1]",
     "out of range", 0},
    {"TempMemoryNegativeFrameBase", "mov base, -10\nmov v2, 0\nmov v1, temp[v2 + base + 1]",
     "out of range", 0},
    {"MemDatCellBeyondTheFile", ".mem 1, 2\nmov v2, 0\nmov v1, mem[v2 + 4000]", "out of range", 0},
    {"MemDatIndirectElementCellBeyondTheFile", ".mem 1, 2\nmov v2, 0\nmov v1, memx[v2, 4000]",
     "out of range", 0},
    {"FrameSlotBelowTheFrame", "mov v1, frame[3]", "out of range", 0},
    {"NotOfAVariableAbove254", ".word 0x00010014, 300\nmov v1, 1", "variable number out of range",
     1},
    {"NegateOfAVariableAbove254", ".word 0x0001001D, 0xFFFF\nmov v1, 1",
     "variable number out of range", 1},
    {"ResultIndexAbove254", "push -4\n.word 0x00010017, 0x140001, 300\nmov v1, 1",
     "variable number out of range", 1},
    {"LeaveFrameBelowZero", "leave 5\nmov v1, 1", "frame stack out of range", 1},
    {"JumpToALabelNotInPointDat", "jmp 40\nmov v1, 1", "label 40 is not in Point.dat", 1},
    {"GosubToALabelNotInPointDat", "gosub 40\nmov v1, 1", "label 40 is not in Point.dat", 1},
};

class BoundsTest : public ::testing::TestWithParam<BoundsCase> {};

// Each row must load and run to the end with Run returning 1, log its message at error level, and
// leave both stack counters inside their capacities, so an out-of-range access neither aborts the
// pass nor corrupts the stores.
TEST_P(BoundsTest, StaysInBoundsAndGoesOn) {
  const BoundsCase& row = GetParam();
  ScriptMachine machine(row.source);
  ASSERT_TRUE(machine.loaded());
  EXPECT_EQ(machine.Run(), 1);
  EXPECT_TRUE(machine.Logged(row.message, adv::kLogError));
  // Rows expecting 1 show the instruction after the fault still ran; rows expecting 0 show the
  // faulty read gave 0 or the faulty write left V[1] alone.
  EXPECT_EQ(machine.V(1), row.v1);
  const adv::ValueStores& v = machine.context().values;
  EXPECT_GE(v.value_count, 0);
  EXPECT_LE(v.value_count, adv::kValueStackSize);
  EXPECT_GE(v.frame_top, 0);
  EXPECT_LE(v.frame_top, adv::kFrameStackSize);
  // The pass went on to the last instruction: the program counter sits exactly at the end of the
  // code, not at the faulting one.
  EXPECT_EQ(machine.context().script.pc, machine.context().script.code.size());
}

// The generator turns each row's name into the test's name, so a failure reads as, for example,
// Interpreter/BoundsTest.PopOnEmptyStack/PopOnEmptyStack.
INSTANTIATE_TEST_SUITE_P(Interpreter, BoundsTest, ::testing::ValuesIn(kBoundsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The value stack holds 64 entries, as value_count ends at 64: the 64th push fills the last slot
// yet already logs, and the 65th logs again and is dropped.
TEST(InterpreterBounds, SixtyFourthPushLogsStackOverAndTheNextIsDropped) {
  std::string source;
  // Builds "push 1" through "push 65", so the i-th push stores i.
  for (int i = 1; i <= 65; ++i) source += "push " + std::to_string(i) + "\n";
  ScriptMachine machine(source);
  ASSERT_TRUE(machine.loaded());
  // The text is cleared after loading: the steps below run from the assembled code alone.
  source.clear();
  // These 63 steps are the first 63 pushes, none of which may log.
  machine.Steps(63);
  EXPECT_EQ(machine.CountLogged("stack over"), 0);
  machine.Steps(1);
  EXPECT_EQ(machine.CountLogged("stack over"), 1);  // the 64th push succeeds and already logs
  machine.Run();
  const adv::ValueStores& v = machine.context().values;
  EXPECT_EQ(v.value_count, 64);
  // The last slot still holds 64, so the dropped 65th push did not overwrite it.
  EXPECT_EQ(v.value_stack[63], 64);
  // Two lines in all: one from the 64th push and one from the dropped 65th.
  EXPECT_EQ(machine.CountLogged("stack over"), 2);
}

TEST(InterpreterBounds, EnterFrameBeyondFiveHundredTwelveCells) {
  ScriptMachine machine("push 9\nenter 600\nmov v1, frame[1]\nenter 3\n");
  ASSERT_TRUE(machine.loaded());
  machine.Run();
  const adv::ValueStores& v = machine.context().values;
  // The over-long enter leaves frame_top at the capacity instead of running past it, and the
  // pushed 9 is in cell 0.
  EXPECT_EQ(v.frame_top, adv::kFrameStackSize);
  EXPECT_EQ(v.frame_stack[0], 9);
  EXPECT_TRUE(machine.Logged("frame stack over", adv::kLogError));
  EXPECT_TRUE(machine.Logged("not stack", adv::kLogError));
  // frame[1] reads 0 after the enter that went over.
  EXPECT_EQ(machine.V(1), 0);
}

// Counts set out of range (as a debug command or a damaged snapshot can) never let a push or a
// pop leave the stack.
TEST(InterpreterBounds, ValueStackCountOutOfRange) {
  // Each bad count is written straight into value_count before the run: negative, one past
  // capacity, far beyond it, and the largest int32.
  for (int32_t count : {-5, 65, 1000, INT32_MAX}) {
    ScriptMachine machine("push 1\npop v1\npop v2\n");
    ASSERT_TRUE(machine.loaded());
    machine.context().values.value_count = count;
    machine.Run();
    // The pop reads nothing from the bogus stack, so V[1] keeps its initial 0.
    EXPECT_EQ(machine.V(1), 0) << count;
    // The run may only lower the count, and a negative count may end at most at 0; it must never
    // grow past its starting value.
    EXPECT_LE(machine.context().values.value_count, count < 0 ? 0 : count);
  }
}

TEST(InterpreterBounds, FrameTopOutOfRange) {
  // Both int32 extremes are included, so the enter, the frame read and write, and the leave all
  // see a top that cannot simply be added to; whatever they do with it, it must end inside
  // 0..kFrameStackSize.
  for (int32_t top : {-3, 513, INT32_MIN, INT32_MAX}) {
    ScriptMachine machine("push 4\nenter 1\nmov v1, frame[0]\nmov frame[0], 2\nleave 1\n");
    ASSERT_TRUE(machine.loaded());
    machine.context().values.frame_top = top;
    machine.Run();
    const adv::ValueStores& v = machine.context().values;
    EXPECT_GE(v.frame_top, 0) << top;
    EXPECT_LE(v.frame_top, adv::kFrameStackSize) << top;
  }
}

TEST(InterpreterBounds, ScriptPointStackFullAndEmpty) {
  ScriptMachine machine("nop\n");
  ASSERT_TRUE(machine.loaded());
  adv::AdvContext& c = machine.context();
  for (int i = 0; i < adv::kScriptPointStackSize; ++i)
    EXPECT_EQ(adv::ScriptPointPush(c), c.script.pc);
  // A push onto the full stack returns -1 and stores nothing: the pops after it still number only
  // the capacity.
  EXPECT_EQ(adv::ScriptPointPush(c), -1);
  EXPECT_TRUE(machine.Logged("script point push stack over", adv::kLogError));
  for (int i = 0; i < adv::kScriptPointStackSize; ++i)
    EXPECT_EQ(adv::ScriptPointPop(c), c.script.pc);
  // The pop from an empty stack returns 0, compared as unsigned, and point_count stays at 0
  // instead of going negative.
  EXPECT_EQ(adv::ScriptPointPop(c), 0u);
  EXPECT_TRUE(machine.Logged("script point pop stack none", adv::kLogError));
  EXPECT_EQ(c.script.point_count, 0);
}

// A program counter outside the code (a label offset beyond it, a return to nowhere, operands
// past the end) ends the pass with one error-log line; later passes end quietly at the end.
TEST(InterpreterBounds, ProgramCounterOutsideTheCode) {
  const struct {
    const char* source;
    uint32_t return_offset;  // 0: none pushed
  } rows[] = {
      {"ret\n", 0x7FFFFFF0},
      {"ret\n", 4},
      {".word 0x00010001, 0x40000001\n", 0},  // the source operand lies past the end
  };
  for (const auto& row : rows) {
    ScriptMachine machine(row.source);
    ASSERT_TRUE(machine.loaded());
    adv::AdvContext& c = machine.context();
    // Places the return entry that ret will take, before the run starts.
    if (row.return_offset) adv::PushDataEntry(c, adv::kListReturnPoint, row.return_offset, 0);
    EXPECT_EQ(machine.Run(), 1);
    EXPECT_TRUE(machine.Logged("script position outside the code", adv::kLogErrorFile))
        << row.source;
    // The pc is parked at the end of the code rather than left at the bad position, which is why a
    // second Run ends quietly.
    EXPECT_EQ(c.script.pc, c.script.code.size());
    // The log is cleared so the second pass can be shown to add no line at all.
    machine.ClearLog();
    EXPECT_EQ(machine.Run(), 1);
    EXPECT_TRUE(machine.Log().empty());
  }
}

// The jump target comes from a point list loaded by hand rather than from the assembler, so the
// label can lie beyond the code.
TEST(InterpreterBounds, ALabelOffsetBeyondTheCodeEndsThePass) {
  ScriptMachine machine("jmp 1\nmov v1, 1\n");
  ASSERT_TRUE(machine.loaded());
  adv::AdvContext& c = machine.context();
  // A "Point.dat" whose only label lies far beyond the code.
  std::vector<uint8_t> points(16, 0);
  for (uint8_t byte : {0x00, 0x10, 0x00, 0x00}) points.push_back(byte);
  std::string error;
  // The buffer is read into c.lists; if it is refused, the reason written to error is printed.
  ASSERT_TRUE(adv::LoadPointList(c.lists, points, &error)) << error;
  EXPECT_EQ(machine.Run(), 1);
  EXPECT_TRUE(machine.Logged("[4108]script position outside the code", adv::kLogErrorFile));
  // The mov after the jump never runs: the bad target ends the pass instead of falling through.
  EXPECT_EQ(machine.V(1), 0);
}

}  // namespace
