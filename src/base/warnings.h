#pragma once
// Warnings of a run: things the run goes on after, as it always did, but that a user would
// want to know (an ignored word, a zone that matches nothing). Each step that finds one adds
// it here; the driver prints them on standard error, each once.

#include <string>
#include <string_view>
#include <vector>

namespace calltab {

class Warnings {
 public:
  /// Adds a warning unless the same text was added already.
  void Add(std::string text) {
    for (const std::string& seen : lines_) {
      if (seen == text) return;
    }
    lines_.push_back(std::move(text));
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace calltab
