#pragma once
// A growing list of text lines kept in one block of memory: the call table and the file lists,
// which may hold millions of lines, take one allocation now and then instead of one a line.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace calltab {

class TextList {
 public:
  TextList() = default;
  TextList(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) push_back(line);
  }

  /// Appends one line made of the pieces, in order.
  void Append(std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) bytes_.append(piece);
    ends_.push_back(bytes_.size());
  }
  void push_back(std::string_view line) { Append({line}); }

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](std::size_t i) const {
    std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
  }
  std::string_view at(std::size_t i) const {
    if (i >= size()) throw std::out_of_range("TextList::at");
    return (*this)[i];
  }
  std::string_view back() const { return (*this)[size() - 1]; }
  void clear() {
    bytes_.clear();
    ends_.clear();
  }

  bool operator==(const std::vector<std::string>& lines) const {
    if (lines.size() != size()) return false;
    for (std::size_t i = 0; i < size(); ++i) {
      if ((*this)[i] != lines[i]) return false;
    }
    return true;
  }

 private:
  std::string bytes_;
  std::vector<std::size_t> ends_;
};

}  // namespace calltab
