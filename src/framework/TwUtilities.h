#pragma once

#include <array>
#include <string>

namespace Tidewell {

// Small helpers shared by the HUD and the shop.
class TwUtilities {
 public:
  // Suffixes of the short number form, indexed by the number of divisions by 1000.
  static constexpr std::array<const char*, 10> abreviations = {"",  "K",  "M", "B",  "T",
                                                               "Q", "Qt", "S", "St", "O"};

  // The short form of a number, as shown for money and prices: "999", "12.50", "1.5K", "1.25M", "2B".
  //   below 1000: two decimals when `n` has a fractional part ("12.50"), none otherwise ("999");
  //   else `n` is divided by 1000 while the quotient's integer part stays above 0 (at most 9 times, the
  //   last suffix), then written with up to two decimals when the result is below 100 and its fractional
  //   part exceeds 0.1 (the float value of 0.1), up to one decimal otherwise, trailing zeros dropped.
  // Rounding is half away from zero on the number's decimal digits (to 15 significant digits, so that
  // 1.115 stored as 1.11499999... still counts as a tie). The division stops before rounding, so
  // 999 999 reads "1000K". The decimal separator is always '.'.
  static std::string SimplifyNumbers(double n);
};

}  // namespace Tidewell
