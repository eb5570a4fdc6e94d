#pragma once
// Components own the components created with them as owner and free them when they go.
#include <string>
#include <string_view>
#include <vector>

#include "platform/NotifyEvent.h"

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;  // frees the owned components, the last created first
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  void SetName(std::string name) { FName = std::move(name); }

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const {
    return FComponents.at(static_cast<std::size_t>(index));
  }
  TComponent* FindComponent(std::string_view name) const;

  // True while the component is being loaded from a stored form description.
  bool Loading() const { return FLoading; }
  virtual void SetLoading(bool loading) { FLoading = loading; }
  // Called once on every loaded component after all properties and references are set.
  virtual void Loaded() {}
  bool Destroying() const { return FDestroying; }

 protected:
  // Derived destructors mark the component early, so that its parts can tell while they go.
  void MarkDestroying() { FDestroying = true; }

 private:
  void InsertComponent(TComponent* child);
  void RemoveComponent(TComponent* child);

  TComponent* FOwner;
  std::string FName;
  std::vector<TComponent*> FComponents;  // owned
  bool FLoading = false;
  bool FDestroying = false;
};
