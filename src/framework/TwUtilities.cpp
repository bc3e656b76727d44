#include "framework/TwUtilities.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace Tidewell {

namespace {

// Writes a finite `value` with at least `minDecimals` and at most `maxDecimals` decimals, the way the
// patterns "0", "0.#", "0.##" and "0.00" print: the last printed digit rounded half away from zero,
// optional decimals dropped when they are trailing zeros.
std::string FormatDecimals(double value, int minDecimals, int maxDecimals) {
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);

  // 15 significant digits: d.dddddddddddddde+XX
  char buffer[40];
  const auto written =
      std::to_chars(buffer, buffer + sizeof(buffer), magnitude, std::chars_format::scientific, 14);
  const std::string_view text(buffer, static_cast<size_t>(written.ptr - buffer));
  const size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

  // `digits` holds the value as d0.d1d2... x 10^exponent; `point` counts the digits before the point.
  int point = exponent + 1;
  if (point < 1) {
    digits.insert(0, static_cast<size_t>(1 - point), '0');
    point = 1;
  }
  const size_t keep = static_cast<size_t>(point + maxDecimals);
  if (digits.size() < keep + 1) digits.append(keep + 1 - digits.size(), '0');

  const bool roundUp = digits[keep] >= '5';
  digits.resize(keep);
  if (roundUp) {
    size_t i = keep;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i > 0) {
      ++digits[i - 1];
    } else {
      digits.insert(digits.begin(), '1');
      ++point;
    }
  }

  std::string integerPart = digits.substr(0, static_cast<size_t>(point));
  std::string decimals = digits.substr(static_cast<size_t>(point));
  while (static_cast<int>(decimals.size()) > minDecimals && decimals.back() == '0') decimals.pop_back();
  const size_t firstNonZero = integerPart.find_first_not_of('0');
  integerPart = firstNonZero == std::string::npos ? "0" : integerPart.substr(firstNonZero);

  const bool isZero = integerPart == "0" && decimals.find_first_not_of('0') == std::string::npos;
  std::string result = negative && !isZero ? "-" : "";
  result += integerPart;
  if (!decimals.empty()) result += "." + decimals;
  return result;
}

}  // namespace

std::string TwUtilities::SimplifyNumbers(double n) {
  if (std::isnan(n)) return "NaN";
  if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";

  if (n < 1000) {
    return std::fmod(n, 1.0) != 0 ? FormatDecimals(n, 2, 2) : FormatDecimals(n, 0, 0);
  }

  // Capped at the last suffix: larger numbers read as thousands of it instead of running off the table.
  constexpr size_t kLastSuffix = abreviations.size() - 1;
  size_t i = 0;
  while (i < kLastSuffix && std::trunc(n / 1000) > 0) {
    n /= 1000;
    ++i;
  }
  const double fraction = n - std::trunc(n);
  const bool twoDecimals = n < 100 && fraction > static_cast<double>(0.1f);
  return FormatDecimals(n, 0, twoDecimals ? 2 : 1) + abreviations[i];
}

}  // namespace Tidewell
