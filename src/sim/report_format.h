// Numbers and texts of the report as people read them, and the small file helpers every part
// of the report shares.
//
// Human(9415508.5) is "9.42M", Human(1234) "1.23K", Human(184.383) "184", Human(0.5) "0.5":
// three significant digits with K, M, B; Minutes(184.38) is "184.4 min"; a value that never
// came (infinity) reads "never", a missing one (NaN) "-". Nothing here prints a raw float.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kx::sim {

std::string Human(double value);
std::string Minutes(double minutes);
// "+12.3%" / "-4.0%" / "0%" of `to` against `from`; "-" when either is missing or `from` is 0.
std::string Change(double from, double to);

// `text` safe inside HTML.
std::string EscapeHtml(const std::string& text);
// `text` safe inside gnuplot's single quotes (shown as written: the plots are noenhanced).
std::string GnuplotQuoted(const std::string& text);

// Writes `text` to `file`; an error line when it cannot.
bool WriteText(const std::filesystem::path& file, const std::string& text,
               std::vector<std::string>& errors);

}  // namespace kx::sim
