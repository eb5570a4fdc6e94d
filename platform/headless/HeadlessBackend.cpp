// The memory window system: a form embedded in a host's QuorvelHeadlessWindow is presented into
// the host's pixel buffer when the host pumps, and takes mouse input through the host's calls.
// Implemented: embedding, presenting (whole client area), mouse with left-button capture,
// hidden/disabled forms ignoring input, the form's handed-over work at each pump. Not needed here:
// keyboard, focus, timers. The host's thread is the window's: the memory window has no queue of
// its own, so work for it from other threads waits for the host's next pump.
// Available on every platform, whatever the platform's default backend is.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/Form.h"
#include "platform/FormResource.h"
#include "platform/ThreadIdentity.h"
#include "platform/WindowBackend.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

// Work sent by another thread, on the sender's stack until the host's pump has run it.
struct TSentWork {
  void (*Work)(void*);
  void* Context;
  std::mutex Lock;
  std::condition_variable Finished;
  bool Done = false;
};

class THeadlessBackend final : public TWindowBackend {
 public:
  explicit THeadlessBackend(TForm& form) : FForm(form) {}
  ~THeadlessBackend() override { Detach(); }
  THeadlessBackend(const THeadlessBackend&) = delete;
  THeadlessBackend& operator=(const THeadlessBackend&) = delete;

  std::intptr_t Handle() override {
    FAllocated = true;
    return reinterpret_cast<std::intptr_t>(this);
  }
  bool HandleAllocated() const override { return FAllocated; }

  void SetParentWindow(std::intptr_t parent) override {
    Detach();
    FHost = reinterpret_cast<QuorvelHeadlessWindow*>(parent);
    if (!FHost) return;
    if (FHost->Embedded) static_cast<THeadlessBackend*>(FHost->Embedded)->FHost = nullptr;
    FHost->Embedded = this;
    FHost->Pump = &Pump;
    FHost->Mouse = &Mouse;
  }

  void BoundsChanged() override {}
  void VisibleChanged() override {
    if (!FForm.Visible()) FButtons = 0;
  }
  void EnabledChanged() override {}
  void Invalidate(const TRect&) override {}  // the host pumps when it wants pixels
  void UpdateNow() override {}
  void SetCapture(bool capture) override { FCaptured = capture; }
  // The host's Pump comes here through the form. Sent work may free the form and this backend
  // with it: nothing of this is used after it ran.
  void Idle() override {
    if (RunSentWork()) return;
    if (FHost) Present();
  }

  // Like a message sent to a window: the caller waits until the host's next pump, on the
  // window's thread, has run the work. Only while the form is embedded: nothing pumps otherwise.
  bool RunOnWindowThread(void (*work)(void*), void* context) override {
    const std::uintptr_t owner = FForm.WindowThread();
    if (owner == 0 || owner == platform::CurrentThreadId() || FHost == nullptr) return false;
    TSentWork sent{work, context, {}, {}, false};
    for (TSentWork* free = nullptr; !FSent.compare_exchange_weak(free, &sent); free = nullptr)
      std::this_thread::yield();  // one sender at a time
    std::unique_lock<std::mutex> lock(sent.Lock);
    sent.Finished.wait(lock, [&sent] { return sent.Done; });
    return true;
  }

 private:
  void Detach() {
    if (!FHost) return;
    if (FHost->Embedded == this) {
      FHost->Embedded = nullptr;
      FHost->Pump = nullptr;
      FHost->Mouse = nullptr;
    }
    FHost = nullptr;
  }

  // True when sent work ran: it may have freed the form, and this backend with it.
  bool RunSentWork() {
    TSentWork* sent = FSent.exchange(nullptr);
    if (sent == nullptr) return false;
    try {
      sent->Work(sent->Context);
    } catch (...) {
      // The sender is told all the same.
    }
    const std::lock_guard<std::mutex> lock(sent->Lock);
    sent->Done = true;
    sent->Finished.notify_all();
    return true;
  }

  void Present() {
    FForm.TakeHandedOverWork();
    if (!FHost) return;  // the idle work may have taken the form out of the window
    FForm.ComposePending();
    if (!FForm.Visible() || !FHost->Pixels) return;
    const TBitmap& buffer = FForm.BackBuffer();
    const TRect target = TRect{FForm.Left(), FForm.Top(), FForm.Left() + buffer.Width(),
                               FForm.Top() + buffer.Height()}
                             .Intersect({0, 0, FHost->Width, FHost->Height});
    if (target.Empty()) return;
    for (int y = target.Top; y < target.Bottom; ++y) {
      const std::uint32_t* from = buffer.Row(y - FForm.Top()) + (target.Left - FForm.Left());
      std::uint32_t* to = FHost->Pixels +
                          static_cast<std::size_t>(y) * static_cast<std::size_t>(FHost->Width) +
                          target.Left;
      std::memcpy(to, from, static_cast<std::size_t>(target.Width()) * sizeof(std::uint32_t));
    }
  }

  void Deliver(int action, int button, int x, int y) {
    if (!FForm.Visible() || !FForm.Enabled()) return;
    if (action == QUORVEL_MOUSE_LEAVE) {
      FForm.MouseLeaveInput();
      return;
    }
    if (action == QUORVEL_MOUSE_WHEEL || action == QUORVEL_MOUSE_WHEEL_FINE) {
      const bool fine = action == QUORVEL_MOUSE_WHEEL_FINE;
      const int wx = x - FForm.Left(), wy = y - FForm.Top();
      if (FForm.ClientRect().Contains({wx, wy}))
        FForm.MouseWheelInput(static_cast<TShiftState>(FButtons | (fine ? ssShift : 0)), button, wx,
                              wy);
      return;
    }
    const TMouseButton which = button == QUORVEL_BUTTON_RIGHT    ? TMouseButton::mbRight
                               : button == QUORVEL_BUTTON_MIDDLE ? TMouseButton::mbMiddle
                                                                 : TMouseButton::mbLeft;
    const TShiftState flag = which == TMouseButton::mbRight    ? ssRight
                             : which == TMouseButton::mbMiddle ? ssMiddle
                                                               : ssLeft;
    const int lx = x - FForm.Left(), ly = y - FForm.Top();
    if (!FCaptured && !FForm.ClientRect().Contains({lx, ly})) {
      if (action == QUORVEL_MOUSE_MOVE) FForm.MouseLeaveInput();
      return;
    }
    switch (action) {
      case QUORVEL_MOUSE_DOWN:
        FButtons |= flag;
        FForm.MouseInput(TMouseAction::maDown, which, FButtons, lx, ly);
        break;
      case QUORVEL_MOUSE_MOVE:
        FForm.MouseInput(TMouseAction::maMove, which, FButtons, lx, ly);
        break;
      case QUORVEL_MOUSE_UP:
        FButtons &= static_cast<TShiftState>(~flag);
        FForm.MouseInput(TMouseAction::maUp, which, FButtons, lx, ly);
        break;
      default: break;
    }
  }

  // Entry points for the host: nothing may escape into it.
  static void Pump(QuorvelHeadlessWindow* window) {
    try {
      if (window && window->Embedded)
        static_cast<THeadlessBackend*>(window->Embedded)->FForm.Idle();
    } catch (...) {
    }
  }
  static void Mouse(QuorvelHeadlessWindow* window, int32_t action, int32_t button, int32_t x,
                    int32_t y) {
    try {
      if (window && window->Embedded)
        static_cast<THeadlessBackend*>(window->Embedded)->Deliver(action, button, x, y);
    } catch (...) {
    }
  }

  TForm& FForm;
  QuorvelHeadlessWindow* FHost = nullptr;
  bool FAllocated = false;
  bool FCaptured = false;
  TShiftState FButtons = 0;
  std::atomic<TSentWork*> FSent{nullptr};
};

}  // namespace

std::unique_ptr<TWindowBackend> CreateHeadlessBackend(TForm& form) {
  return std::make_unique<THeadlessBackend>(form);
}
