// A line of the message window as the line commands put it there: the steps they share, and the
// voiced road, on which a line waits for its voice to load on the work thread and is shown in a
// later frame. Main thread, render lock held.
#pragma once

#include <cstdint>

namespace adv {

struct AdvContext;
struct TextWindow;

// False, logging "text initialize error : %s" with the command's name, before text_init.
bool AdvTextWindowReady(AdvContext& context, const char* name);

// How AdvTextShowLine lays a line out.
struct LineShowing {
  uint32_t name = 0;  // the operands of the name and the text
  uint32_t text = 0;
  bool recorded = true;   // opens a history entry, commits it and becomes the save text
  bool appends = false;   // the text goes after the shown text, which stays
  bool page_pass = true;  // lays the page out (text mode 1)
};

// The steps in which the line commands and the voiced road differ.
class LineRoad {
 public:
  // After the text is laid out (not for an appended line): the line's voice.
  virtual void Voice(AdvContext& context, TextWindow& window) = 0;
  // After the commit: the line's time. `before` is the laid-out length before the line's text.
  virtual void Time(AdvContext& context, TextWindow& window, int32_t before) = 0;
  // After the time, just before the window shows.
  virtual void BeforeShow(AdvContext& context, TextWindow& window) = 0;

 protected:
  ~LineRoad() = default;
};

// Shows a line: its text emptied (an appended line then holds only its own text) and the font's
// colours taken, a history entry opened (a line that is not recorded switches recording off until
// its time is set), the name and the text laid out, the road's voice, the commit (a recorded line
// becomes the save text; the colours come back), the road's time, the auto word cleared, and the
// window shown, holding the script at this line unless its kind says not to; the wait icon is
// placed and the frame's script work ends.
void AdvTextShowLine(AdvContext& context, TextWindow& window, const LineShowing& line,
                     LineRoad& road);

// The voiced road of `text`, `text_w` and `text_n` while the voiced-text switch is on; returns
// the command's result.
int AdvTextShowWithVoice(AdvContext& context, uint32_t voice, uint32_t name, uint32_t text,
                         int32_t time, uint32_t kind);
// Prepares the line's voice: 0 when its load was posted to the work thread, 1 when the line can
// be shown at once (no voice, skipping, or a load that could not be posted).
int AdvTextVoiceLoadStart(AdvContext& context, TextWindow& window, uint32_t voice);
// The AsyncFunction while the voice loads: shows the line once the load is done or has failed,
// however long the work thread takes to reach it.
void AdvTextVoiceAsyncPoll(AdvContext& context);
// One poll at frame-clock time `now`; 1 when the line was shown (its time counts from `now`).
int AdvTextVoicePollStep(AdvContext& context, uint32_t now);

// Stops the voices of channels 0-7 for a new line: released, the voice hooks' end, the paused
// background voices resumed.
void AdvTextLineVoicesStop(AdvContext& context);
// A voice of the voice pack while the pack is missing.
bool AdvTextVoiceOfMissingPack(const char* name);

}  // namespace adv
