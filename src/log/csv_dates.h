#pragma once
// With -CSV, the dates of the rows of a file list. The rows of the files are made from the
// list's entries when the table is printed, so that the scan keeps each file once; a row's
// date and weekday come from the entry's date line, which the entry's text does not hold.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace calltab {

/// The date of the rows of a list's entries from `firstEntry` on, up to the next date.
struct CsvEntryDate {
  std::size_t firstEntry = 0;
  std::size_t dateLength = 0;  // of the date text that begins each entry's text, after a blank
  std::string isoDate;
  std::string weekday;
};

class CsvEntryDates {
 public:
  /// Notes the date of the list's entry `entry`, its last.
  void Note(std::size_t entry, std::size_t dateLength, std::string_view isoDate, std::string_view weekday);
  /// Moves the dates of a list that was spliced after this one's first `entries` entries:
  /// a stretch's dates are taken over whole, as its list is.
  void Splice(CsvEntryDates&& other, std::size_t entries);
  /// A date and its first entry counted in the whole list.
  struct Dated {
    std::size_t firstEntry;
    const CsvEntryDate* date;
  };
  /// Every date, in order.
  std::vector<Dated> All() const;

 private:
  struct Segment {
    std::size_t firstEntry = 0;
    std::vector<CsvEntryDate> dates;  // their first entries counted from the segment's
  };
  std::vector<Segment> segments_;
};

}  // namespace calltab
