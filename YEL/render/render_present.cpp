// Present: the active render list drawn front to back once per frame, then the running screen
// transition over it; and the drawing of chosen objects into the current target.
#include "YEL/core/system.h"
#include "YEL/render/frame_record.h"
#include "YEL/render/render.h"
#include "YEL/render/renderer.h"
#include "YEL/transitions/screen_transitions.h"

namespace yel {

void UnlinkNode(YelRender* render, YelRenderNode* node);

namespace {

// Calls a node's draw callback; a result of 0 removes the node. True when the node stays.
bool DrawNode(YelRender* render, YelRenderNode* node, YelCore* core) {
  if (!node->draw || node->draw(core, node->object) != 0) return true;
  UnlinkNode(render, node);
  YelMemoryFree(node);
  return false;
}

void DrawList(YelRender* render, YelCore* core) {
  std::lock_guard list_lock(RenderListLock());
  for (YelRenderNode* node = render->first; node;) {
    YelRenderNode* next = node->next;
    if (DrawNode(render, node, core)) next = node->next;
    node = next;
  }
}

// How the recorded frame compares with the last composed one.
enum class FrameChange { kNone, kDraws, kWhole };

// Runs the render list's callbacks into the frame's record and compares it with the last
// composed one.
FrameChange RecordFrame(YelSystem& system, YelRender* render, YelCore& core) {
  FrameRecords& records = system.frame_records;
  // Taken first: a change reported from here on reaches the next frame at the latest.
  const bool marked = TakeFrameChanged();
  records.next.Begin(&core, render, system.clear_colour);
  DrawList(render, &records.next);
  records.next.Seal();
  if (marked || !records.has_last || ScreenEffectRunning()) return FrameChange::kWhole;
  if (records.next.SameAs(records.last)) return FrameChange::kNone;
  // A frame with a screen effect drawn over it holds more than its record: it is composed whole.
  return records.last_kept ? FrameChange::kDraws : FrameChange::kWhole;
}

// Composes the recorded frame (only where its draws changed, when the back-end can) and shows
// it; false when the back-end cannot draw now.
bool ComposeFrame(YelSystem& system, YelCore& core, FrameChange change) {
  FrameRecords& records = system.frame_records;
  const bool in_part =
      change == FrameChange::kDraws &&
      RendererBeginChangedFrame(system, system.clear_colour, records.last, records.next);
  if (!in_part && !RendererBeginFrame(system, system.clear_colour)) return false;
  records.next.Replay(core);
  const bool effect = ScreenEffectRunning();
  ScreenEffectDrawOver(system);
  RendererEndFrame(system);
  records.last.SwapWith(records.next);
  records.has_last = true;
  records.last_kept = !effect && !ScreenEffectRunning();
  system.last_frame.Composed();
  return true;
}

}  // namespace

int YelRenderPresent() {
  YelSystem* system = System();
  if (!system) return 0;
  // A reader of the last frame may hold the render lock and wait for this thread.
  system->last_frame.Serve(*system);
  // The movie draws itself; the frame after it is composed anew.
  if (system->movie.load()) {
    MarkFrameChanged();
    return 1;
  }
  YelRender* render = system->active_render.load();
  if (!render) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Never wait for another thread's lock: skip the frame and keep the previous image.
  if (!render->lock.try_lock()) return 0;
  render->lock_word = 1;
  YelCore* core = RendererCore(*system);
  if (!core) {
    DrawList(render, nullptr);
    ScreenEffectDrawOver(*system);
  } else if (const FrameChange change = RecordFrame(*system, render, *core);
             change != FrameChange::kNone && !ComposeFrame(*system, *core, change)) {
    // Nothing could be drawn: the next frame tries again.
    MarkFrameChanged();
  }
  RenderLockLeave(render);
  return 1;
}

}  // namespace yel

extern "C" {

YEL_API void YelTargetRenderListClear(void) {
  if (!yel::System()) return;
  std::lock_guard list_lock(yel::RenderListLock());
  yel::System()->target_list.clear();
}

YEL_API void YelTargetRenderListAdd(void* object) {
  if (!yel::System()) return;
  std::lock_guard list_lock(yel::RenderListLock());
  yel::System()->target_list.push_back(object);
}

YEL_API int YelTargetRenderListDraw(void) {
  yel::YelSystem* system = yel::System();
  if (!system) return 0;
  if (system->movie.load()) return 1;
  YelRender* render = system->active_render.load();
  if (!render) {
    yel::SetLastError(yel::ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!yel::RendererBeginTarget(*system, system->clear_colour)) return 1;
  YelCore* core = yel::RendererCore(*system);
  {
    std::lock_guard list_lock(yel::RenderListLock());
    for (void* object : system->target_list) {
      // Every node of the object is drawn; a one-shot node ends the scan for this object.
      for (YelRenderNode* node = render->first; node;) {
        if (node->object != object) {
          node = node->next;
          continue;
        }
        if (!yel::DrawNode(render, node, core)) break;
        node = node->next;
      }
    }
  }
  yel::RendererEndTarget(*system);
  // The frame is read from the target just drawn over, and the window shows it again anew.
  system->last_frame.Composed();
  yel::MarkFrameChanged();
  return 1;
}

}  // extern "C"
