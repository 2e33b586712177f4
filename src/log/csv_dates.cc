/*
 * Stores a date only where it changes within a segment, and joins spliced stretches by shifting
 * one offset per segment.
 */
#include "log/csv_dates.h"

namespace calltab {

void CsvEntryDates::Note(std::size_t entry, std::size_t dateLength, std::string_view isoDate,
                         std::string_view weekday) {
  if (segments_.empty()) segments_.emplace_back();
  Segment& last = segments_.back();
  if (!last.dates.empty()) {
    const CsvEntryDate& date = last.dates.back();
    if (date.dateLength == dateLength && date.isoDate == isoDate && date.weekday == weekday) return;
  }
  // Counted from the segment's start: entry 12 in a segment that begins at 10 is kept as 2.
  last.dates.push_back({entry - last.firstEntry, dateLength, std::string(isoDate), std::string(weekday)});
}

void CsvEntryDates::Splice(CsvEntryDates&& other, std::size_t entries) {
  for (Segment& segment : other.segments_) {
    // Its dates stay untouched, being relative to this.
    segment.firstEntry += entries;
    segments_.push_back(std::move(segment));
  }
  other.segments_.clear();
}

std::vector<CsvEntryDates::Dated> CsvEntryDates::All() const {
  std::size_t count = 0;
  for (const Segment& segment : segments_) count += segment.dates.size();
  std::vector<Dated> all;
  all.reserve(count);
  for (const Segment& segment : segments_) {
    // The pointer leads into this object's own vectors, so a later Note can leave it dangling.
    for (const CsvEntryDate& date : segment.dates) all.push_back({segment.firstEntry + date.firstEntry, &date});
  }
  return all;
}

}  // namespace calltab
