/*
 * Hands out each row's top while rows fit and counts the rows left out; drawMore then prints that
 * count.
 */
#include "ui/row_cursor.h"

#include "ui/panel_format.h"

namespace ostrevane::ui {

std::optional<double> RowCursor::Row(double h, int rows) {
  if (!ended_ && drawn_ < maxRows_ && y_ + h <= bottom_) {
    const double top = y_;
    y_ += h;
    ++drawn_;
    return top;
  }
  // Under Skip, ended_ stays false, so a later, shorter row may still fit.
  leftOut_ += rows;
  if (overflow_ == Overflow::Stop) ended_ = true;
  return std::nullopt;
}

double drawMore(gfx::Canvas& c, const TextStyle& style, int leftOut, double x, double baseline,
                gfx::Align align) {
  if (leftOut < 1) return 0;
  return drawText(c, style, plusMore(leftOut), x, baseline, align);
}

}  // namespace ostrevane::ui
