/*
 * Looks at the lines of the tariff file as they are read and words a warning wherever the reader's
 * result may differ from what the user meant. The reader hands over the line together with what it
 * has made of it so far, so a message can quote both the word and the value in use; the reading
 * itself is never changed here. Two things are remembered between lines: where each zone was first
 * opened, and whether a TIC line was seen. The lines must therefore come in file order, with
 * Finish after the last.
 */
#include "config/config_checks.h"

#include <algorithm>
#include <charconv>

#include "config/configuration.h"
#include "text/calendar.h"

namespace calltab {

namespace {

constexpr std::int32_t kMidnight = 86400;

/// A word with its tabs shown, for a message.
std::string Shown(std::string_view word) {
  // A tab looks like a blank on the screen, and a message about it would otherwise be puzzling.
  std::string text;
  for (char c : word) {
    if (c == '\t') {
      text += "<tab>";
    } else {
      text += c;
    }
  }
  return text;
}

std::string Quoted(std::string_view word) { return "\"" + Shown(word) + "\""; }

}  // namespace

// The sign is taken off first, since division and remainder of a negative number would put a minus
// into each part. Seconds appear only when they are not 0: 28800 gives "08:00", 28830 gives
// "08:00:30" and -60 gives "-00:01". Hours are not wrapped, so 86400 gives "24:00".
std::string WindowClockText(std::int64_t secs) {
  std::string text = secs < 0 ? "-" : "";
  const std::int64_t s = secs < 0 ? -secs : secs;
  auto two = [](std::int64_t n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  text += two(s / 3600) + ":" + two(s / 60 % 60);
  if (s % 60 != 0) text += ":" + two(s % 60);
  return text;
}

std::string ShortestText(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, std::end(text), value).ptr);
}

// Accepts an optional sign, digits with at most one point, and an optional exponent marked E or D
// in either case; nothing may follow. "5.", ".5" and "1D3" pass, while ".", "1E", "0,23" and "12a"
// fail. Only the form is tested, so a number too large for its field passes too.
bool IsPlainNumber(std::string_view word) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < word.size() && IsDigit(word[i])) ++i;
    return i - from;
  };
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  // Digits on both sides of the point are added up, because one on either side is enough.
  std::size_t count = digits();
  if (i < word.size() && word[i] == '.') {
    ++i;
    count += digits();
  }
  if (count == 0) return false;
  if (i < word.size() && (UpperChar(word[i]) == 'E' || UpperChar(word[i]) == 'D')) {
    ++i;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == word.size();
}

// Warnings drops a text that it already has; with the line number in front, the same mistake on
// two lines is still told twice.
void ConfigChecks::Warn(std::int64_t number, std::string_view text) {
  warnings_.Add(std::string(kConfigFileName) + " line " + std::to_string(number) + ": " + std::string(text));
}

void ConfigChecks::NoKey(std::int64_t number, const LineWords& words) {
  const std::string_view key = words[1];
  if (key.empty()) return;  // an empty line
  // A line that is no key is a comment, unless it looks like a key that went wrong.
  const std::size_t start = key.find_first_not_of('\t');
  // The first stretch of the word without tabs. For "TIC<tab>0.23" it is "TIC", and for a tab
  // before ZONE it is "ZONE"; a word of tabs alone gives an empty piece.
  const std::string_view piece =
      start == std::string_view::npos ? std::string_view() : key.substr(start, key.find('\t', start) - start);
  // This test comes before the one for resemblance, so that a key spoilt only by a tab gets the
  // message that names the tab, and only that one.
  if (key.find('\t') != std::string_view::npos && FindKey(piece) != nullptr) {
    Warn(number, "a tab stands in " + Quoted(key) +
                     ": words are separated by spaces only, so the line begins with no key and is ignored");
    return;
  }
  if (const std::optional<std::string> near = KeyResembled(key)) {
    Warn(number, Shown(key) + " is no key, but " + *near + ": the line is ignored");
  }
}

void ConfigChecks::OutOfPlace(const ConfigLine& line, const ConfigReading& reading) {
  const std::string key(line.words[1]);
  // Without an open block, blockName and block.ZoneLine say nothing about this line, so this case
  // has to leave before they are used.
  if (!reading.blockOpen) {
    Warn(line.number, key + " outside a zone block (ZONE up to END) is ignored");
    return;
  }
  const std::string where = "the zone block " + reading.blockName + " (opened at line " +
                            std::to_string(reading.block.ZoneLine) + ")";
  if (line.key.read == ReadZone) {  // the key that opens a block: END is missing before it
    Warn(line.number, "ZONE " + std::string(line.words[2]) + " inside " + where +
                          ", whose END is missing: the line is ignored and the zones merge under the name " +
                          reading.blockName);
  } else {
    Warn(line.number, key + " inside " + where + " is ignored: it counts only outside a block");
  }
}

void ConfigChecks::WordsNotRead(const ConfigLine& line) {
  // Word 1 is the key and its values follow, so a key with one value owns words 1 and 2, and a
  // count of 3 means that something is left over.
  if (line.words.count() > 1 + line.key.values) WordsAfterValues(line);
}

void ConfigChecks::WordsAfterValues(const ConfigLine& line) {
  const LineWords& words = line.words;
  // The index of the last word that was read. The word after it must exist, which WordsNotRead has
  // made sure of by the count.
  const std::int64_t read = 1 + line.key.values;
  // Words that begin with ";" are a comment after the value, meant as such.
  if (words[read + 1].front() == ';') return;
  Warn(line.number, std::string(words[1]) + " reads " + std::string(line.key.valuesText) + " after it: " +
                        Quoted(WordsBetween(words, read + 1, words.count())) + " is not read; the line is read as " +
                        Quoted(WordsBetween(words, 1, read)));
}

// The checks shared by the keys whose value is a text. The value is returned even when it is
// empty, and each caller says what a missing one means for its key.
std::string_view ConfigChecks::TextValue(const ConfigLine& line) {
  const std::string_view value = line.words[2];
  WordsNotRead(line);
  // The value is passed twice because a text is kept with its tab; the message shows it as both
  // the word found and the value used.
  if (line.words.HasTab()) Tab(line.number, value, value);
  return value;
}

// False tells the caller to stop: with no word there is no spelling to judge, and the warning
// given here already says that 0 is used.
bool ConfigChecks::NumberGiven(const ConfigLine& line) {
  WordsNotRead(line);
  if (!line.words[2].empty()) return true;
  Warn(line.number, std::string(line.words[1]) + " has no value: it is read as 0");
  return false;
}

void ConfigChecks::Zone(const ConfigLine& line, const ConfigReading&) {
  const std::string_view value = line.words[2];
  const std::string cut(value.substr(0, 13));
  // Names are compared after the cut, so two long names that share their first 13 characters count
  // as one zone. try_emplace keeps the line stored first, so a third block is also reported
  // against the first and not the second.
  if (auto [first, isNew] = zoneLines_.try_emplace(cut, line.number); !isNew) {
    Warn(line.number, "the zone " + Shown(cut) + " opens a second block (the first at line " +
                          std::to_string(first->second) + "): the later block's tariff prices the numbers of both");
  }
  // Called for its warnings alone; the value is already at hand.
  TextValue(line);
  if (value.empty()) Warn(line.number, "ZONE has no name: the zone is named with blanks");
  if (value.size() > 13) {
    Warn(line.number, "the zone name " + Shown(value) + " is longer than 13 characters: it is cut to " + Shown(cut));
  }
  // The cut name is searched, since that is the name the zone goes by; a separator beyond the 13th
  // character does no harm.
  if (const std::size_t at = cut.find_first_of(kCommandLineSeparators); at != std::string::npos) {
    Warn(line.number, "the zone name " + Shown(cut) + " holds \"" + cut[at] +
                          "\", which parts the words of the command line: -Z cannot select the zone, only --zone=" + Shown(cut) + " can");
  }
}

void ConfigChecks::UnitCost(const ConfigLine& line, const ConfigReading& reading) {
  // Set before the value is looked at: a TIC line without a value has its own warning, and Finish
  // must not add that there is no TIC line.
  unitCostGiven_ = true;
  if (!NumberGiven(line)) return;
  const std::string_view value = line.words[2];
  // The value comes from the reading and not from the word, so the reader must have stored this
  // line before the check runs.
  const double read = reading.period().UnitCost;
  Number(line.number, value, ShortestText(read));
  if (read < 0) Warn(line.number, "TIC " + Shown(value) + " is negative: every call costs less than nothing");
}

void ConfigChecks::Delay(const ConfigLine& line, const ConfigReading& reading) {
  if (!NumberGiven(line)) return;
  Number(line.number, line.words[2], std::to_string(reading.config.DelaySecs));
}

void ConfigChecks::LogFile(const ConfigLine& line, const ConfigReading&) {
  if (TextValue(line).empty()) Warn(line.number, "LOGFILE has no name: no log can be read");
}

void ConfigChecks::Exclude(const ConfigLine& line, const ConfigReading&) {
  if (TextValue(line).empty()) Warn(line.number, "EXCLUDE has no text: every file line is left out of the lists");
}

void ConfigChecks::End(const ConfigLine& line, const ConfigReading&) { WordsNotRead(line); }

void ConfigChecks::Since(const ConfigLine&, const ConfigReading&) {
  zoneLines_.clear();  // a tariff change gives its zones anew
}

void ConfigChecks::Weekday(const ConfigLine& line, const ConfigReading& reading) {
  const LineWords& words = line.words;
  const std::string key(words[1]);
  const std::int64_t number = line.number;
  WordsNotRead(line);
  // A negative index means that the key is none of the weekdays; the line is then checked against
  // the holiday tariff.
  const int day = WeekdayIndex(key, LetterCase::kIgnored);
  const DayTariff& tariff = day < 0 ? reading.block.Holiday : reading.block.Days[static_cast<std::size_t>(day)];
  const std::int32_t start = tariff.WindowStart;
  const std::int32_t end = tariff.WindowEnd;
  const std::int16_t outside = tariff.UnitOutside;
  const std::int16_t inside = tariff.UnitInside;
  // In the order of the words on the line, so that word k belongs to read[k - 2]: word 2 is the
  // window start and word 5 the unit inside.
  const std::int64_t read[] = {start, end, outside, inside};
  std::int64_t given = 0;
  for (std::int64_t k = 2; k <= 5; ++k) {
    // Missing numbers are not judged one by one; a single warning after the loop covers them
    // together.
    if (words[k].empty()) continue;
    ++given;
    Number(number, words[k], std::to_string(read[k - 2]));
  }
  if (given < 4) {
    Warn(number, key + " has " + std::to_string(given) +
                     " of its 4 numbers (window start, window end, unit outside, unit inside): the missing are read as 0");
  }
  // The two cases exclude each other, so a window that ends before it starts is not also reported
  // for passing midnight. A window whose end equals its start gets neither warning.
  if (end < start) {
    Warn(number, key + ": the window ends (" + std::to_string(end) + ", " + WindowClockText(end) + ") before it starts (" +
                     std::to_string(start) + ", " + WindowClockText(start) + "): no unit lies inside it");
  } else if (end > kMidnight) {
    Warn(number, key + ": the window ends at " + std::to_string(end) +
                     ", past 86400 (midnight): units after midnight count as inside it");
  }
  const std::string stops = ": a call that needs it ends the run with \"Zone/number database inconsistent.\"";
  if (outside <= 0) Warn(number, key + ": the unit length outside the window is " + std::to_string(outside) + stops);
  // A window with no second strictly inside it never uses its unit.
  if (inside <= 0 && static_cast<std::int64_t>(end) - start >= 2) {
    Warn(number, key + ": the unit length inside the window is " + std::to_string(inside) + stops);
  }
}

// A plain number gives no message, even when the stored value differs from it; readAs is used only
// for a word of another form.
void ConfigChecks::Number(std::int64_t number, std::string_view word, std::string_view readAs) {
  if (IsPlainNumber(word)) return;
  Warn(number, Quoted(word) + " is no plain number: it is read as " + std::string(readAs));
}

void ConfigChecks::Tab(std::int64_t number, std::string_view word, std::string_view readAs) {
  if (word.find('\t') == std::string_view::npos) return;
  Warn(number, "a tab stands in " + Quoted(word) + ": words are separated by spaces only, so the value is " +
                   Quoted(readAs));
}

namespace {

// Both helpers trim the spaces, so that fields compare and print by their text alone. They return
// views, so the entry must outlive the result.
std::string_view PrefixOf(const PrefixEntry& entry) { return TrimSpaces(FetchField(entry.Prefix)); }
std::string_view ZoneOf(const PrefixEntry& entry) { return TrimSpaces(FetchField(entry.ZoneName)); }

}  // namespace

void ConfigChecks::Prefix(const ConfigLine& line, const ConfigReading& reading) {
  const std::string_view prefix = PrefixOfWord(line.words[2]);
  if (!prefix.empty()) {  // an empty prefix never matches, and the reader left it out of the trie
    const auto [node, same, latestAbove] = reading.prefixAdded;
    // The same prefix given before still decides when no shorter one came after it.
    if (same > latestAbove) SamePrefixGiven(reading, prefix, same);
    // A node without children (a prefix longer than all before it, or new) has no earlier
    // prefix below it: most of a national table's prefixes are so, and are told without the
    // call.
    if (reading.period().PrefixNodes[node].childCount != 0) PrefixesBegun(reading, node, std::max(same, latestAbove));
  }
  const std::string_view value = TextValue(line);
  if (value.empty()) Warn(line.number, "NUM has no prefix: it matches no number");
  if (value.size() > PrefixEntry::kPrefixWidth) PrefixCut(line.number, value);
}

// The added entry is taken from the end of the table, so this must run before the reader adds
// another. Giving a prefix again in the same zone changes no price and is passed over.
void ConfigChecks::SamePrefixGiven(const ConfigReading& reading, std::string_view prefix, std::int32_t same) {
  const PrefixTable& table = reading.period().Prefixes;
  const PrefixEntry& added = table.back();
  if (ZoneOf(table[static_cast<std::size_t>(same)]) == ZoneOf(added)) return;
  const std::string zone(ZoneOf(added));
  Warn(added.Line, "the prefix " + std::string(prefix) + " is given in the zones " +
                       std::string(ZoneOf(table[static_cast<std::size_t>(same)])) + " and " + zone + "; " + zone +
                       ", the later, wins");
}

void ConfigChecks::PrefixCut(std::int64_t number, std::string_view value) {
  Warn(number, "the prefix " + Shown(value) + " is longer than 17 characters: it is cut to " +
                   Shown(value.substr(0, PrefixEntry::kPrefixWidth)));
}

// Walks the trie below the added prefix with a stack of its own. Say 0123 of zone A and 0124 of
// zone B are entries 0 and 1, and 012 of zone C is added: both still decide, 0123 is named as the
// lower in byte order, and more becomes 1 for the other. latestOnPath must leave out the added
// entry, which as the newest would hide everything below it.
void ConfigChecks::PrefixesBegun(const ConfigReading& reading, std::uint32_t node, std::int32_t latestOnPath) {
  // The earlier prefixes below the node of the added one that still decide: the first of
  // other zones in the order of their bytes is named, the others of other zones counted.
  const PrefixTable& table = reading.period().Prefixes;
  const PrefixTrie& prefixes = reading.period().PrefixNodes;
  const PrefixEntry& added = table.back();
  const PrefixEntry* shadowed = nullptr;
  std::int64_t more = 0;
  struct Step {
    std::uint32_t node;
    std::int32_t latestAbove;  // the latest entry on the path above the node
  };
  std::vector<Step> below;
  auto children = [&](std::uint32_t parent, std::int32_t latestAbove) {
    const PrefixTrie::Node& row = prefixes[parent];
    for (std::uint32_t c = row.firstChild; c < row.firstChild + row.childCount; ++c) {
      // A branch whose entries are all older than one above it was taken over before and is
      // skipped whole. This relies on latestBelow covering the child's own entry too.
      if (prefixes[c].latestBelow > latestAbove) below.push_back({c, latestAbove});
    }
  };
  children(node, latestOnPath);
  while (!below.empty()) {
    // Copied, because pop_back ends the element and children() pushes onto the same vector.
    const Step step = below.back();
    below.pop_back();
    const std::int32_t entry = prefixes[step.node].entry;
    // The children are queued before this entry is judged: even when it is passed over, for its
    // age or for its zone, longer prefixes below it may still decide. Its own number joins the
    // path, so with entry 5 here an entry 3 below is left out.
    children(step.node, std::max(step.latestAbove, entry));
    if (entry <= step.latestAbove) continue;  // none, or taken over
    const PrefixEntry& earlier = table[static_cast<std::size_t>(entry)];
    if (ZoneOf(earlier) == ZoneOf(added)) continue;
    if (shadowed == nullptr) {
      shadowed = &earlier;
      continue;
    }
    // Counts one for each prefix after the first, whichever of them ends up being named, so the
    // order of the walk does not alter the message.
    ++more;
    if (PrefixOf(earlier) < PrefixOf(*shadowed)) shadowed = &earlier;
  }
  if (shadowed == nullptr) return;
  const std::string prefix(PrefixOf(added)), zone(ZoneOf(added)), shadowedPrefix(PrefixOf(*shadowed));
  Warn(added.Line, "the prefix " + prefix + " of " + zone + " begins the earlier prefix " + shadowedPrefix + " of " +
                       std::string(ZoneOf(*shadowed)) + " (line " + std::to_string(shadowed->Line) +
                       "): every number that begins with " + shadowedPrefix + " is priced as " + zone +
                       (more > 0 ? " (and so are the numbers of " + std::to_string(more) + (more == 1 ? " more earlier prefix)" : " more earlier prefixes)") : ""));
}

// To be called once the last line is read, since only then is a missing END or a missing TIC
// certain. A block still open has not joined the zones, so if it is the only one, the warning
// about no zone follows as well.
void ConfigChecks::Finish(const ConfigReading& reading) {
  if (reading.blockOpen) {
    Warn(reading.block.ZoneLine, "the zone " + reading.blockName + " has no END; it is left out");
  }
  // A tariff change may give the first zones, and a zone's COST prices it without TIC.
  const ConfigSettings& config = reading.config;
  bool anyZone = false, zoneWithoutCost = false;
  for (std::size_t period = 0; period < config.PeriodCount(); ++period) {
    for (const ZoneTariff& zone : config.Period(period).Zones) {
      anyZone = true;
      // An unset UnitPrice means that the zone has no price of its own and depends on TIC; one
      // such zone in any period is enough.
      zoneWithoutCost = zoneWithoutCost || !zone.UnitPrice;
    }
  }
  // Without zones a missing TIC changes nothing, so only one of the two is told. Neither belongs
  // to a line, which is why they bypass Warn.
  if (!anyZone) {
    warnings_.Add(std::string(kConfigFileName) + " has no zone (ZONE up to END): no call is priced");
  } else if (zoneWithoutCost && !unitCostGiven_) {
    warnings_.Add(std::string(kConfigFileName) + " has zones but no TIC line: every call costs 0.00");
  }
}

}  // namespace calltab
