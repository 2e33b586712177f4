#pragma once
// The options of the command line, one row each: the original word and its other spellings,
// the long name, the value it takes and its line of help. Reading the command line and both
// help texts are made from these rows, and the printers' rows add theirs.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calltab {

/// What an option sets; the command line's reader acts on it.
enum class OptionId {
  kReceived, kSent, kTotalsOnly, kNoCosts, kFrom, kTo, kDays, kZone, kUpdate, kNotice, kHelp, kSummary,
  kCheck, kConfig, kLog, kQuiet, kUsage, kVersion, kMailerStopped, kPrinter
};

/// What follows an option: nothing, or its value.
enum class ValueKind { kNone, kDate, kCount, kName, kFile };

struct Option {
  OptionId id;
  /// How the help texts write the short form ("-R", "-Number"); empty for a long option only
  /// and for a printer's, which ShortForm makes of its word.
  std::string_view shortForm;
  /// The words that ask for it among the original words, after upper-casing; none for an
  /// option that has only its long name.
  std::array<std::string_view, 3> words;
  /// The long name after "--"; empty for an option without one.
  std::string_view longName;
  ValueKind value;
  /// What the help texts write for the value ("DATE").
  std::string_view valueName;
  /// One line of help, in the original help text's words.
  std::string_view help;
  /// Whether the original help text's lines show it; -H adds a line for every other option.
  bool inOriginalHelp;
};

/// Every option: the rows of the command line's own options, then one for each printer that
/// has an option word.
const std::vector<Option>& Options();

/// The option of a long name, or null.
const Option* OptionOfLongName(std::string_view name);

/// The option that an original word asks for by itself (a word with no value after it), or null.
const Option* OptionOfWord(std::string_view word);

/// "-R", "-CSV": how the help texts write the short form; empty for a long option only.
std::string ShortForm(const Option& option);

/// "--from=DATE", "--csv": how the help texts write a long option.
std::string LongForm(const Option& option);

}  // namespace calltab
