#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "app/options.h"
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

/// A slip of the command line: what was wrong and what to write instead. It ends the reading.
struct Slip {
  std::string what;
};

[[noreturn]] void Stop(std::string what) { throw Slip{std::move(what)}; }

constexpr std::array<std::string_view, 12> kFullMonthNames = {
    "January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"};

/// Today's DayNumber.
std::int32_t ReadToday(host::Clock& clock) {
  std::string text = clock.TodayText();  // "MM-DD-YYYY"
  auto field = [](std::string_view piece) { return IntegerValue<std::int16_t>(piece); };
  return DayNumber(field(RightText(text, 4)), field(LeftText(text, 2)), field(MidText(text, 4, 2)));
}

/// The words of a text: upper-cased (as CommandLineText gives it), with ".", "/", "-" and ":"
/// separating words as spaces do.
TokenList CommandWords(std::string_view text) {
  std::string upper = CommandLineText(text);
  std::replace_if(upper.begin(), upper.end(),
                  [](char c) { return kCommandLineSeparators.find(c) != std::string_view::npos; }, ' ');
  TokenList words;
  SplitWords(upper, words);
  return words;
}

/// "-F 03/04/93": a date option and its date words as the messages write them.
std::string DateText(std::string_view option, std::string_view first, std::string_view second, std::string_view third) {
  const std::string_view separator = YearFirst(first) ? "-" : "/";
  std::string text(option);
  std::string_view between = " ";
  for (std::string_view word : {first, second, third}) {
    if (word.empty()) break;
    text += between;
    text += word;
    between = separator;
  }
  return text;
}

/// The DayNumber of a date option's date; a missing or invalid date (a number too large
/// included) is a slip. A day-first date whose numbers could be read month first is warned of.
std::int32_t ReadOptionDate(std::string_view option, std::string_view first, std::string_view second,
                            std::string_view third, Warnings& warnings) {
  const std::string o(option);
  if (first.empty() || (NumericValue(first) == 0 && !WrittenWithDigits(first))) {
    Stop(o + " has no date after it; write one, as " + o + " 26/1/91 or " + o + " 1991-01-26");
  }
  const std::string shown = DateText(option, first, second, third);
  std::optional<std::int32_t> day;
  try {
    day = ReadDate(first, second, third);
  } catch (const ProgramError&) {
    // a number too large for any date
  }
  if (!day) {
    Stop(shown + " is no date; write the day, month and year (" + o + " 26/1/91) or the year, month and day (" + o +
         " 1991-01-26)");
  }
  const std::int32_t d = IntegerValue<std::int16_t>(first);
  const std::int32_t m = IntegerValue<std::int16_t>(second);
  if (!YearFirst(first) && d != m && d <= 12 && m <= 12) {
    const CalendarDate date = DateOfDay(*day);
    warnings.Add(shown + " is read day first, as " + std::to_string(date.day) + " " +
                 std::string(kFullMonthNames[static_cast<std::size_t>(date.month - 1)]) + " " +
                 std::to_string(date.year) + "; write " + IsoDate(*day) + " to say it plainly");
  }
  return *day;
}

/// Whether a word is an option word of the original words, one with a value included.
bool IsOptionWord(std::string_view w) {
  for (std::string_view valued : {"Z", "ZONE", "T", "TO", "F", "FROM"}) {
    if (w == valued) return true;
  }
  return OptionOfWord(w) != nullptr;
}

/// A long option's argument ("--csv", "--from=1991-01-26") split at its first "=": the name
/// after "--", and where the "=" is (npos for none).
struct LongArgument {
  std::string name;
  std::size_t equals;
};

LongArgument SplitLongArgument(const std::string& argument) {
  const std::size_t equals = argument.find('=');
  return {argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2), equals};
}

/// Reads the arguments: the long options as they come, the others as the original words.
class Reader {
 public:
  Reader(CommandLine& line, host::Clock& clock, Warnings& warnings)
      : line_(line), options_(line.settings), clock_(clock), warnings_(warnings) {}

  /// Reads the long options; gives the arguments that are the original words.
  std::vector<std::string> ReadLongOptions(std::span<const std::string> arguments);
  /// Reads the original words; raises 6 for a day count too large.
  void ReadWords(std::span<const std::string> arguments);
  /// The slips of the whole line, once every word is read.
  void CheckWhole();

 private:
  void ApplyLong(const Option& option, const std::string& written, std::string_view value);
  void Apply(const Option& option);
  void DayCount(long double count, std::string_view shown);
  void DateOption(std::string_view shown);
  void ReadWord(std::int64_t j);
  [[noreturn]] void NoOption(std::int64_t j) const;
  /// A word as its argument was written, for the messages.
  std::string Written(std::int64_t j) const;

  CommandLine& line_;
  CommandLineSettings& options_;
  host::Clock& clock_;
  Warnings& warnings_;
  TokenList words_;
  std::int64_t n_ = 0;
  std::vector<std::string> written_;  // each word's argument, when the words fall into them
  std::int64_t lastValueWord_ = 0;    // words up to it are value words of a date option
  std::vector<bool> used_;            // whether each word was an option or the value of one
  std::string dayCount_;              // the first day count, as written
  std::string dateOption_;            // the first date option, as written
  std::int64_t zoneName_ = 0;         // the word that -Z took as its zone name
};

std::vector<std::string> Reader::ReadLongOptions(std::span<const std::string> arguments) {
  std::vector<std::string> words;
  bool ended = false;  // after "--" every argument is an original word
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (ended || !a.starts_with("--")) {
      words.push_back(a);
      continue;
    }
    if (a == "--") {
      ended = true;
      continue;
    }
    const auto [name, equals] = SplitLongArgument(a);
    const Option* option = OptionOfLongName(name);
    const std::string shown = "--" + name;
    if (option == nullptr) Stop(a + " is no option; leave it out, or write one of calltab's options");
    if (option->value == ValueKind::kNone) {
      if (equals != std::string::npos) Stop(a + " gives " + shown + " a value, which it takes none of; write " + shown + " alone");
      ApplyLong(*option, shown, {});
    } else if (equals != std::string::npos) {
      ApplyLong(*option, shown, std::string_view(a).substr(equals + 1));
    } else if (i + 1 < arguments.size()) {
      ApplyLong(*option, shown, arguments[++i]);
    } else {
      Stop(shown + " has no value after it; write " + LongForm(*option));
    }
    if (line_.request != Request::kRun) break;  // --help and --version answer whatever else is there
  }
  return words;
}

void Reader::ApplyLong(const Option& option, const std::string& shown, std::string_view value) {
  if (option.value != ValueKind::kNone && value.empty()) Stop(shown + " has an empty value; write " + LongForm(option));
  switch (option.value) {
    case ValueKind::kNone:
      Apply(option);
      return;
    case ValueKind::kDate: {
      const TokenList date = CommandWords(value);
      if (date.count() > 3) Stop(shown + " " + std::string(value) + " is no date; write " + shown + "=1991-01-26");
      DateOption(shown);
      const std::int32_t day = ReadOptionDate(shown, date[1], date[2], date[3], warnings_);
      (option.id == OptionId::kFrom ? options_.FromDay : options_.ToDay) = day;
      return;
    }
    case ValueKind::kCount:
      if (!WrittenWithDigits(value)) Stop(shown + "=" + std::string(value) + " is no number of days; write " + shown + "=7");
      try {
        DayCount(static_cast<long double>(NumericValue(value)), shown + "=" + std::string(value));
      } catch (ProgramError& error) {
        error.SetFile("the command line");
        error.SetDiagnosticIfNone("the day count " + std::string(value) + " is too large");
        throw;
      }
      return;
    case ValueKind::kName:
      // Taken whole: a name with a "-" in it is one name.
      options_.ZoneFilter = UpperCase(value);
      return;
    case ValueKind::kFile:
      (option.id == OptionId::kConfig ? options_.ConfigFile : options_.LogFile) = std::string(value);
      return;
  }
}

void Reader::Apply(const Option& option) {
  switch (option.id) {
    case OptionId::kReceived: options_.ShowReceived = true; break;
    case OptionId::kSent: options_.ShowSent = true; break;
    case OptionId::kTotalsOnly: options_.CostMode = kTotalsOnly; break;
    case OptionId::kNoCosts: options_.CostMode = kNoCosts; break;
    case OptionId::kUpdate: options_.UpdateLog = true; break;
    case OptionId::kNotice: line_.request = Request::kNotice; break;
    case OptionId::kHelp: options_.HelpWanted = true; break;
    case OptionId::kSummary: options_.Summaries = true; break;
    case OptionId::kCheck: options_.Check = true; break;
    case OptionId::kQuiet: options_.Quiet = true; break;
    case OptionId::kUsage: line_.request = Request::kUsage; break;
    case OptionId::kVersion: line_.request = Request::kVersion; break;
    case OptionId::kMailerStopped: options_.MailerStopped = true; break;
    case OptionId::kPrinter: options_.*PrinterOfWord(option.words[0])->flag = true; break;
    default: break;  // the options with a value are read where their value is
  }
}

/// A day count and a date both say where the range starts (or that it ends today).
void Reader::DayCount(long double count, std::string_view shown) {
  if (!dateOption_.empty()) {
    Stop("the day count " + std::string(shown) + " and the date of " + dateOption_ +
         " cannot go together; write either the day count or the dates");
  }
  if (dayCount_.empty()) dayCount_ = shown;
  options_.FromDay = RoundToInteger<std::int32_t>(static_cast<long double>(ReadToday(clock_)) - count);
  options_.ToDay = kNoUpperBound;
}

void Reader::DateOption(std::string_view shown) {
  if (!dayCount_.empty()) {
    Stop("the day count " + dayCount_ + " and the date of " + std::string(shown) +
         " cannot go together; write either the day count or the dates");
  }
  if (dateOption_.empty()) dateOption_ = shown;
}

std::string Reader::Written(std::int64_t j) const {
  if (static_cast<std::size_t>(j) < written_.size()) return written_[static_cast<std::size_t>(j)];
  return words_[j];
}

void Reader::NoOption(std::int64_t j) const {
  const std::string& w = words_[j];
  const std::string shown = Written(j);
  for (std::string_view option : {"FROM", "TO", "F", "T"}) {
    if (w.size() > option.size() && w.starts_with(option) && IsDigit(w[option.size()])) {
      const std::size_t dashes = std::min(shown.find_first_not_of("-/"), shown.size());
      const std::string date = shown.substr(std::min(dashes + option.size(), shown.size()));
      Stop(shown + " is no option; write a blank or \":\" between the option and its date, as -" + std::string(option) +
           " " + date);
    }
  }
  // A zone name with a "-", which separates words ("-Z DE-FAR").
  if (zoneName_ == j - 1 && j > 1 && Written(j) == Written(j - 1) && written_.size() > 1) {
    Stop("-Z takes " + words_[j - 1] + " as the zone name, and " + w + " is no option; write --zone=" + words_[j - 1] +
         "-" + w + " for a name with a \"-\"");
  }
  // Options of one letter written as one word ("-RS").
  std::string apart;
  for (char c : w) {
    if (OptionOfWord(std::string(1, c)) == nullptr) {
      apart.clear();
      break;
    }
    apart += (apart.empty() ? "-" : " -") + std::string(1, c);
  }
  if (w.size() > 1 && !apart.empty()) Stop(shown + " is no option; write each option as a word of its own: " + apart);
  Stop(shown + " is no option; leave it out, or write one of calltab's options");
}

void Reader::ReadWord(std::int64_t j) {
  const std::string& w = words_[j];
  auto use = [&](std::int64_t from, std::int64_t to) {
    for (std::int64_t k = from; k <= std::min(to, n_); ++k) used_[static_cast<std::size_t>(k)] = true;
  };
  const double v = NumericValue(w);
  if (j > lastValueWord_ && (v > 0 || w == "0")) {
    use(j, j);
    try {
      DayCount(static_cast<long double>(v), "-" + w);
    } catch (ProgramError& error) {
      error.SetFile("the command line");
      error.SetDiagnosticIfNone("the day count " + w + " is too large");
      throw;
    }
  }
  if (const Option* option = OptionOfWord(w)) {
    use(j, j);
    Apply(*option);
  }
  // --mailer-stopped in the original words' forms, which the separators make two words.
  if (w == "MAILER" && j < n_ && words_[j + 1] == "STOPPED") {
    use(j, j + 1);
    options_.MailerStopped = true;
  }
  if (line_.request != Request::kRun) return;  // answered by the banner or the notice
  if (w == "Z" || w == "ZONE") {
    if (j == n_) Stop("-" + w + " has no zone name after it; write -" + w + " NAME, or --zone=NAME for a name with a \"-\"");
    use(j, j + 1);
    options_.ZoneFilter = words_[j + 1];
    zoneName_ = j + 1;
    if (IsOptionWord(words_[j + 1])) {
      warnings_.Add("the command line: " + w + " takes the option word " + words_[j + 1] + " as its zone name (and " +
                    words_[j + 1] + " still counts as an option)");
    }
  }
  if (w == "T" || w == "TO" || w == "F" || w == "FROM") {
    // Its value words are still read in their own turn (-F -T ...), but never as day counts.
    use(j, j + 3);
    lastValueWord_ = std::max(lastValueWord_, j + 3);
    const std::string shown = "-" + w;
    DateOption(shown);
    const std::int32_t day = ReadOptionDate(shown, words_[j + 1], words_[j + 2], words_[j + 3], warnings_);
    (w.starts_with('F') ? options_.FromDay : options_.ToDay) = day;
  }
}

void Reader::ReadWords(std::span<const std::string> arguments) {
  std::string text;
  for (const std::string& a : arguments) text += (text.empty() ? "" : " ") + a;
  words_ = CommandWords(text);
  n_ = words_.count();
  // Each word's argument as written, when the arguments' own words add up to the line's (a CR
  // or zero byte cuts the line short).
  std::vector<std::string> written{""};
  for (const std::string& a : arguments) {
    const std::int64_t count = CommandWords(a).count();
    for (std::int64_t k = 0; k < count; ++k) written.push_back(a);
  }
  if (static_cast<std::int64_t>(written.size()) == n_ + 1) written_ = std::move(written);
  used_.assign(static_cast<std::size_t>(n_ + 1), false);
  for (std::int64_t j = 1; j <= n_; ++j) {
    ReadWord(j);
    if (line_.request != Request::kRun) return;
  }
  for (std::int64_t j = 1; j <= n_; ++j) {
    if (!used_[static_cast<std::size_t>(j)]) NoOption(j);
  }
}

void Reader::CheckWhole() {
  if (options_.ToDay != kNoUpperBound && options_.FromDay > options_.ToDay) {
    Stop("the range ends on " + IsoDate(options_.ToDay) + ", before it starts on " + IsoDate(options_.FromDay) +
         "; write the first day after -F and the last after -T");
  }
  if (std::optional<std::string> slip = OutputsThatExclude(options_, PrinterRows())) Stop(*slip);
}

}  // namespace

std::optional<std::string> OutputsThatExclude(const CommandLineSettings& options, std::span<const Printer> printers) {
  const Printer* first = nullptr;
  for (const Printer& printer : printers) {
    if (!printer.ownsStdout || !printer.wanted(options)) continue;
    if (first == nullptr) {
      first = &printer;
      continue;
    }
    return "-" + std::string(first->word) + " and -" + std::string(printer.word) +
           " both write standard output; ask for one of them in a run";
  }
  return std::nullopt;
}

CommandLine ReadCommandLine(std::span<const std::string> arguments, host::Clock& clock, Warnings& warnings) {
  CommandLine line;
  Reader reader(line, clock, warnings);
  try {
    const std::vector<std::string> words = reader.ReadLongOptions(arguments);
    if (line.request == Request::kRun) {
      reader.ReadWords(words);
      if (line.request == Request::kRun) reader.CheckWhole();
    }
  } catch (const ProgramError& error) {
    line.error = error;
  } catch (const Slip& slip) {
    line.slip = slip.what;
  }
  // A printer that owns stdout is known before the banner, which then goes to stderr, however
  // the reading ended: by its long option, or by its word among the original words (a long
  // option's value is none of them).
  bool ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string words = arguments[i];
    if (!ended && words == "--") {
      ended = true;
      continue;
    }
    if (!ended && words.starts_with("--")) {
      const auto [name, equals] = SplitLongArgument(words);
      const Option* option = OptionOfLongName(name);
      if (option != nullptr && option->value != ValueKind::kNone && equals == std::string::npos) ++i;
      if (option == nullptr || option->id != OptionId::kPrinter) continue;
      words = option->words[0];
    }
    const TokenList all = CommandWords(words);
    for (std::int64_t j = 1; j <= all.count(); ++j) {
      const Printer* printer = PrinterOfWord(all[j]);
      if (printer != nullptr && printer->ownsStdout) line.settings.*printer->flag = true;
    }
  }
  return line;
}

std::vector<std::string> ArgumentsOf(std::string_view commandLine) {
  std::vector<std::string> arguments;
  std::size_t at = 0;
  while ((at = commandLine.find_first_not_of(' ', at)) != std::string_view::npos) {
    const std::size_t end = std::min(commandLine.find(' ', at), commandLine.size());
    arguments.emplace_back(commandLine.substr(at, end - at));
    at = end;
  }
  return arguments;
}

CommandLine ReadCommandLine(std::string_view commandLine, host::Clock& clock, Warnings& warnings) {
  return ReadCommandLine(ArgumentsOf(commandLine), clock, warnings);
}

void ConfirmUpdate(const Settings& settings, host::Console& console, host::Keyboard& keyboard) {
  if (!settings.UpdateLog) return;
  // A file line that an EXCLUDE text hides is kept out of the rewritten log as well as out of
  // the lists: with EXCLUDE lines even -R -S -U drops lines, and so asks first.
  const bool plainUpdate = settings.CostMode == kFullTable && settings.ShowReceived && settings.ShowSent &&
                           settings.FromDay == 0 && settings.ToDay == kNoUpperBound &&
                           !settings.HelpWanted && settings.ZoneFilter.empty() && settings.ExcludeList.empty();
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
