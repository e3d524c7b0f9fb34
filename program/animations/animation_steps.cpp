/*
 * Advances the timed steps of a frame animation one frame at a time and writes their values into
 * the animation's graphic slot. The Make functions build a step stamped with its start time.
 * AnimStepTick, called each frame, dispatches on the step's kind. The move, rotate, scale, alpha
 * and circle steps turn elapsed time into progress. While running they add this frame's share into
 * the slot's per-frame animation part; on their last frame they add their end value into its
 * animation group, a circle only when kept. Walk and wait steps also set the animation back to
 * running when they end, which lets its script go on. AnimStepDone applies a step's whole change
 * at once when it is cut short.
 */
#include "program/animations/animation_steps.h"

#include <algorithm>
#include <cmath>

#include "program/animations/easing.h"
#include "program/animations/frame_animation.h"
#include "program/layers/graphic_slots.h"
#include "program/script/arithmetic.h"

namespace adv {
namespace {

// Elapsed time limited to the duration, and whether the step has reached its end.
struct StepProgress {
  uint32_t elapsed;
  bool finished;
  // Elapsed over duration, from 0 to 1; Timed raises a duration of 0 to 1, so no timed step
  // divides by zero here.
  float linear;
};

StepProgress ProgressAt(const AnimStep& step, uint32_t now) {
  // A late tick still ends the step on its exact end value: start 1000, duration 500 and now 1700
  // give elapsed 500 and finished.
  const uint32_t elapsed = std::min(now - step.start, step.duration);
  return {elapsed, elapsed == step.duration,
          static_cast<float>(elapsed) / static_cast<float>(step.duration)};
}

int16_t Add16(int16_t a, int32_t b) {
  // The sum is taken modulo 2^16: 32767 + 1 gives -32768, and the int32 delta is cut to its low 16
  // bits first.
  return static_cast<int16_t>(static_cast<uint16_t>(a) + static_cast<uint16_t>(b));
}

float MoveProgress(const AnimStep& step, uint32_t elapsed) {
  // The bits are tested in the order log-out, log-in, sine, so a mode of 3 takes the log-out
  // curve. A mode with none of these bits runs linear.
  if (step.mode & kMoveLogOut) return EaseCurveLogOut(elapsed, step.duration);
  if (step.mode & kMoveLogIn) return EaseCurveLogIn(elapsed, step.duration);
  if (step.mode & kMoveSine) return EaseCurveSine(elapsed, step.duration);
  return EaseCurveLinear(elapsed, step.duration);
}

// The values come from the ".ani" file: their sums wrap as the script's arithmetic does.
template <size_t N>
void AddInts(std::array<int32_t, N>& into, const std::array<int32_t, N>& values) {
  for (size_t i = 0; i < N; ++i) into[i] = arithmetic::Add(into[i], values[i]);
}
template <size_t N>
void AddFloats(std::array<float, N>& into, const std::array<float, N>& values) {
  // Float parts add plainly, without the wrap the integers get.
  for (size_t i = 0; i < N; ++i) into[i] += values[i];
}

// The integer and float parts of a change at progress p.
struct Parts {
  std::array<int32_t, 3> whole{};
  std::array<float, 3> fraction{};
};

Parts PartsAt(const AnimStep& step, float p) {
  Parts parts;
  for (size_t i = 0; i < 3; ++i) {
    // A change of 10 at p 0.55 gives 5.5, truncated to 5; a change of -10 gives -5, toward zero.
    parts.whole[i] = TruncToInt(static_cast<float>(step.change[i]) * p);
    parts.fraction[i] = step.float_change[i] * p;
  }
  return parts;
}

bool TickMove(GraphicSlot& slot, const AnimStep& step, uint32_t now) {
  const StepProgress at = ProgressAt(step, now);
  // Only moves use the eased progress; rotations read the linear ratio.
  const Parts parts = PartsAt(step, MoveProgress(step, at.elapsed));
  SlotSettledGroup& group = slot.animation_group;
  SlotFramePart& part = slot.frame.animation;
  // While running, the frame's share goes into the per-frame part. On the last tick the end value
  // goes into the settled group instead, and false makes the caller drop the step.
  AddInts(at.finished ? group.position : part.position, parts.whole);
  AddFloats(at.finished ? group.float_position : part.float_position, parts.fraction);
  return !at.finished;
}

bool TickRotate(GraphicSlot& slot, const AnimStep& step, uint32_t now) {
  const StepProgress at = ProgressAt(step, now);
  const Parts parts = PartsAt(step, at.linear);
  SlotSettledGroup& group = slot.animation_group;
  SlotFramePart& part = slot.frame.animation;
  AddInts(at.finished ? group.rotation : part.rotation, parts.whole);
  AddFloats(at.finished ? group.float_rotation : part.float_rotation, parts.fraction);
  return !at.finished;
}

bool TickScale(GraphicSlot& slot, const AnimStep& step, uint32_t now) {
  const StepProgress at = ProgressAt(step, now);
  // Percent over 100: a 50 percent step at halfway adds 0.5 * 50 / 100 = 0.25.
  const float v = at.linear * static_cast<float>(step.amount) / 100.0f;
  // The settled group holds one scale for both axes, the frame part one per axis.
  if (at.finished) {
    slot.animation_group.scale += v;
  } else {
    slot.frame.animation.scale[0] += v;
    slot.frame.animation.scale[1] += v;
  }
  return !at.finished;
}

bool TickAlpha(GraphicSlot& slot, const AnimStep& step, uint32_t now) {
  const StepProgress at = ProgressAt(step, now);
  // colour[0] is the alpha channel, as FoldColourWord in frame_animation.cpp reads it. A delta of
  // -255 at halfway gives -127.5, truncated to -127.
  const int32_t v = TruncToInt(at.linear * static_cast<float>(step.amount));
  int16_t& alpha = at.finished ? slot.animation_group.colour[0] : slot.frame.animation.colour[0];
  alpha = Add16(alpha, v);
  return !at.finished;
}

// The circle's offset at progress p (1 at the end: the whole changes).
std::array<int32_t, 2> CircleOffset(const AnimStep& step, float p) {
  return CircleOffsetAt(step.circle, p);
}

// Only x and y change; z is left as it is.
void AddOffset(std::array<int32_t, 3>& position, std::array<float, 3>& float_position,
               const std::array<int32_t, 2>& offset) {
  for (size_t i = 0; i < 2; ++i) {
    position[i] = arithmetic::Add(position[i], offset[i]);
    float_position[i] += static_cast<float>(offset[i]);
  }
}

bool TickCircle(GraphicSlot& slot, const AnimStep& step, uint32_t now) {
  const StepProgress at = ProgressAt(step, now);
  const std::array<int32_t, 2> offset = CircleOffset(step, std::min(1.0f, at.linear));
  // Only a kept circle leaves its last offset behind. Otherwise the final offset goes into the
  // frame part like any other frame's, and nothing stays once the step leaves.
  if (at.finished && step.keep) {
    AddOffset(slot.animation_group.position, slot.animation_group.float_position, offset);
  } else {
    AddOffset(slot.frame.animation.position, slot.frame.animation.float_position, offset);
  }
  return !at.finished;
}

void AddTarget(GraphicSlot& slot, const AnimStep& step) {
  // The whole target lands in the settled group, however far the walk has gone.
  AddOffset(slot.animation_group.position, slot.animation_group.float_position, step.target);
}

// One pixel along the line to the target every interval; the walk arrives when its offset,
// rounded, is the target, and the animation's wait then ends.
bool TickWalk(AnimSlot& animation, AnimStep& step, uint32_t now) {
  // The interval counts from the last pixel step, since start moves to now on each step; an
  // interval of 0 steps on every tick.
  if (now - step.start < step.interval) return true;
  step.start = now;
  step.offset[0] += step.direction[0];
  step.offset[1] += step.direction[1];
  // For target (3, 4) the direction is (0.6, 0.8), so after 5 steps the offset rounds to (3, 4)
  // and the walk arrives on its fifth step.
  if (std::lround(step.offset[0]) == step.target[0] &&
      std::lround(step.offset[1]) == step.target[1]) {
    if (animation.slot) AddTarget(*animation.slot, step);
    // Setting running ends the waiting state that Walk set, so the script resumes on the next
    // frame.
    animation.state = kAnimRunning;
    return false;
  }
  if (animation.slot) {
    SlotFramePart& part = animation.slot->frame.animation;
    for (size_t i = 0; i < 2; ++i) {
      // Each frame the whole offset so far goes into the frame part, truncated for the integer
      // position.
      part.position[i] = arithmetic::Add(part.position[i], TruncToInt(step.offset[i]));
      part.float_position[i] += step.offset[i];
    }
  }
  return true;
}

bool TickWait(AnimSlot& animation, const AnimStep& step, uint32_t now) {
  // A forever wait never ends by time; only AnimStepDone or a release takes it away.
  if (step.forever || now - step.start < step.duration) return true;
  animation.state = kAnimRunning;
  return false;
}

std::unique_ptr<AnimStep> Timed(StepKind kind, uint32_t duration, uint32_t now) {
  auto step = std::make_unique<AnimStep>();
  step->kind = kind;
  step->start = now;
  // A duration of 0 becomes 1, so ProgressAt never divides by zero and such a step ends once one
  // millisecond has passed.
  step->duration = duration == 0 ? 1 : duration;
  return step;
}

}  // namespace

std::unique_ptr<AnimStep> MakeMoveStep(const std::array<int32_t, 3>& change,
                                       const std::array<float, 3>& float_change, uint32_t mode,
                                       uint32_t duration, uint32_t now) {
  auto step = Timed(StepKind::kMove, duration, now);
  step->change = change;
  step->float_change = float_change;
  step->mode = mode;
  return step;
}

std::unique_ptr<AnimStep> MakeScaleStep(int32_t percent, uint32_t duration, uint32_t now) {
  auto step = Timed(StepKind::kScale, duration, now);
  step->amount = percent;
  return step;
}

std::unique_ptr<AnimStep> MakeAlphaStep(int32_t delta, uint32_t duration, uint32_t now) {
  auto step = Timed(StepKind::kAlpha, duration, now);
  step->amount = delta;
  return step;
}

std::unique_ptr<AnimStep> MakeRotateStep(const std::array<int32_t, 3>& change, uint32_t duration,
                                         uint32_t now) {
  auto step = Timed(StepKind::kRotate, duration, now);
  step->change = change;
  // The float rotation carries the same change as the integers.
  for (size_t i = 0; i < 3; ++i) step->float_change[i] = static_cast<float>(change[i]);
  return step;
}

std::unique_ptr<AnimStep> MakeCircleStep(const std::array<int32_t, 8>& words, bool keep,
                                         uint32_t duration, uint32_t now) {
  auto step = Timed(StepKind::kCircle, duration, now);
  step->circle = words;
  step->keep = keep;
  return step;
}

std::unique_ptr<AnimStep> MakeWalkStep(int32_t x, int32_t y, uint32_t interval, uint32_t now) {
  auto step = std::make_unique<AnimStep>();
  step->kind = StepKind::kWalk;
  step->target = {x, y};
  const float angle =
      static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
  step->direction = {std::cos(angle), std::sin(angle)};
  // The first pixel step comes one interval after now.
  step->start = now;
  step->interval = interval;
  return step;
}

std::unique_ptr<AnimStep> MakeWaitStep(uint32_t duration, bool forever, uint32_t now) {
  auto step = std::make_unique<AnimStep>();
  step->kind = StepKind::kWait;
  step->start = now;
  // The duration is kept as given: TickWait does not divide, so a duration of 0 ends on the first
  // tick.
  step->duration = duration;
  step->forever = forever;
  return step;
}

bool AnimStepTick(AnimSlot& animation, AnimStep& step, uint32_t now) {
  // Walks and waits run with or without a slot and change the animation's state, so they are
  // handled before the slot check.
  switch (step.kind) {
    case StepKind::kWalk:
      return TickWalk(animation, step, now);
    case StepKind::kWait:
      return TickWait(animation, step, now);
    default:
      break;
  }
  // The timed steps end on time whether or not there is a slot to write into.
  if (!animation.slot) return ProgressAt(step, now).finished == false;
  GraphicSlot& slot = *animation.slot;
  switch (step.kind) {
    case StepKind::kMove:
      return TickMove(slot, step, now);
    case StepKind::kScale:
      return TickScale(slot, step, now);
    case StepKind::kAlpha:
      return TickAlpha(slot, step, now);
    case StepKind::kRotate:
      return TickRotate(slot, step, now);
    default:
      // Only circles reach this default, since walks and waits returned above.
      return TickCircle(slot, step, now);
  }
}

void AnimStepDone(AnimSlot& animation, AnimStep& step) {
  // Without a slot there is nothing to write into.
  if (!animation.slot) return;
  GraphicSlot& slot = *animation.slot;
  SlotSettledGroup& group = slot.animation_group;
  switch (step.kind) {
    case StepKind::kMove:
      // The whole change at once, not the eased value at the current time.
      AddInts(group.position, step.change);
      AddFloats(group.float_position, step.float_change);
      break;
    case StepKind::kRotate:
      AddInts(group.rotation, step.change);
      AddFloats(group.float_rotation, step.float_change);
      break;
    case StepKind::kScale:
      group.scale += static_cast<float>(step.amount) / 100.0f;
      break;
    case StepKind::kAlpha:
      group.colour[0] = Add16(group.colour[0], step.amount);
      // The frame part's alpha is cleared too, so the partial alpha already added this frame does
      // not stay on top of the whole delta.
      slot.frame.animation.colour[0] = 0;
      break;
    case StepKind::kCircle:
      // A circle that is not kept leaves nothing behind.
      if (step.keep) AddOffset(group.position, group.float_position, CircleOffset(step, 1.0f));
      break;
    case StepKind::kWalk:
      AddTarget(slot, step);
      break;
    case StepKind::kWait:
      break;
  }
}

}  // namespace adv
