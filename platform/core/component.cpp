/*
 * Ties each component to its owner's list from constructor to destructor, so whichever is deleted
 * first, the other keeps no pointer to it.
 */
#include "platform/core/component.h"

#include <algorithm>

namespace forms {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) {
    auto& siblings = owner_->components_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    // With no owner set, the child's destructor skips this list, which the next line shortens
    // itself.
    last->owner_ = nullptr;
    components_.pop_back();
    delete last;
  }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* c : components_) {
    if (c->Name == name) return c;
  }
  return nullptr;
}

bool TComponent::ReadProperty(const std::string&, const TValue&, const TReader&) {
  return false;
}

}  // namespace forms
