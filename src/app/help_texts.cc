/*
 * Builds the help, usage and version texts as lists of lines for a caller to print. HelpLines and
 * UsageLines start from fixed text and add lines made from the rows of Options(), so a new option
 * row shows up in the help without a change here. Column keeps the help words of those rows
 * aligned.
 */
#include "app/help_texts.h"

#include <array>
#include <string_view>

#include "app/options.h"
#include "base/version.h"

namespace calltab {

namespace {

// The original's help text, kept as it has always been printed (COMPATIBILITY.md).
constexpr std::array<std::string_view, 17> kOriginalHelp = {
    " CALLTAB analysis the logdata left by Frontdoor v2.02",
    " Optional parameters:",
    "    -X1     Suspend costs info, only shows results",
    "    -X0     No costs info shown",
    "    -R      Show received files",
    "    -S      Show Sent files",
    "    -F      Only analyse from date (MM/DD/YY)",
    "    -T      Only analyse to the date (MM/DD/YY)",
    "    -Number Scan n days back. (-F & -T disengaged)",
    "    -Z      Scan one specific zone only",
    "    -U      Update logfile (Remove unnecessary lines) use with -R -S.",
    "    -I      More Info",
    "    -H      Shows this message",
    "",
    " Examples:",
    "     -X0 -R                             ; Output received files only",
    "     -F:26/1/91 -T:02/02/1992 -X1 -R -S ; Output period costs only + files",
};

/// `text` padded with blanks to `width`, and at least one blank after it.
std::string Column(std::string text, std::size_t width) {
  // The larger of the two sizes wins, so resize never cuts the text. At width 8, "-SUM" grows to 8
  // characters, while "--config=FILE" with its 13 grows to 14 and pushes its help text to the
  // right.
  text.resize(std::max(width, text.size() + 1), ' ');
  return text;
}

}  // namespace

std::vector<std::string> HelpLines() {
  std::vector<std::string> lines(kOriginalHelp.begin(), kOriginalHelp.end());
  lines.emplace_back("");
  for (const Option& option : Options()) {
    // The fixed text above already describes these options, so a row with the flag set wrongly
    // would appear twice or not at all.
    if (option.inOriginalHelp) continue;
    const std::string form = ShortForm(option).empty() ? LongForm(option) : ShortForm(option);
    lines.push_back("    " + Column(form, 8) + std::string(option.help));
  }
  return lines;
}

std::vector<std::string> UsageLines() {
  std::vector<std::string> lines = {
      "Usage: calltab [OPTION]...",
      "Prices the calls of a Frontdoor mailer log by the tariff of CALLTAB.CFG, prints the call",
      "table with its totals line, lists the files sent and received, and can rewrite the log.",
      "",
  };
  for (const Option& option : Options()) {
    const std::string shortForm = ShortForm(option);
    // Four blanks take the place of "-R, ", so that long names without a short form line up with
    // those after a one-letter one. The comma is added only when a long name follows: -I and -H
    // have none.
    std::string forms = shortForm.empty() ? "    " : shortForm + (option.longName.empty() ? "" : ", ");
    if (!option.longName.empty()) forms += LongForm(option);
    lines.push_back("  " + Column(forms, 24) + std::string(option.help));
  }
  const std::array<std::string_view, 13> kRest = {
      "",
      "The original option words work too: with - or / or neither, in any letter case, in any",
      "order; . / - and : separate words (-F:26/1/91). A word that begins with -- is a long",
      "option; after -- alone every word is read as an original word.",
      "",
      "Dates are day, month, year (26/1/91, 26.1.1991) or year, month, day (1991-01-26);",
      "a two-digit year is 1980-1999 for 80-99 and 2000-2079 for 00-79.",
      "",
      "Exit status: 0 a report, a help text or the notice; 1 an error; 2 a mistake of the",
      "command line (nothing is done); 75 an update refused (another run rewrites the log, or",
      "the log may not be replaced).",
      "",
      "Full documentation: man calltab",
  };
  lines.insert(lines.end(), kRest.begin(), kRest.end());
  return lines;
}

std::vector<std::string> VersionLines() {
  // The version is joined to the text at compile time, which needs CALLTAB_VERSION to be a string
  // literal.
  return {"calltab " CALLTAB_VERSION,
          "Licence: free to use, copy and pass on unchanged at no charge, without any warranty (calltab -I)."};
}

}  // namespace calltab
