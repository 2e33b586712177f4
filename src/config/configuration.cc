#include "config/configuration.h"

#include <algorithm>
#include <string>

#include "config/config_checks.h"
#include "config/config_grammar.h"
#include "config/key_readers.h"
#include "config/tariff_resolution.h"
#include "config/repeated_keys.h"
#include "text/text_file.h"

namespace calltab {

namespace {

/// The most NUM lines that room is made for before the file is read.
constexpr std::uint64_t kPrefixesReserved = 1 << 20;

/// The first line without the UTF-8 byte-order mark that an editor may write before it. The
/// original read the mark as part of the first key, which it then was not (COMPATIBILITY.md).
std::string_view WithoutByteOrderMark(std::string_view first, Warnings& warnings) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (!first.starts_with(kMark)) return first;
  warnings.Add(std::string(kConfigFileName) + " line 1: the file begins with a UTF-8 byte-order mark, which is skipped");
  return first.substr(kMark.size());
}

}  // namespace

ConfigSettings ReadConfiguration(std::unique_ptr<host::InputFile> file, Warnings& warnings) {
  // Room for as many NUM lines as the file can hold (a key and a line end each), and for a
  // trie node for each of their characters (at most 17 of a line of at least 22 bytes), up to
  // a bound: a large table is filled without being moved, and the room it does not fill is
  // never touched.
  const std::uint64_t bytes = file->Size();
  LineReader reader(std::move(file), 64 * 1024, LineEnds::kAny);
  ConfigSettings config;
  config.Prefixes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(bytes / 4, kPrefixesReserved)));
  config.PrefixNodes = PrefixTrie(static_cast<std::size_t>(std::min<std::uint64_t>(bytes / 4 * 3, kPrefixesReserved * 4)));
  ConfigReading reading(config);
  ConfigChecks checks(warnings);
  RepeatedKeys repeated(warnings);
  TokenList words;
  std::string line;
  for (std::int64_t number = 1; !reader.AtEndOfFile(); ++number) {
    std::string_view written = reader.ReadLine();
    if (number == 1) written = WithoutByteOrderMark(written, warnings);
    line.assign(written);
    UpperCaseInPlace(line);
    SplitWords(line, words);
    const KeyRule* key = FindKey(words[1]);
    const bool inPlace = key != nullptr && (key->place == KeyPlace::kAnywhere ||
                                              reading.blockOpen == (key->place == KeyPlace::kInBlock));
    repeated.Take(number, words, key, inPlace, reading);
    if (key == nullptr) {
      checks.NoKey(number, words);
      continue;
    }
    const ConfigLine read{number, words, written, *key};
    if (!inPlace) {
      checks.OutOfPlace(read, reading);
      continue;
    }
    try {
      key->read(reading, read);
    } catch (ProgramError& error) {
      error.SetFile(std::string(kConfigFileName));
      error.SetLine(static_cast<std::uint64_t>(number));
      error.SetDiagnosticIfNone("a number is too large for its field: " + std::string(TrimSpaces(line)));
      throw;
    }
    (checks.*key->check)(read, reading);
  }
  checks.Finish(reading);
  ResolveTariff(config);
  return config;
}

std::unique_ptr<host::InputFile> OpenConfiguration(host::FileSystem& files, std::string_view name) {
  try {
    return files.OpenForReading(name.empty() ? kConfigFileName : name);
  } catch (ProgramError& error) {
    // The file of the error tells the dispatcher which of its two "not found" lines to print.
    error.SetFile(std::string(kConfigFileName));
    if (!name.empty()) error.SetDiagnostic(std::string(name) + " (--config): " + error.diagnostic());
    throw;
  }
}

void PlaceLog(ConfigSettings& config, std::string_view configFile, std::string_view logFile) {
  if (!logFile.empty()) {
    config.LogFileName = config.LogFileWritten = std::string(logFile);
    return;
  }
  const std::size_t slash = configFile.find_last_of("/\\");
  const std::string& name = config.LogFileName;
  // A name from the root, or on a drive, stands as it is; CALLTAB.CFG of the current folder
  // has its folder already.
  if (slash == std::string_view::npos || name.empty() || name.front() == '/' || name.front() == '\\' ||
      (name.size() >= 2 && name[1] == ':')) {
    return;
  }
  // The messages and -CHECK keep naming the log as CALLTAB.CFG writes it.
  config.LogFileName = std::string(configFile.substr(0, slash + 1)) + config.LogFileName;
}

}  // namespace calltab
