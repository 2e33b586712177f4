#include "app/command_line.h"

#include <algorithm>
#include <optional>

#include <vector>

#include "print/printers.h"
#include "text/calendar.h"

namespace calltab {

std::string CommandLineText(std::string_view raw) {
  std::size_t first = raw.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  raw.remove_prefix(first);
  raw = raw.substr(0, raw.find_first_of(std::string_view("\r\0", 2)));
  return UpperCase(raw);
}

namespace {

/// Today's DayNumber.
std::int32_t ReadToday(host::Clock& clock) {
  std::string text = clock.TodayText();  // "MM-DD-YYYY"
  auto field = [](std::string_view piece) { return IntegerValue<std::int16_t>(piece); };
  return DayNumber(field(RightText(text, 4)), field(LeftText(text, 2)), field(MidText(text, 4, 2)));
}

/// The words of the command line: upper-cased, with ".", "/", "-" and ":" separating words as
/// spaces do.
TokenList CommandWords(std::string_view commandLine) {
  std::string text = UpperCase(CommandLineText(commandLine));
  std::replace_if(text.begin(), text.end(),
                  [](char c) { return kCommandLineSeparators.find(c) != std::string_view::npos; }, ' ');
  TokenList words;
  SplitWords(text, words);
  return words;
}

/// Sets what an option of a single word sets, or the request it makes; false for a word that
/// is none of them.
bool SetSingleWordOption(std::string_view w, CommandLineSettings& options, Request& request) {
  if (w == "R") {
    options.ShowReceived = true;
  } else if (w == "S") {
    options.ShowSent = true;
  } else if (w == "X0") {
    options.CostMode = kNoCosts;
  } else if (w == "X1") {
    options.CostMode = kTotalsOnly;
  } else if (w == "H" || w == "HELP" || w == "?") {
    options.HelpWanted = true;
  } else if (w == "I") {
    request = Request::kNotice;
  } else if (w == "VERSION") {
    request = Request::kVersion;
  } else if (w == "U" || w == "UPDATE") {
    options.UpdateLog = true;
  } else if (w == "SUM") {
    options.Summaries = true;
  } else if (const Printer* printer = PrinterOfWord(w)) {
    options.*printer->flag = true;
  } else if (w == "CHECK") {
    options.Check = true;
  } else {
    return false;
  }
  return true;
}

constexpr std::string_view kOptionWords[] = {"R", "S", "X0", "X1", "H", "HELP", "?", "I", "VERSION", "U", "UPDATE",
                                             "SUM", "CHECK", "Z", "ZONE", "T", "TO", "F", "FROM"};

bool IsOptionWord(std::string_view w) {
  return std::find(std::begin(kOptionWords), std::end(kOptionWords), w) != std::end(kOptionWords) ||
         PrinterOfWord(w) != nullptr;
}

/// Whether a word is a date option with the date joined to it ("F1" of -F1/1/26).
bool DateOptionJoinedToNumber(std::string_view w) {
  for (std::string_view option : {"FROM", "TO", "F", "T"}) {
    if (w.size() > option.size() && w.starts_with(option) && IsDigit(w[option.size()])) return true;
  }
  return false;
}

/// The warnings of slips in the command line that its rules read without a word: a zone
/// option without its name or with an option word for it, and a range that ends before it
/// starts.
void WarnOfSlips(const TokenList& words, const CommandLineSettings& options, Warnings& warnings) {
  const std::int64_t n = words.count();
  for (std::int64_t j = 1; j <= n; ++j) {
    const std::string& w = words[j];
    if (w != "Z" && w != "ZONE") continue;
    if (j == n) {
      warnings.Add("the command line: " + w + " has no zone name after it; it is ignored");
    } else if (IsOptionWord(words[j + 1])) {
      warnings.Add("the command line: " + w + " takes the option word " + words[j + 1] +
                   " as its zone name (and " + words[j + 1] + " still counts as an option)");
    }
  }
  if (options.ToDay != kNoUpperBound && options.FromDay > options.ToDay) {
    warnings.Add("the command line: the range ends on " + IsoDate(options.ToDay) + ", before it starts on " +
                 IsoDate(options.FromDay) + ": no day is selected");
  }
}

/// The options of the words, up to a request; raises 6 for a value too large.
void ReadWords(const TokenList& words, host::Clock& clock, CommandLine& line, Warnings& warnings) {
  CommandLineSettings& options = line.settings;
  bool daysBackGiven = false;
  const std::int64_t n = words.count();
  // Words up to this number are value words of a date option that was acted on.
  std::int64_t lastValueWord = 0;
  // Whether each word was an option or the value of one; the others are ignored with a warning.
  std::vector<bool> used(static_cast<std::size_t>(n + 1), false);
  auto use = [&](std::int64_t from, std::int64_t to) {
    for (std::int64_t k = from; k <= std::min(to, n); ++k) used[static_cast<std::size_t>(k)] = true;
  };
  // A date option's words j to j + 3: a valid date, or a warning.
  auto date = [&](std::int64_t j) {
    lastValueWord = std::max(lastValueWord, j + 3);
    use(j, j + 3);
    std::optional<std::int32_t> day;
    try {
      day = ReadDate(words[j + 1], words[j + 2], words[j + 3]);
    } catch (ProgramError& error) {
      error.SetFile("the command line");
      error.SetDiagnosticIfNone("a number of \"" + WordsBetween(words, j, j + 3) + "\" is too large");
      throw;
    }
    if (day) return day;
    const std::string& first = words[j + 1];
    if (first.empty() || (NumericValue(first) == 0 && !WrittenWithDigits(first))) {
      warnings.Add("the command line: " + words[j] + " has no date after it; it is ignored");
    } else {
      warnings.Add("the command line: \"" + WordsBetween(words, j, j + 3) +
                   "\" is no valid date (day, month, year, or year, month, day); it is ignored");
    }
    return day;
  };
  for (std::int64_t j = 1; j <= n; ++j) {
    const std::string& w = words[j];
    try {
      const double v = NumericValue(w);
      if (j > lastValueWord && (v > 0 || w == "0")) {
        daysBackGiven = true;
        use(j, j);
        options.FromDay = RoundToInteger<std::int32_t>(static_cast<long double>(ReadToday(clock)) -
                                                       static_cast<long double>(v));
        options.ToDay = kNoUpperBound;
      }
    } catch (ProgramError& error) {
      error.SetFile("the command line");
      error.SetDiagnosticIfNone("the day count " + w + " is too large");
      throw;
    }
    if (SetSingleWordOption(w, options, line.request)) use(j, j);
    // --mailer-stopped, which the separators make two words.
    if (w == "MAILER" && j < n && words[j + 1] == "STOPPED") {
      use(j, j + 1);
      options.MailerStopped = true;
    }
    if (line.request != Request::kRun) return;  // answered by the banner or the notice
    if (w == "Z" || w == "ZONE") {
      use(j, j + 1);
      if (j < n) options.ZoneFilter = words[j + 1];
    }
    // A day count turns the long forms of both date options off, as its help line says.
    const bool threeFollow = n - j >= 3 && !daysBackGiven;
    if (w == "T" || w == "TO") {
      use(j, j);
      if (w == "T" || threeFollow) {
        if (auto day = date(j)) options.ToDay = *day;
      }
    }
    if (w == "F" || w == "FROM") {
      use(j, j);
      if (w == "F" || threeFollow) {
        if (auto day = date(j)) options.FromDay = *day;
      }
    }
  }
  for (std::int64_t j = 1; j <= n; ++j) {
    if (used[static_cast<std::size_t>(j)]) continue;
    if (DateOptionJoinedToNumber(words[j])) {
      warnings.Add("the command line: \"" + words[j] + "\" is no option: a date option and its date need a blank or " +
                   "\":\" between them (-F:1/1/26); the numbers after it are read as day counts");
    } else {
      warnings.Add("the command line: \"" + words[j] + "\" is no option; it is ignored");
    }
  }
  WarnOfSlips(words, options, warnings);
}

}  // namespace

CommandLine ReadCommandLine(std::string_view commandLine, host::Clock& clock, Warnings& warnings) {
  CommandLine line;
  const TokenList words = CommandWords(commandLine);
  try {
    ReadWords(words, clock, line, warnings);
  } catch (const ProgramError& error) {
    line.error = error;
  }
  // A printer that owns stdout is known before the banner, which then goes to stderr, however
  // the reading ended.
  for (std::int64_t j = 1; j <= words.count(); ++j) {
    const Printer* printer = PrinterOfWord(words[j]);
    if (printer != nullptr && printer->ownsStdout) line.settings.*printer->flag = true;
  }
  return line;
}

void ConfirmUpdate(const CommandLineSettings& options, host::Console& console, host::Keyboard& keyboard) {
  if (!options.UpdateLog) return;
  const bool plainUpdate = options.CostMode == kFullTable && options.ShowReceived && options.ShowSent &&
                           options.FromDay == 0 && options.ToDay == kNoUpperBound &&
                           !options.HelpWanted && options.ZoneFilter.empty();
  if (plainUpdate) return;
  console.WriteLine("");
  // The texts of the warning stay as the tool has always printed them (COMPATIBILITY.md).
  console.WriteLine("You are going to loose loginfo.");
  console.WriteLine("To prevent loosing loginfo, start CALLTAB only with the parameters -R -S -U");
  console.WriteLine("");
  console.WriteLine("Proceed anyway (Y/N) ?");
  console.Flush();
  std::string key;
  do {
    std::optional<std::string> pressed = keyboard.ReadKey();
    if (!pressed) throw InputEnded{};  // the driver says so on standard error
    key = UpperCase(*pressed);
  } while (key != "Y" && key != "N");
  console.WriteLine("");
  if (key == "N") Raise(kUserAbort);
}

}  // namespace calltab
