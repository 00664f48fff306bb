/*
 * Keeps a timer's next due time in step with its settings: a changed interval or enabled flag
 * counts a fresh deadline from the present moment and reports it to the application, which the
 * timer joins when built and leaves when destroyed.
 */
#include "platform/core/timer.h"

#include "platform/core/application.h"
#include "platform/core/reader.h"

namespace forms {

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  Application->AddTimer(this);
  Restart();
}

TTimer::~TTimer() {
  if (Application) Application->RemoveTimer(this);
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Restart();
}

void TTimer::SetInterval(int ms) {
  if (interval_ == ms) return;
  interval_ = ms;
  Restart();
}

void TTimer::Restart() {
  // An interval of zero or less stops the timer just as disabling does; at clock 5000 with
  // interval 1000 the deadline is 6000.
  deadline_ = (enabled_ && interval_ > 0) ? Application->System().MonotonicMs() + interval_ : -1;
  Application->TimerChanged(this);
}

bool TTimer::ReadProperty(const std::string& name, const TValue& value, const TReader& reader) {
  if (name == "Interval") {
    SetInterval(reader.Int(value));
  } else if (name == "Enabled") {
    SetEnabled(reader.Bool(value));
  } else if (name == "OnTimer") {
    OnTimer = reader.Handler<TNotifyEvent>(value);
  } else {
    return false;
  }
  return true;
}

}  // namespace forms
