// The timed search's root window and its widening.
#include "driver/aspiration.h"

#include "search/search.h"

// Alpha and Beta derive the bounds from two separate distances, so Widen moves the failed side and
// leaves the other in place.
RootWindow::RootWindow(int depth, int last) {
  if (depth < ASPIRATION_FROM_DEPTH || IsDecisive(last)) return;
  last_ = last;
  below_ = above_ = ASPIRATION_HALF_WIDTH;
}

int RootWindow::Alpha() const { return below_ == 0 ? -ROOT_WINDOW : last_ - below_; }

int RootWindow::Beta() const { return above_ == 0 ? ROOT_WINDOW : last_ + above_; }

bool RootWindow::Widen(int v) {
  if (v <= Alpha() && below_ != 0) {
    below_ *= 2;
    // Doubling from 40 reaches 1280 after five failures; the sixth gives 2560, past 2000, so this
    // side opens and cannot widen again.
    if (below_ > ASPIRATION_OPEN_BEYOND) below_ = 0;
  } else if (v >= Beta() && above_ != 0) {
    above_ *= 2;
    if (above_ > ASPIRATION_OPEN_BEYOND) above_ = 0;
  } else {
    return false;
  }
  return true;
}
