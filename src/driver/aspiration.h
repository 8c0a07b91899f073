// The timed search's root window: from its fifth iteration on, a window
// around the last iteration's value, widened on whichever side a search
// falls outside until the value lies within it.
#pragma once

// The first iteration searched within a narrow window.
constexpr int ASPIRATION_FROM_DEPTH = 5;
// Half the first window's width; a side that fails is widened to twice its
// distance from the last value.
constexpr int ASPIRATION_HALF_WIDTH = 40;
// A side that would lie further than this from the last value is opened to
// the full window.
constexpr int ASPIRATION_OPEN_BEYOND = 2000;

class RootWindow {
 public:
  // The full window.
  RootWindow() = default;
  // The full window before ASPIRATION_FROM_DEPTH or after a decisive value,
  // else last +- ASPIRATION_HALF_WIDTH.
  RootWindow(int depth, int last);

  int Alpha() const;
  int Beta() const;

  // After a completed search of the window returned v: true when v fell
  // below alpha or above beta on a side not yet open, which is then widened;
  // false when v stands.
  bool Widen(int v);

 private:
  int last_ = 0;
  int below_ = 0, above_ = 0;  // each side's distance from last, or 0 when open
};
