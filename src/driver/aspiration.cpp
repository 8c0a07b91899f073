// The timed search's root window and its widening.
#include "driver/aspiration.h"

#include "search/search.h"

RootWindow::RootWindow() : alpha_(-ROOT_WINDOW), beta_(ROOT_WINDOW) {}

RootWindow::RootWindow(int depth, int last) : RootWindow() {
  if (depth < ASPIRATION_FROM_DEPTH || IsDecisive(last)) return;
  last_ = last;
  below_ = above_ = ASPIRATION_HALF_WIDTH;
  Place();
}

void RootWindow::Place() {
  if (below_ > ASPIRATION_OPEN_BEYOND) below_ = 0;
  if (above_ > ASPIRATION_OPEN_BEYOND) above_ = 0;
  alpha_ = below_ == 0 ? -ROOT_WINDOW : last_ - below_;
  beta_ = above_ == 0 ? ROOT_WINDOW : last_ + above_;
}

bool RootWindow::Widen(int v) {
  if (v <= alpha_ && below_ != 0) {
    below_ *= 2;
  } else if (v >= beta_ && above_ != 0) {
    above_ *= 2;
  } else {
    return false;
  }
  Place();
  return true;
}
