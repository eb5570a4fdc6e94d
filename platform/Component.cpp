/*
 * Keeps the ownership tree: a component joins its owner's list on construction and leaves it on
 * destruction, after deleting everything it owns.
 */
#include "platform/Component.h"

#include <algorithm>
#include <cctype>

namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

TComponent::TComponent(TComponent* owner) : FOwner(owner) {
  if (FOwner) FOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  FDestroying = true;
  // The last created goes first; each one's destructor takes it out of this list.
  while (!FComponents.empty()) {
    TComponent* child = FComponents.back();
    // Marked before the delete because derived destructors run ahead of ~TComponent, which would
    // set the flag too late for them.
    child->MarkDestroying();
    delete child;
  }
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // Unnamed components have an empty name, so an empty search would otherwise find one of them.
  // Only directly owned components are searched.
  if (name.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameName(c->FName, name)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* child) { FComponents.push_back(child); }

void TComponent::RemoveComponent(TComponent* child) {
  const auto it = std::find(FComponents.begin(), FComponents.end(), child);
  if (it != FComponents.end()) FComponents.erase(it);
  child->FOwner = nullptr;
}
