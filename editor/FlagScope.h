#pragma once
// Holds a flag up for a scope and lets it down also when the scope is left by an exception: the
// bindings mark the values they push into a form, so that the form's answer is not taken for the
// user's. Flag: bool, or std::atomic<bool> where another thread reads it.
template <typename Flag>
class TFlagScope {
 public:
  explicit TFlagScope(Flag& flag) : FFlag(flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  Flag& FFlag;
};
