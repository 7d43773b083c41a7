#pragma once
// VR lists never scroll: rows are drawn downwards while they fit and the rest are left out,
// counted for a closing "+ N MORE".

#include <limits>
#include <optional>

#include "gfx/canvas.h"
#include "ui/text_style.h"

namespace ostrevane::ui {

// What happens to the rows after one that does not fit.
enum class Overflow {
  Stop,  // the list ends there: that row and every later one are left out
  Skip,  // only that row is left out; a later, lower row may still fit
};

// The running top of a list's next row above a bottom limit, with at most maxRows rows
// drawn (a list of "the first three"). Offer it every row, in order, so that LeftOut counts
// every row that was not drawn.
class RowCursor {
 public:
  RowCursor(double top, double bottom, Overflow overflow = Overflow::Stop,
            int maxRows = std::numeric_limits<int>::max())
      : y_(top), bottom_(bottom), overflow_(overflow), maxRows_(maxRows) {}

  // The top of the next row, h units high, and the cursor moves below it, when the row ends
  // at or above the bottom, fewer than maxRows rows have been drawn and, under Stop, no row
  // has been left out before it. Otherwise nothing: the row counts as `rows` left out (a
  // group's header stands for all its rows).
  std::optional<double> Row(double h, int rows = 1);

  // Moves down by a gap between rows, or by the part of a row that its check leaves out.
  void Skip(double h) { y_ += h; }

  double Y() const { return y_; }  // the top of the next row; where a list that stopped ended
  int LeftOut() const { return leftOut_; }

 private:
  double y_;
  double bottom_;
  Overflow overflow_;
  int maxRows_;
  int drawn_ = 0;
  int leftOut_ = 0;
  bool ended_ = false;
};

// "+ N MORE" in the style at x, when leftOut is 1 or more; returns its width (0 for none).
double drawMore(gfx::Canvas& c, const TextStyle& style, int leftOut, double x, double baseline,
                gfx::Align align = gfx::Align::Left);

}  // namespace ostrevane::ui
