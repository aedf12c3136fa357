/*
 * Formats numbers for readers, escapes text for HTML and gnuplot, and writes text files. The
 * number formatters test for NaN and infinity first, so values that are missing or never came read
 * as words or a dash. The functions keep no state.
 */
#include "sim/report_format.h"

#include <cmath>
#include <fstream>

#include <fmt/format.h>

namespace kx::sim {

std::string Human(double value) {
  if (std::isnan(value)) return "-";
  if (std::isinf(value)) return "never";
  const double size = std::fabs(value);
  struct Band {
    double scale;
    const char* suffix;
  };
  // Largest band first, as the first match wins: 999,400 misses M and reads "999K".
  for (const Band band : {Band{1e9, "B"}, Band{1e6, "M"}, Band{1e3, "K"}}) {
    // 999,999 rounds to "1000K" at three digits: it reads "1M" instead.
    if (size >= band.scale * 0.9995) {
      std::string text = fmt::format("{:.3g}", value / band.scale);
      return text + band.suffix;
    }
  }
  if (size == 0.0) return "0";
  if (size >= 100.0) return fmt::format("{:.0f}", value);
  return fmt::format("{:.3g}", value);
}

std::string Minutes(double minutes) {
  if (std::isnan(minutes)) return "-";
  if (std::isinf(minutes)) return "never";
  return fmt::format("{:.1f} min", minutes);
}

std::string Change(double from, double to) {
  if (!std::isfinite(from) || !std::isfinite(to) || from == 0.0) return "-";
  // Dividing by the absolute value keeps the sign on the direction of change, even from a negative
  // start.
  const double percent = 100.0 * (to - from) / std::fabs(from);
  // Smaller changes would print as "+0.0%" or "-0.0%".
  if (std::fabs(percent) < 0.05) return "0%";
  return fmt::format("{:+.1f}%", percent);
}

// Covers both kinds of quote, so the result also fits inside attributes.
std::string EscapeHtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string GnuplotQuoted(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\'')
      out += "''";  // gnuplot's own escape inside single quotes
    else if (c != '\n' && c != '\r')
      out += c;
  }
  return out;
}

bool WriteText(const std::filesystem::path& file, const std::string& text,
               std::vector<std::string>& errors) {
  std::ofstream out(file);
  out << text;
  // Flushing brings out errors held back by buffering, and a file that failed to open is caught
  // here too.
  if (!out.flush()) {
    errors.push_back("cannot write " + file.string());
    return false;
  }
  return true;
}

}  // namespace kx::sim
