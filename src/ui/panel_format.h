#pragma once
// The number formats that several VR panels share; money, compact numbers and thousands
// separators are ed::Short, ed::Credits and ed::Group.

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrevane::ui {

// The count and the upper-case noun, in the plural unless the count is 1:
// "1 SIGNAL", "3 SIGNALS", "2 BODIES", "0 SAMPLES".
std::string plural(std::int64_t n, std::string_view noun);

// The closing count of rows that did not fit: "+ 3 MORE".
std::string plusMore(std::int64_t n);

// v with `decimals` digits after the point and a percent sign, as printf's %.*f%%
// (the exact value rounded half to even): "47.1%", "37%".
std::string percentText(double v, int decimals);

// v taken to the nearest whole number (halves away from zero) with thousands separators:
// 1234.5 gives "1,235". Values beyond the 64-bit range are limited to it; NaN reads 0.
std::string groupRounded(double v);

}  // namespace ostrevane::ui
