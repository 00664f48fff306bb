/*
 * Holds window reports in arrival order and replays them to the core's sink. Add fills queued_;
 * Deliver swaps it into delivering_ and walks that, so a sink call may add reports without
 * disturbing the walk. It must not call Deliver again, which would clear the list being walked.
 */
#include "platform/win32/win32_reports.h"

#include <utility>

namespace forms {

void TWin32Reports::Add(const TWin32Report& report) {
  // A run of moves reports only where the pointer ended.
  if (report.kind == TWin32Report::Kind::kMouse && report.action == TMouseAction::kMove &&
      !queued_.empty()) {
    // Only the last report is looked at, so a move, a press and a move stay three reports in
    // order.
    TWin32Report& last = queued_.back();
    if (last.kind == TWin32Report::Kind::kMouse && last.action == TMouseAction::kMove &&
        last.surface == report.surface) {
      last.point = report.point;
      return;
    }
  }
  queued_.push_back(report);
}

void TWin32Reports::Forget(TSurfaceId surface) {
  std::erase_if(queued_, [surface](const TWin32Report& r) { return r.surface == surface; });
  // Deliver may be walking this list, and erasing would break its iteration; surface 0 marks a
  // report to skip instead.
  for (TWin32Report& r : delivering_) {
    if (r.surface == surface) r.surface = 0;
  }
}

void TWin32Reports::Deliver(TBackendEvents& sink) {
  delivering_.clear();
  std::swap(delivering_, queued_);
  for (const TWin32Report& r : delivering_) {
    if (r.surface == 0) continue;
    using Kind = TWin32Report::Kind;
    switch (r.kind) {
      case Kind::kMouse:
        sink.MouseInput(r.surface, r.action, r.button, r.point);
        break;
      case Kind::kKey:
        sink.KeyInput(r.surface, r.key);
        break;
      case Kind::kFocus:
        sink.FocusIn(r.surface);
        break;
      case Kind::kClose:
        sink.CloseRequest(r.surface);
        break;
      case Kind::kMoved:
        sink.Moved(r.surface, r.point);
        break;
      case Kind::kIconic:
        sink.Iconified(r.surface, r.iconic);
        break;
      case Kind::kMessage:
        sink.WindowMessage(r.surface, r.msg, r.wparam, r.lparam);
        break;
    }
  }
  delivering_.clear();
}

}  // namespace forms
