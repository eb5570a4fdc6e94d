#pragma once
// The host's side of an embedded X11 editor in the tests: its own connection to the server, a
// top-level parent window at the screen's origin (so window and screen coordinates agree), the
// real pointer driven through XTest, and windows read back pixel by pixel.
#include <cstdint>
#include <string>
#include <vector>

#include <X11/Xlib.h>

namespace x11_test {

class TX11TestHost {
 public:
  static constexpr int ParentWidth = 1300;
  static constexpr int ParentHeight = 700;

  explicit TX11TestHost(const std::string& displayName);
  ~TX11TestHost();
  TX11TestHost(const TX11TestHost&) = delete;
  TX11TestHost& operator=(const TX11TestHost&) = delete;

  Display* Connection() const { return FDisplay; }
  Window Parent() const { return FParent; }
  // Destroys the parent window (and every child of it) as a host closing its window would.
  void DestroyParent();

  struct TGeometry {
    Window Parent = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool Viewable = false;
    // The size the window's normal hints fix (minimum equal to maximum), or -1.
    int FixedWidth = -1, FixedHeight = -1;
  };
  TGeometry Geometry(Window window);
  // The window's pixels as 0x00BBGGRR, rows top to bottom.
  std::vector<std::uint32_t> Pixels(Window window, int width, int height);
  // Draws over the whole window and has the server report it exposed, as when a window that
  // covered it goes away.
  void Spoil(Window window);

  // The real pointer, at screen coordinates; each call waits until the server has taken it.
  void MoveTo(int x, int y);
  void Press(int button = 1);
  void Release(int button = 1);

 private:
  Display* FDisplay = nullptr;
  Window FParent = 0;
};

}  // namespace x11_test
