// Layer pixel commands: paint and alpha fill, single pixels, the script's pixel locks reached
// only through their tokens and bounded by the locked image, the colour multiply and the
// stretch blit cut to both images. Scripts run through the interpreter with the platform
// library started headless.
#include <gtest/gtest.h>

#include <string>

#include "tests/program/layer_fixture.h"

namespace {

using test::ScriptMachine;

// Layer 3: 8 x 4 of 0x80FF0000; layer 4: 2 x 1 of two colours. v1 names cell 10, v3 cell 20.
constexpr char kImages[] =
    "cmd sp_create(3, f\"#80FF0000\", 0, 0, 8, 4)\n"
    "cmd sp_create(4, f\"#FF000000\", 0, 0, 2, 1)\n"
    "cmd sp_set_pixel(4, 0, 0, 0x0A0B0C0D)\n"
    "cmd sp_set_pixel(4, 1, 0, 0x01020304)\n"
    "mov v1, 10\n"
    "mov v3, 20\n";

class Pixels : public test::LayerScripts {
 protected:
  ScriptMachine& RunScript(const std::string& body) {
    ScriptMachine& m = Load(std::string(kImages) + body);
    m.Run();
    return m;
  }
  uint32_t Pixel(int layer, int x, int y) { return yel::YelGetPixel(sprite(layer), x, y); }
  uint32_t V(int n) { return static_cast<uint32_t>(machine_->V(n)); }
};

// The first colour has six hex digits after '#', and the logged 0x00FF0000 shows they are read as
// the whole ARGB value, so alpha comes out 0. Four zeros after the colour paint the whole image,
// which is why both (0, 0) and (7, 3) change.
TEST_F(Pixels, PaintTakesTheHexAfterTheFirstCharacter) {
  RunScript("cmd sp_paint(3, f\"#FF0000\", 0, 0, 0, 0)\n");
  EXPECT_EQ(Pixel(3, 0, 0), 0x00FF0000u);
  EXPECT_EQ(Pixel(3, 7, 3), 0x00FF0000u);
  EXPECT_TRUE(machine_->Logged("sp_paint 3, 0x00FF0000, 0, 0, 0, 0", adv::kLogTrace));
  // Four values that are not all 0 are the rectangle's left, top, right and bottom.
  RunScript("cmd sp_paint(3, f\"#FF00FF00\", 2, 1, 4, 2)\n");
  EXPECT_EQ(Pixel(3, 2, 1), 0xFF00FF00u);
  EXPECT_EQ(Pixel(3, 3, 1), 0xFF00FF00u);
  // The rectangle 2, 1, 4, 2 paints only columns 2 and 3 of row 1: column 4 and row 2 keep the
  // kImages red, so right and bottom are not painted.
  EXPECT_EQ(Pixel(3, 4, 1), 0x80FF0000u);
  EXPECT_EQ(Pixel(3, 2, 2), 0x80FF0000u);
}

// Only the low byte of 0x140 reaches the alpha: 0x80FF0000 becomes 0x40FF0000, and the colour
// bytes are untouched.
TEST_F(Pixels, FillAlphaSetsEveryAlphaByte) {
  RunScript("cmd sp_fill_alpha(3, 0x140)\n");
  EXPECT_EQ(Pixel(3, 0, 0), 0x40FF0000u);
  EXPECT_EQ(Pixel(3, 7, 3), 0x40FF0000u);
}

// The log line checked comes from the sp_set_pixel in kImages. The second run is a fresh machine:
// layer -1 logs an error and v2 reads 0.
TEST_F(Pixels, GetAndSetPixel) {
  RunScript("cmd sp_get_pixel(4, 1, 0) -> v2\n");
  EXPECT_EQ(V(2), 0x01020304u);
  EXPECT_TRUE(machine_->Logged("sp_set_pixel  4, 1, 0, (hex)01020304", adv::kLogTrace));
  RunScript("cmd sp_get_pixel(-1, 0, 0) -> v2\n");
  EXPECT_TRUE(machine_->Logged("error, sp_get_pixel  -1, 0, 0", adv::kLogError));
  EXPECT_EQ(V(2), 0u);
}

// Offsets are bytes into the locked image, four per pixel with alpha as byte 3 and red as byte 2:
// poking byte 3 with 0x40 turns 0x80FF0000 into 0x40FF0000. Offset 124 is the last pixel of 8 x 4
// x 4 = 128 bytes.
TEST_F(Pixels, PeekAndPokeThroughTheToken) {
  RunScript(
      "cmd sp_pixel_lock(3, 10, 11)\n"
      "cmd sp_peek_dword(3, temp[v1], 0) -> v2\n"
      "cmd sp_poke_byte(3, temp[v1], 3, 0x40)\n"
      "cmd sp_peek_dword(3, temp[v1], 0) -> v4\n"
      "cmd sp_peek_byte(3, temp[v1], 2) -> v5\n"
      "cmd sp_poke_dword(3, temp[v1], 124, 0x01020304)\n"
      "cmd sp_pixel_unlock(3)\n");
  EXPECT_NE(Cell(10), 0);
  EXPECT_EQ(Cell(11), 8);  // the row length
  EXPECT_EQ(V(2), 0x80FF0000u);
  EXPECT_EQ(V(4), 0x40FF0000u);
  EXPECT_EQ(V(5), 0xFFu);
  EXPECT_EQ(Pixel(3, 0, 0), 0x40FF0000u);
  EXPECT_EQ(Pixel(3, 7, 3), 0x01020304u);  // the last four bytes of 8 x 4 x 4
  EXPECT_FALSE(machine_->Logged("pixel lock", adv::kLogError));
}

// Each case leaves cell 10 holding something other than layer 3's current token: a released lock,
// a lock made stale by a second lock or by a new image, a lock on layer 4, a made-up number, or 0
// with no lock at all. The peek must leave v2 at 0, the poke must leave pixel (0, 0) as it was,
// and no internal error may be logged.
TEST_F(Pixels, StaleForeignAndOutOfRangeTokensAreRefused) {
  struct Case {
    const char* what;
    const char* script;
    const char* logged;  // null: refused without a line
  } cases[] = {
      {"unlocked", "cmd sp_pixel_lock(3, 10, 11)\ncmd sp_pixel_unlock(3)\n",
       "is not a pixel lock of layer 3"},
      {"locked again", "cmd sp_pixel_lock(3, 10, 11)\ncmd sp_pixel_lock(3, 20, 21)\n",
       "is not a pixel lock of layer 3"},
      {"another layer's", "cmd sp_pixel_lock(4, 10, 11)\ncmd sp_pixel_lock(3, 20, 21)\n",
       "is not a pixel lock of layer 3"},
      {"image replaced",
       "cmd sp_pixel_lock(3, 10, 11)\ncmd sp_create(3, f\"#80FF0000\", 0, 0, 8, 4)\n",
       "is not a pixel lock of layer 3"},
      {"made up", "cmd sp_pixel_lock(3, 20, 21)\nmov temp[v1], 12345\n",
       "is not a pixel lock of layer 3"},
      {"never locked", "mov temp[v1], 0\n", nullptr},
  };
  for (const Case& c : cases) {
    RunScript(std::string(c.script) +
              "cmd sp_peek_dword(3, temp[v1], 0) -> v2\n"
              "cmd sp_poke_dword(3, temp[v1], 0, 7)\n");
    EXPECT_EQ(V(2), 0u) << c.what;
    EXPECT_EQ(Pixel(3, 0, 0), 0x80FF0000u) << c.what;
    if (c.logged) {
      EXPECT_TRUE(machine_->Logged(c.logged, adv::kLogError)) << c.what;
    }
    EXPECT_FALSE(machine_->Logged("内部エラー", adv::kLogError)) << c.what;
  }
}

// Calls read (destination layer, token, offset, source layer, token, offset, count). Layer 3 has
// 128 bytes: a dword at 125 would end at 129, and a copy of 65 bytes to offset 64 would end at
// 129. Layer 4 has 8 bytes. The channel copy steps four bytes at a time, so 32 bytes from offset 3
// end at byte 127 and 33 would reach 131. A source offset of 8 is past layer 4's end.
TEST_F(Pixels, OffsetsAndCountsMustStayInsideTheLockedImage) {
  struct Case {
    const char* call;  // on layer 3 locked (token in cell 10), 8 x 4 pixels = 128 bytes
    bool refused;
  } cases[] = {
      {"sp_peek_dword(3, temp[v1], 125) -> v2", true},
      {"sp_peek_byte(3, temp[v1], 128) -> v2", true},
      {"sp_peek_byte(3, temp[v1], 127) -> v2", false},
      {"sp_poke_dword(3, temp[v1], 126, 7)", true},
      {"sp_pixel_copy(3, temp[v1], 64, 3, temp[v1], 0, 65)", true},
      {"sp_pixel_copy(3, temp[v1], 64, 3, temp[v1], 0, 64)", false},
      {"sp_pixel_copy(3, temp[v1], 0, 4, temp[v3], 0, 9)", true},  // layer 4 holds 8 bytes
      {"sp_pixel_channel_copy(3, temp[v1], 3, 4, temp[v3], 0, 32)", false},
      {"sp_pixel_channel_copy(3, temp[v1], 3, 4, temp[v3], 0, 33)", true},
      {"sp_pixel_channel_copy(3, temp[v1], 3, 4, temp[v3], 8, 1)", true},
  };
  // Every run locks layer 3 into cell 10 and layer 4 into cell 20, so temp[v1] and temp[v3] name
  // those tokens. A refused call must leave pixel (0, 0) unchanged.
  for (const Case& c : cases) {
    RunScript(std::string("cmd sp_pixel_lock(3, 10, 11)\ncmd sp_pixel_lock(4, 20, 21)\ncmd ") +
              c.call + "\n");
    EXPECT_EQ(machine_->Logged("outside the locked image", adv::kLogError), c.refused) << c.call;
    if (c.refused) {
      EXPECT_EQ(Pixel(3, 0, 0), 0x80FF0000u) << c.call;
    }
  }
}

TEST_F(Pixels, CopiesMoveBytesAndTheChannelCopyWraps) {
  RunScript(
      "cmd sp_pixel_lock(3, 10, 11)\n"
      "cmd sp_pixel_lock(4, 20, 21)\n"
      "cmd sp_pixel_copy(3, temp[v1], 4, 4, temp[v3], 0, 8)\n"
      // Four alpha bytes of layer 3's second row from the blue bytes of layer 4, which has two
      // pixels: the source starts over from its first byte.
      "cmd sp_pixel_channel_copy(3, temp[v1], 35, 4, temp[v3], 0, 4)\n"
      "cmd sp_pixel_unlock(3)\n"
      "cmd sp_pixel_unlock(4)\n");
  // Offset 4 is pixel (1, 0), so layer 4's 8 bytes land in pixels 1 and 2. Offset 35 is byte 3 of
  // pixel (0, 1), since a row is 32 bytes. The blue bytes 0x0D and 0x04 then fill the alphas of
  // four pixels in turn.
  EXPECT_EQ(Pixel(3, 1, 0), 0x0A0B0C0Du);
  EXPECT_EQ(Pixel(3, 2, 0), 0x01020304u);
  EXPECT_EQ(Pixel(3, 0, 1), 0x0DFF0000u);
  EXPECT_EQ(Pixel(3, 1, 1), 0x04FF0000u);
  EXPECT_EQ(Pixel(3, 2, 1), 0x0DFF0000u);
  EXPECT_EQ(Pixel(3, 3, 1), 0x04FF0000u);
}

// Cell 4096 is refused with the range line and an internal error. Cell -1 gives no internal error,
// and the row length is still written to cell 11.
TEST_F(Pixels, PixelLockChecksItsCells) {
  RunScript("cmd sp_pixel_lock(3, 4096, 11)\n");
  EXPECT_TRUE(machine_->Logged(std::string(test::kLayerRangeText) + "4096", adv::kLogError));
  EXPECT_TRUE(machine_->Logged("内部エラー", adv::kLogError));
  RunScript("cmd sp_pixel_lock(3, -1, 11)\n");
  EXPECT_EQ(Cell(11), 8);
  EXPECT_FALSE(machine_->Logged("内部エラー", adv::kLogError));
}

// The first Run ends at wait_frame with cell 10 set to 99. The second Run continues with
// scene_skip set: the lock overwrites the cell with 0 and takes no token, and sp_get_pixel leaves
// v2 at 0 rather than the pixel's 0x80FF0000.
TEST_F(Pixels, FastForwardingLocksNothing) {
  ScriptMachine& m = Load(std::string(kImages) +
                          "mov temp[v1], 99\n"
                          "cmd wait_frame()\n"
                          "cmd sp_pixel_lock(3, 10, 11)\n"
                          "cmd sp_get_pixel(3, 0, 0) -> v2\n");
  m.Run();
  context().skip.scene_skip = 1;
  m.Run();
  context().skip.scene_skip = 0;
  EXPECT_EQ(Cell(10), 0);
  EXPECT_EQ(V(2), 0u);
  EXPECT_EQ(layer(3).pixel_lock.token, 0);
}

// Each channel of 0xFFFF80FF becomes channel × factor / 256, rounded down. 0xFF × 0xFF gives 0xFE,
// 0x80 × 0xFF gives 0x7F, and an alpha factor of 0x80 turns 0xFF into 0x7F. A factor of 0 clears
// the pixel.
TEST_F(Pixels, UpdateArgbTruncatesTheProduct) {
  struct Case {
    const char* argb;
    uint32_t pixel;  // of 0xFFFF80FF
  } cases[] = {
      {"0xFFFFFFFF", 0xFEFE7FFE},
      {"0x80FFFFFF", 0x7FFE7FFE},
      {"0", 0},
  };
  for (const Case& c : cases) {
    RunScript(std::string("cmd sp_paint(3, f\"#FFFF80FF\", 0, 0, 0, 0)\n") +
              "cmd sp_update_argb(3, 0, 0, 8, 4, " + c.argb + ")\n");
    EXPECT_EQ(Pixel(3, 5, 2), c.pixel) << c.argb;
  }
}

// A factor of 0 clears what the rectangle covers after it is cut to the 8 x 4 image. In the third
// case, columns -3 to 0 leave only column 0 cleared. A coordinate of -1 means that check is
// skipped. Layer 9 has no image and logs an error.
TEST_F(Pixels, UpdateArgbIsCutToTheImage) {
  struct Case {
    int x, y, w, h;
    int cleared_x, cleared_y, kept_x, kept_y;
  } cases[] = {
      {-2, -2, 100, 100, 0, 0, -1, -1},  // all of it
      {6, 2, 10, 10, 7, 3, 5, 2},        // the corner inside
      {-3, 0, 4, 1, 0, 0, 1, 0},         // one column left of the cut
      {0, 0, 0, 4, -1, -1, 0, 0},        // no width: nothing
      {9, 0, 4, 4, -1, -1, 7, 0},        // beside the image: nothing
  };
  for (const Case& c : cases) {
    RunScript("cmd sp_update_argb(3, " + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " +
              std::to_string(c.w) + ", " + std::to_string(c.h) + ", 0)\n");
    const std::string what = std::to_string(c.x) + "," + std::to_string(c.w);
    if (c.cleared_x >= 0) {
      EXPECT_EQ(Pixel(3, c.cleared_x, c.cleared_y), 0u) << what;
    }
    if (c.kept_x >= 0) {
      EXPECT_EQ(Pixel(3, c.kept_x, c.kept_y), 0x80FF0000u) << what;
    }
    EXPECT_TRUE(machine_->Logged("sp_update_argb  3", adv::kLogTrace)) << what;
  }
  RunScript("cmd sp_update_argb(9, 0, 0, 1, 1, 0)\n");
  EXPECT_TRUE(machine_->Logged("not image... sp_update_argb 9", adv::kLogError));
}

// Parameters: destination layer and x, y, dw, dh, then source layer and x, y, sw, sh, then the
// mode. The 2 x 1 source doubles into 4 x 2. Destination rows are dw = 4 pixels apart, so the
// second row covers pixels 4 to 7 of row 0 and row 1 stays red.
TEST_F(Pixels, StretchbltModeZeroDoublesEachPixelIntoRowsDwApart) {
  // Destination rows are 4 pixels apart, so both land in the image's first row of 8.
  RunScript("cmd sp_stretchblt(3, 0, 0, 4, 2, 4, 0, 0, 2, 1, 0, -1)\n");
  const uint32_t pattern[4] = {0x0A0B0C0D, 0x0A0B0C0D, 0x01020304, 0x01020304};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Pixel(3, x, 0), pattern[x % 4]) << x;
  EXPECT_EQ(Pixel(3, 0, 1), 0x80FF0000u);
  EXPECT_TRUE(machine_->Logged("sp_stretchblt 3, 0, 0, 4, 2, 4, 0, 0, 2, 1, 0", adv::kLogTrace));
}

// Layer 5 is made fresh in each run. At scale 1, the second source row lands 4 pixels along, at
// (4, 0). Doubled to 8 x 4, destination rows are 8 pixels apart and it lands at (0, 2).
TEST_F(Pixels, StretchbltReadsSourceRowsSwApart) {
  // Source rows 4 pixels apart: the second starts at pixel (4, 0) of the 8-pixel-wide layer 3.
  struct Case {
    const char* sizes;  // dw, dh, (source), sw, sh
    int mode;
    int x, y;  // where the second source row's first pixel lands in layer 5 (8 x 4)
  } cases[] = {{"4, 2, 3, 0, 0, 4, 2", 0, 4, 0},  // scale 1: destination rows 4 apart too
               {"8, 4, 3, 0, 0, 4, 2", 0, 0, 2}};
  for (const Case& c : cases) {
    RunScript(
        "cmd sp_create(5, f\"#FF000000\", 0, 0, 8, 4)\n"
        "cmd sp_set_pixel(3, 4, 0, 0x11223344)\n"
        "cmd sp_stretchblt(5, 0, 0, " +
        std::string(c.sizes) + ", " + std::to_string(c.mode) + ", 0)\n");
    EXPECT_EQ(Pixel(5, c.x, c.y), 0x11223344u) << c.sizes;
  }
}

// Oversized requests are cut and still change pixel (0, 0). Zero or negative sizes and mode 7
// change nothing. No case may log an internal error. A last argument of 8 gives the range line.
TEST_F(Pixels, StretchbltSizesAreCutToBothImages) {
  struct Case {
    const char* sizes;  // dw, dh, (source), sw, sh
    int mode;
    bool changed;
  } cases[] = {
      {"1000, 1000, 4, 0, 0, 500, 500", 0, true}, {"1000, 1000, 4, 0, 0, 500, 500", 1, true},
      {"1000, 1000, 4, 0, 0, 500, 500", 2, true}, {"16, 8, 4, 0, 0, 2, 1", 2, true},
      {"2, 1, 4, 0, 0, 2, 1", 3, true},  // equal sizes copy whatever the mode
      {"0, 4, 4, 0, 0, 2, 1", 0, false},          {"8, 4, 4, 0, 0, 0, 1", 2, false},
      {"8, 4, 4, 0, 0, 2, 0", 1, false},          {"-8, 4, 4, 0, 0, 2, 1", 0, false},
      {"8, 4, 4, 0, 0, 2, 1", 7, false},  // no such mode
  };
  for (const Case& c : cases) {
    RunScript(std::string("cmd sp_stretchblt(3, 0, 0, ") + c.sizes + ", " + std::to_string(c.mode) +
              ", 0)\n");
    const std::string what = std::string(c.sizes) + " mode " + std::to_string(c.mode);
    EXPECT_EQ(Pixel(3, 0, 0) != 0x80FF0000u, c.changed) << what;
    EXPECT_FALSE(machine_->Logged("内部エラー", adv::kLogError)) << what;
  }
  RunScript("cmd sp_stretchblt(3, 0, 0, 4, 2, 4, 0, 0, 2, 1, 0, 8)\n");
  EXPECT_TRUE(machine_->Logged(std::string(test::kLayerRangeText) + "8", adv::kLogError));
}

// Between black-and-clear and white, the doubled row blends each byte with its neighbour. Pixel 1
// gets 0x7F in every byte, which is (0 + 0xFF) / 2 rounded down, and pixels 2 and 3 stay white.
TEST_F(Pixels, StretchbltModeOneBlendsEachByteWithItsNeighbours) {
  RunScript(
      "cmd sp_paint(4, f\"#00000000\", 0, 0, 0, 0)\n"
      "cmd sp_set_pixel(4, 1, 0, 0xFFFFFFFF)\n"
      "cmd sp_stretchblt(3, 0, 0, 4, 1, 4, 0, 0, 2, 1, 1, 0)\n");
  EXPECT_EQ(Pixel(3, 0, 0), 0u);
  EXPECT_EQ(Pixel(3, 1, 0), 0x7F7F7F7Fu);
  EXPECT_EQ(Pixel(3, 2, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(3, 3, 0), 0xFFFFFFFFu);
}

// Of the four commands, only sp_target_add(-1) may log an internal error, and it must log exactly
// one.
TEST_F(Pixels, TargetListTakesImagesThatConvert) {
  RunScript(
      "cmd sp_target_clear()\n"
      "cmd sp_target_add(3)\n"
      "cmd sp_target_add(-1)\n"
      "cmd sp_target_clear()\n");
  EXPECT_EQ(machine_->CountLogged("内部エラー"), 1);
}

}  // namespace
