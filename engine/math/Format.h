/// Format: number formats as the game's texts write them: "n0" (thousands grouped, no
/// decimals), "n2", "D2" (zero-padded whole number), "F1", "G", and composite patterns such as
/// "{0:D2}:{1:D2}". The separators follow a number locale that a setting may change.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace engine {

/// Separators for grouped numbers. The default writes 1,234,567.89.
struct NumberLocale {
  std::string groupSeparator = ",";
  std::string decimalSeparator = ".";
};

void setNumberLocale(NumberLocale locale);
const NumberLocale& numberLocale();

/// Formats `value` by a standard format:
///   "N"/"n" + digits: grouped thousands, that many decimals (2 when no digits are given);
///   "F"/"f" + digits: fixed decimals, no grouping (2 when no digits are given);
///   "D"/"d" + digits: a whole number padded with zeros to at least that many digits;
///   "G"/"g" or "": general, whole numbers without a decimal point.
/// Halves round away from zero. Throws std::invalid_argument for an unknown format, or for
/// "D" given a value that is not a whole number, with a message naming both.
std::string formatNumber(double value, std::string_view format);

/// Fills a composite pattern: "{index}" or "{index:format}" or "{index,width:format}" take
/// the argument at that index through formatNumber; "{{" and "}}" write braces. Throws
/// std::invalid_argument naming the pattern for a malformed item or an index out of range.
std::string formatComposite(std::string_view pattern, std::span<const double> args);
inline std::string formatComposite(std::string_view pattern, std::initializer_list<double> args) {
  return formatComposite(pattern, std::span<const double>(args.begin(), args.size()));
}

}  // namespace engine
