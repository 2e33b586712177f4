#pragma once
// Warnings of a run: things the run goes on after, as it always did, but that a user would
// want to know (an ignored word, a zone that matches nothing). Each step that finds one adds
// it here; the driver prints them on standard error, each once.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace calltab {

class Warnings {
 public:
  /// Adds a warning unless the same text was added already. A file of many mistakes gives
  /// many warnings, so the texts seen are hashed.
  void Add(std::string text) {
    if (!seen_.insert(text).second) return;
    lines_.push_back(std::move(text));
  }
  bool empty() const { return lines_.empty(); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  std::unordered_set<std::string> seen_;
};

}  // namespace calltab
