#pragma once
#include <functional>

class TObject {
 public:
  virtual ~TObject() = default;
};

// A handler bound to its object, taking the sender.
using TNotifyEvent = std::function<void(TObject* sender)>;
