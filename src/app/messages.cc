/*
 * Keeps fixed console texts as compile-time tables, one entry for each line, and hands them out as
 * read-only views without copying. The entries carry their own leading blank and no line end, so
 * whoever prints them has to end each line. The version number is joined into its text by the
 * compiler, which needs CALLTAB_VERSION to be a string literal.
 */
#include "app/messages.h"

#include <array>

#include "base/version.h"

namespace calltab {

namespace {

// The version comes from the project's one version number (CMakeLists.txt, base/version.h).
constexpr std::array<std::string_view, 4> kBanner = {
    " CALLTAB v " CALLTAB_VERSION,
    " Call costs and file lists from the Frontdoor mailer log",
    " Free to use and to pass on; kept by the CALLTAB developers",
    "",
};

// The first 17 lines are the original's; the new options follow after an empty line.
constexpr std::array<std::string_view, 22> kHelp = {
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
    "",
    "    -SUM    Summaries by month, zone and number after the totals",
    "    -CSV    One CSV table on stdout, everything else on stderr",
    "    -HTML   One HTML page with charts on stdout, everything else on stderr",
    "    --version Shows the version",
};

// The array size has to follow the number of lines: one entry too many does not compile, while one
// too few leaves an empty view at the end, which reads as one more blank line. The advice to quote
// -? is there because a shell takes the question mark as a pattern and may replace the word by a
// matching file name.
constexpr std::array<std::string_view, 22> kNotice = {
    "",
    " CALLTAB is free for every user of the Frontdoor mailer: you may use it, copy",
    " it and pass it on at no charge, as long as the program and this notice stay",
    " together and unchanged. It comes without any warranty; you use it at your",
    " own risk, and nobody is liable for a cost that it shows wrongly.",
    "",
    " The costs that CALLTAB shows are estimates made from your own tariff file.",
    " The telephone company's bill is what counts: check the zones, the number",
    " prefixes and the unit lengths in CALLTAB.CFG against your tariff.",
    " The update option (-U) rewrites the mailer's log and keeps only the lines",
    " that CALLTAB uses. Run it as -R -S -U so that no file line is filtered out,",
    " and keep a copy of the log if you need its other lines.",
    " On Linux shells, quote -? (as '-?') or use -H instead.",
    "",
    " How to report a problem:",
    "",
    " Tell the maintainers of CALLTAB, through the project's issue tracker, the",
    " command line you used, your CALLTAB.CFG, what CALLTAB printed and what you",
    " expected instead, with the lines of the log that the report is about.",
    " Remove any telephone numbers that you want to keep private.",
    "",
    " Thank you for using CALLTAB.",
};

}  // namespace

// The span points at a table with static storage, so a caller may keep it for the whole run.
std::span<const std::string_view> BannerLines() { return kBanner; }
std::span<const std::string_view> HelpLines() { return kHelp; }
std::span<const std::string_view> NoticeLines() { return kNotice; }
// AdviceLine returns this text when UsersToMend finds that the user cannot mend the failure. It is
// one line with a leading blank, like the advice texts it stands in for.
std::string_view ReportRequestLine() {
  return " Please report it to the maintainers of CALLTAB, with the command line used.";
}

}  // namespace calltab
