/*
 * Applies lines of CALLTAB.CFG to the settings, with the state between lines held in
 * ConfigReading. A zone is built up in reading.block from ZONE to END, and only END copies it into
 * the current period's Zones, while NUM entries go straight to the period's table and trie. SINCE
 * starts a period as a copy of the one before, and what is written through reading.period() then
 * changes that copy alone. A value that the checks here turn down ends in Refuse, which throws.
 */
#include "config/key_readers.h"

#include "config/tariff_values.h"
#include "text/calendar.h"

namespace calltab {

void ReadZone(ConfigReading& reading, const ConfigLine& line) {
  if (!reading.zonesGiven) {
    // The period's zone blocks replace those it took over, prefixes and all.
    TariffPeriod& period = reading.period();
    period.Zones.clear();
    // The trie's entries are positions in Prefixes, so table and trie are emptied together; a node
    // kept from the old table would point at a wrong or missing entry.
    period.Prefixes.clear();
    period.PrefixNodes = PrefixTrie();
    reading.zonesGiven = true;
  }
  reading.blockOpen = true;
  reading.blockName = line.words[2];
  StoreField(reading.blockName, reading.block.ZoneName);
  reading.block.ZoneLine = line.number;
}

void ReadUnitCost(ConfigReading& reading, const ConfigLine& line) {
  reading.period().UnitCost = NumericValue(line.words[2]);
}

void ReadLogFile(ConfigReading& reading, const ConfigLine& line) {
  ConfigSettings& config = reading.config;
  config.LogFileName = line.words[2];
  // The same word of the line as written: upper-casing moves no blank.
  LineWords written;
  written.Split(line.written);
  config.LogFileWritten = written[2];
  config.LogFileLine = line.number;
}

void ReadDelay(ConfigReading& reading, const ConfigLine& line) {
  reading.config.DelaySecs = IntegerValue<std::int16_t>(line.words[2]);
}

void ReadExclude(ConfigReading& reading, const ConfigLine& line) {
  reading.config.ExcludeList.emplace_back(line.words[2]);
}

void ReadEnd(ConfigReading& reading, const ConfigLine& line) {
  reading.block.EndLine = line.number;
  reading.period().Zones.push_back(reading.block);
  // A fresh record keeps this zone's days, bands and charges out of the next one, since ReadZone
  // sets only the name and the line.
  reading.block = ZoneTariff{};
  reading.blockOpen = false;
}

void ReadPrefix(ConfigReading& reading, const ConfigLine& line) {
  TariffPeriod& period = reading.period();
  PrefixTable& table = period.Prefixes;
  PrefixEntry& entry = table.emplace_back();
  const std::string_view prefix = PrefixOfWord(line.words[2]);
  StoreField(prefix, entry.Prefix);
  entry.ZoneName = reading.block.ZoneName;  // stored once, when the block opened
  entry.Line = line.number;
  // The entry stays in the table, but Add takes no empty prefix; prefixAdded then still tells of
  // an earlier NUM line.
  if (prefix.empty()) return;  // it never matches
  // The entry just appended is the last, so a period's third is added as 2, which keeps the
  // ascending order the trie relies on.
  reading.prefixAdded = period.PrefixNodes.Add(prefix, static_cast<std::int32_t>(table.size() - 1));
}

namespace {

void ReadDayTariff(const LineWords& w, DayTariff& tariff) {
  tariff.WindowStart = IntegerValue<std::int32_t>(w[2]);
  tariff.WindowEnd = IntegerValue<std::int32_t>(w[3]);
  tariff.UnitOutside = IntegerValue<std::int16_t>(w[4]);
  tariff.UnitInside = IntegerValue<std::int16_t>(w[5]);
}

}  // namespace

void ReadWeekday(ConfigReading& reading, const ConfigLine& line) {
  // The cast needs a key name that WeekdayIndex knows. The index picks both the tariff and its
  // line number, and a second line for the same day overwrites the first.
  const auto day = static_cast<std::size_t>(WeekdayIndex(line.key.name, LetterCase::kIgnored));
  ReadDayTariff(line.words, reading.block.Days[day]);
  reading.block.DayLines[day] = line.number;
}

namespace {

// Because this always throws, callers dereference their optionals after the test without another
// check.
[[noreturn]] void Refuse(const ConfigLine& line, const std::string& what) {
  throw ProgramError(kIllegalArgument, std::string(line.key.name) + ": " + what + "; the file is refused");
}

/// A word of the line as a refusal quotes it.
std::string Quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

/// The words of the line after its key, refused when they are more than the key reads (a
/// word that begins with ";" and those after it are a comment) or fewer.
void TakeValues(const ConfigLine& line, std::int64_t count) {
  // Word 1 is the key, so values start at 2: for BAND's four, words 2 to 5 must be there and word
  // 6 must be empty or begin a comment.
  for (std::int64_t word = 2; word < 2 + count; ++word) {
    if (line.words[word].empty() || line.words[word].starts_with(';')) {
      Refuse(line, "needs " + std::string(line.key.valuesText));
    }
  }
  const std::string_view after = line.words[2 + count];
  if (!after.empty() && !after.starts_with(';')) Refuse(line, Quoted(after) + " is one word too many");
}

double AmountOf(const ConfigLine& line, std::int64_t word, std::string_view what) {
  const std::optional<double> amount = ReadAmount(line.words[word]);
  if (!amount) Refuse(line, Quoted(line.words[word]) + " is no " + std::string(what));
  return *amount;
}

void UsesTariffKeys(ConfigReading& reading) { reading.config.UsesTariffKeys = true; }

}  // namespace

void ReadHoliday(ConfigReading& reading, const ConfigLine& line) {
  UsesTariffKeys(reading);
  TakeValues(line, 1);
  std::optional<HolidayRule> rule = ReadHolidayRule(line.words[2]);
  if (!rule) {
    Refuse(line, Quoted(line.words[2]) + " is no holiday (25.12, 1996-05-16, EASTER, EASTER+1, EASTER-2)");
  }
  rule->written = line.words[2];
  rule->Line = line.number;
  // Goes to config itself and not to period(), so a holiday after a SINCE joins the same list as
  // those before it.
  reading.config.Holidays.push_back(*rule);
}

void ReadHolidayTariff(ConfigReading& reading, const ConfigLine& line) {
  UsesTariffKeys(reading);
  ReadDayTariff(line.words, reading.block.Holiday);
  reading.block.HolidayLine = line.number;
}

void ReadBand(ConfigReading& reading, const ConfigLine& line) {
  UsesTariffKeys(reading);
  TakeValues(line, 4);
  Band band;
  const std::optional<std::uint8_t> days = ReadDayKinds(line.words[2]);
  if (!days) Refuse(line, Quoted(line.words[2]) + " names no days (MON, MON-FRI, SAT,SUN,HOL, ALL)");
  const std::optional<std::int32_t> from = ReadClockTime(line.words[3]);
  const std::optional<std::int32_t> to = ReadClockTime(line.words[4]);
  for (const auto& [time, word] : {std::pair{from, 3}, std::pair{to, 4}}) {
    if (!time) Refuse(line, Quoted(line.words[word]) + " is no time of day (hh:mm from 00:00 to 24:00, or seconds)");
  }
  const std::optional<std::int32_t> unit = ReadClockTime(line.words[5]);
  // ReadClockTime also takes hh:mm, so a colon is refused here: 00:01 would otherwise pass as 60
  // seconds. The upper bound makes the value fit the int16_t cast below.
  if (!unit || *unit < 1 || *unit > INT16_MAX || line.words[5].find(':') != std::string::npos) {
    Refuse(line, Quoted(line.words[5]) + " is no unit length (whole seconds from 1 to 32767)");
  }
  band.Days = *days;
  // 24:00 is midnight, the day's end: as a band's start it is the start of the day.
  band.From = *from % 86400;
  // A band from 18:00 to 24:00 is stored as From 64800 and To 0, so To can be less than From.
  band.To = *to % 86400;
  band.Unit = static_cast<std::int16_t>(*unit);
  band.Line = line.number;
  reading.block.Bands.push_back(band);
}

void ReadSince(ConfigReading& reading, const ConfigLine& line) {
  UsesTariffKeys(reading);
  TakeValues(line, 1);
  const std::optional<std::int32_t> day = ReadFullDate(line.words[2]);
  if (!day) Refuse(line, Quoted(line.words[2]) + " is no date (25.12.1996, 25/12/96, 1996-12-25)");
  const TariffPeriod& before = reading.period();
  if (!reading.config.Periods.empty() && *day <= before.FirstDay) {
    Refuse(line, IsoDate(*day) + " is not after " + IsoDate(before.FirstDay) + " of the SINCE at line " +
                     std::to_string(before.SinceLine) + ": SINCE days must ascend");
  }
  // The new tariff begins as the one before, which its own keys then change.
  TariffPeriod next = before;
  next.FirstDay = *day;
  next.SinceLine = line.number;
  // The reference before may be to the last element of Periods, which push_back can move, so it is
  // not used from here on.
  reading.config.Periods.push_back(std::move(next));
  // A period with no ZONE of its own keeps the copied zones and prefixes.
  reading.zonesGiven = false;
}

void ReadZoneUnitPrice(ConfigReading& reading, const ConfigLine& line) {
  UsesTariffKeys(reading);
  TakeValues(line, 1);
  reading.block.UnitPrice = AmountOf(line, 2, "price of a unit");
}

namespace {

/// A charge of a call: the zone's own inside its block, the period's outside every block.
template <class PeriodValue>
void ReadCharge(ConfigReading& reading, const ConfigLine& line, std::optional<double> ZoneTariff::*inZone,
                PeriodValue TariffPeriod::*inPeriod) {
  UsesTariffKeys(reading);
  TakeValues(line, 1);
  const double value = AmountOf(line, 2, "charge");
  // Between ZONE and END the charge is the zone's, whose optional type tells no charge from a
  // charge of 0; before a ZONE or after its END it is the period's.
  if (reading.blockOpen) {
    reading.block.*inZone = value;
  } else {
    reading.period().*inPeriod = value;
  }
}

}  // namespace

void ReadSetup(ConfigReading& reading, const ConfigLine& line) {
  ReadCharge(reading, line, &ZoneTariff::Setup, &TariffPeriod::Setup);
}

void ReadMinimum(ConfigReading& reading, const ConfigLine& line) {
  ReadCharge(reading, line, &ZoneTariff::Minimum, &TariffPeriod::Minimum);
}

}  // namespace calltab
