// Standard and composite number formats, written by hand so that rounding and separators do
// not depend on the C library's locale.
#include "engine/math/Format.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// Writes numbers as text from a format letter with optional digits, and fills patterns that hold
// such formats. formatComposite() parses each item and sends its argument through formatNumber(),
// which builds most results from the digit strings of roundedDigits() and adds sign, grouping and
// separators itself. The separators live in one static locale shared by all calls, so a change
// shows in the next number formatted. Errors in a format or pattern are thrown as
// std::invalid_argument through fail().
NumberLocale& locale() {
  static NumberLocale l;
  return l;
}

[[noreturn]] void fail(std::string msg) { throw std::invalid_argument(std::move(msg)); }

// |value| rounded half away from zero to `decimals`, as digits with the point already placed
// (integer part, fraction part).
void roundedDigits(double value, int decimals, std::string& whole, std::string& fraction) {
  double scaled = std::fabs(value) * std::pow(10.0, decimals);
  double r = std::round(scaled);
  std::string digits = fmt::format("{:.0f}", r);
  // Pads so that at least one digit is left for the whole part. For 0.05 at two decimals the
  // digits are "5", padded to "005" and split into "0" and "05".
  if (static_cast<int>(digits.size()) <= decimals)
    digits.insert(0, static_cast<size_t>(decimals + 1 - static_cast<int>(digits.size())), '0');
  whole = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
  fraction = digits.substr(digits.size() - static_cast<size_t>(decimals));
}

std::string grouped(const std::string& whole, const std::string& sep) {
  std::string out;
  size_t n = whole.size();
  for (size_t i = 0; i < n; ++i) {
    // Counts from the right: a separator goes in wherever a multiple of three digits remains.
    // "1234567" has 6 left at index 1 and 3 left at index 4, giving 1,234,567.
    if (i > 0 && (n - i) % 3 == 0) out += sep;
    out += whole[i];
  }
  return out;
}

// Looks at the digits after rounding, so -0.004 at two decimals counts as zero and -0.006 does
// not.
bool isZeroDigits(const std::string& whole, const std::string& fraction) {
  for (char c : whole)
    if (c != '0') return false;
  for (char c : fraction)
    if (c != '0') return false;
  return true;
}

std::string special(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

}  // namespace

void setNumberLocale(NumberLocale l) { locale() = std::move(l); }
const NumberLocale& numberLocale() { return locale(); }

std::string formatNumber(double value, std::string_view format) {
  char kind = format.empty() ? 'G' : format[0];
  // -1 means that no digits were given, which differs from an explicit 0: "N" writes two decimals,
  // "N0" none.
  int precision = -1;
  if (format.size() > 1) {
    precision = 0;
    for (size_t i = 1; i < format.size(); ++i) {
      char c = format[i];
      if (c < '0' || c > '9' || precision > 99)
        fail(fmt::format("number format \"{}\": expected a letter followed by digits", format));
      precision = precision * 10 + (c - '0');
    }
  }
  // Comes after the digits are parsed, so malformed digits throw for these values too. It comes
  // before the switch because infinity and NaN have no digits to round.
  if (!std::isfinite(value)) return special(value);
  const NumberLocale& l = locale();
  switch (kind) {
    case 'N':
    case 'n':
    case 'F':
    case 'f': {
      int decimals = precision < 0 ? 2 : precision;
      std::string whole, fraction;
      roundedDigits(value, decimals, whole, fraction);
      bool group = kind == 'N' || kind == 'n';
      // a value that rounds to zero is written without a sign
      std::string out = value < 0 && !isZeroDigits(whole, fraction) ? "-" : "";
      out += group ? grouped(whole, l.groupSeparator) : whole;
      if (decimals > 0) out += l.decimalSeparator + fraction;
      return out;
    }
    case 'D':
    case 'd': {
      if (value != std::floor(value))
        fail(fmt::format("number format \"{}\": expected a whole number, got {}", format, value));
      std::string whole, fraction;
      roundedDigits(value, 0, whole, fraction);
      // The sign is not counted in the padding: -5 with "D3" gives "-005".
      if (precision > 0 && static_cast<int>(whole.size()) < precision)
        whole.insert(0, static_cast<size_t>(precision) - whole.size(), '0');
      return (value < 0 ? "-" : "") + whole;
    }
    case 'G':
    case 'g': {
      // Whole numbers below 1e15 are written out in full. Others get up to 15 significant digits,
      // where very large or small ones take an exponent: 1e15 becomes "1e+15".
      if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::string whole, fraction;
        roundedDigits(value, 0, whole, fraction);
        return (value < 0 ? "-" : "") + whole;
      }
      std::string s = fmt::format("{:.15g}", value);
      // The fmt call writes a point whatever the number locale says, so it is swapped afterwards.
      // Grouping is not applied to this format.
      if (l.decimalSeparator != ".") {
        size_t dot = s.find('.');
        if (dot != std::string::npos) s.replace(dot, 1, l.decimalSeparator);
      }
      return s;
    }
    default:
      fail(fmt::format("number format \"{}\": expected N, F, D or G", format));
  }
}

std::string formatComposite(std::string_view pattern, std::span<const double> args) {
  std::string out;
  size_t i = 0;
  // Always throws, and the checks below rely on not continuing after it. `i` moves only once a
  // piece is finished, so the message gives the position of the offending brace.
  auto bad = [&](std::string_view what) {
    fail(fmt::format("format pattern \"{}\" at {}: {}", pattern, i, what));
  };
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '}') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      bad("expected \"}}\" for a literal brace");
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    size_t close = pattern.find('}', i);
    if (close == std::string_view::npos) bad("expected \"}\" to close the item");
    std::string_view item = pattern.substr(i + 1, close - i - 1);
    std::string_view itemFormat;
    // The format is cut off before the width is looked for, so a comma after the colon belongs to
    // the format. "{0,6:F1}" splits into index 0, width 6 and format "F1"; 2.5 then comes out as
    // "2.5" behind three spaces.
    if (size_t colon = item.find(':'); colon != std::string_view::npos) {
      itemFormat = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    int width = 0;
    if (size_t comma = item.find(','); comma != std::string_view::npos) {
      std::string_view w = item.substr(comma + 1);
      item = item.substr(0, comma);
      bool negative = !w.empty() && w[0] == '-';
      if (negative) w.remove_prefix(1);
      if (w.empty()) bad("expected a width after \",\"");
      for (char d : w) {
        if (d < '0' || d > '9') bad("expected a width after \",\"");
        width = width * 10 + (d - '0');
      }
      if (negative) width = -width;
    }
    if (item.empty()) bad("expected an argument index");
    size_t index = 0;
    for (char d : item) {
      if (d < '0' || d > '9') bad("expected an argument index");
      index = index * 10 + static_cast<size_t>(d - '0');
    }
    // Also covers an empty argument list, where even index 0 is refused.
    if (index >= args.size())
      bad(fmt::format("argument {} given, only {} argument(s) passed", index, args.size()));
    std::string text = formatNumber(args[index], itemFormat);
    size_t pad = static_cast<size_t>(std::abs(width));
    // Width is a minimum: longer text is kept whole. A positive width aligns right, a negative one
    // left.
    if (text.size() < pad) {
      if (width > 0)
        text.insert(0, pad - text.size(), ' ');
      else
        text.append(pad - text.size(), ' ');
    }
    out += text;
    i = close + 1;
  }
  return out;
}

}  // namespace engine
