// The root of the component tree: objects with a name and an owner that frees them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/input.h"

namespace forms {

struct TValue;
class TReader;

class TObject {
 public:
  virtual ~TObject() = default;
  virtual const char* ClassName() const { return "TObject"; }
};

// Modifier keys and buttons held during a mouse event; the program examines none, and the
// library marks only a press that doubles the one before.
using TShiftState = uint32_t;
constexpr TShiftState ssDouble = 64;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const char* ClassName() const override { return "TComponent"; }
  std::string Name;
  TComponent* Owner() const { return owner_; }
  const std::vector<TComponent*>& Components() const { return components_; }
  TComponent* FindComponent(const std::string& name) const;
  // Frees the owned components now, newest first.
  void DestroyComponents();

  // Reads one property of a window description; false when it is not this class's.
  virtual bool ReadProperty(const std::string& name, const TValue& value, const TReader& reader);
  // Called once the description has set every property of the component.
  virtual void Loaded() {}

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;  // owned; freed in reverse order of creation
};

}  // namespace forms
