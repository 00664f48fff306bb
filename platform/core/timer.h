// A timer whose ticks arrive as messages, in the main loop and in every modal loop.
#pragma once

#include <cstdint>

#include "platform/core/component.h"

namespace forms {

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  const char* ClassName() const override { return "TTimer"; }

  bool Enabled() const { return enabled_; }
  // Disabling stops the ticks at once, a tick already due included.
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  TNotifyEvent OnTimer;

  // When the next tick is due on the monotonic clock, or -1 while stopped.
  int64_t Deadline() const { return deadline_; }
  void SetDeadline(int64_t deadline) { deadline_ = deadline; }
  bool TickQueued() const { return tick_queued_; }
  void SetTickQueued(bool queued) { tick_queued_ = queued; }

  bool ReadProperty(const std::string& name, const TValue& value, const TReader& reader) override;

 private:
  void Restart();
  bool enabled_ = true;
  int interval_ = 1000;
  int64_t deadline_ = -1;
  bool tick_queued_ = false;
};

}  // namespace forms
