// The reports of the window procedure, which Windows calls synchronously (inside ShowWindow,
// SetWindowPos, SetFocus, DispatchMessage), held until the backend's wait hands them to the
// core in the order they came.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/backend.h"

namespace forms {

struct TWin32Report {
  enum class Kind { kMouse, kKey, kFocus, kClose, kMoved, kIconic, kMessage };
  Kind kind = Kind::kMouse;
  TSurfaceId surface = 0;
  TMouseAction action = TMouseAction::kMove;
  TMouseButton button = TMouseButton::mbLeft;
  TPoint point;
  TKey key = TKey::kOther;
  bool iconic = false;
  uint32_t msg = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
};

class TWin32Reports {
 public:
  void Add(const TWin32Report& report);
  bool Empty() const { return queued_.empty(); }
  // Hands every report to the sink, oldest first; those a report brings about while this
  // runs wait for the next delivery. Nothing of a destroyed surface is delivered.
  void Deliver(TBackendEvents& sink);
  void Forget(TSurfaceId surface);

 private:
  std::vector<TWin32Report> queued_, delivering_;  // kept, so a wait allocates nothing
};

}  // namespace forms
