#include "log/prefix_index.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <tuple>

#include "log/line_classes.h"

namespace calltab {

bool PrefixAtZoneColumns(std::string_view dialLine, std::string_view prefix) {
  if (prefix.empty()) return false;  // found at column 1
  // The plain rule is FindText(dialLine, prefix) at 20 or 21. Only an occurrence at those
  // columns can qualify, and most prefixes have none, so they are tested first; only then is
  // the line before them searched for an earlier occurrence.
  for (int col : column::kZonePrefix) {
    const auto at = static_cast<std::size_t>(col - 1);
    if (dialLine.size() < at + prefix.size() || !SameText(dialLine.substr(at, prefix.size()), prefix)) continue;
    return FindText(dialLine.substr(0, at + prefix.size() - 1), prefix) == 0;
  }
  return false;
}

namespace {

/// A prefix of the table, spaces trimmed, with the index of its entry.
struct TablePrefix {
  std::string_view text;
  std::int32_t entry;
};

/// The non-empty prefixes of the table in byte order, each text once, with the last entry
/// that gives it: of two entries with the same prefix the later always wins.
std::vector<TablePrefix> SortedPrefixes(const std::vector<PrefixEntry>& prefixes) {
  std::vector<TablePrefix> sorted;
  sorted.reserve(prefixes.size());
  for (std::size_t i = 0; i < prefixes.size(); ++i) {
    const std::string_view text = TrimSpaces(FetchField(prefixes[i].Prefix));
    if (!text.empty()) sorted.push_back({text, static_cast<std::int32_t>(i)});  // an empty one never qualifies
  }
  // The latest entry first among those of the same text, so that it is the one kept.
  std::sort(sorted.begin(), sorted.end(), [](const TablePrefix& a, const TablePrefix& b) {
    return std::tie(a.text, b.entry) < std::tie(b.text, a.entry);
  });
  auto sameText = [](const TablePrefix& a, const TablePrefix& b) { return a.text == b.text; };
  sorted.erase(std::unique(sorted.begin(), sorted.end(), sameText), sorted.end());
  return sorted;
}

}  // namespace

PrefixIndex::PrefixIndex(const std::vector<PrefixEntry>& prefixes) : prefixes_(prefixes) {
  const std::vector<TablePrefix> sorted = SortedPrefixes(prefixes);
  // Level by level: a node stands for the sorted prefixes [begin, end), which share its first
  // `depth` characters; those that have no more come first, and the rest fall into one run
  // per next byte, a child each. The children of a node are therefore numbered in a row.
  struct Pending {
    std::size_t begin, end, depth;
  };
  std::deque<Pending> pending{{0, sorted.size(), 0}};
  nodes_.emplace_back();
  bytes_.push_back(0);
  for (std::uint32_t node = 0; !pending.empty(); ++node) {
    auto [begin, end, depth] = pending.front();
    pending.pop_front();
    if (begin < end && sorted[begin].text.size() == depth) nodes_[node].entry = sorted[begin++].entry;
    nodes_[node].firstChild = static_cast<std::uint32_t>(nodes_.size());
    while (begin < end) {
      const auto byte = static_cast<unsigned char>(sorted[begin].text[depth]);
      std::size_t next = begin + 1;
      while (next < end && static_cast<unsigned char>(sorted[next].text[depth]) == byte) ++next;
      nodes_.emplace_back();
      bytes_.push_back(byte);
      pending.push_back({begin, next, depth + 1});
      begin = next;
    }
    nodes_[node].childCount = static_cast<std::uint16_t>(nodes_.size() - nodes_[node].firstChild);
  }
}

std::uint32_t PrefixIndex::Child(std::uint32_t node, unsigned char byte) const {
  const auto first = bytes_.begin() + nodes_[node].firstChild;
  const auto last = first + nodes_[node].childCount;
  const auto child = std::lower_bound(first, last, byte);
  return child != last && *child == byte ? static_cast<std::uint32_t>(child - bytes_.begin()) : kNoNode;
}

const PrefixEntry* PrefixIndex::Find(std::string_view dialLine) const {
  // Every prefix that stands at a zone column lies on the path that the line's characters
  // from that column spell, at most 17 nodes long. Each one met there is confirmed by the
  // rule itself, since it may also occur earlier in the line; the latest entry confirmed wins.
  std::int32_t best = -1;
  for (int col : column::kZonePrefix) {
    const auto at = static_cast<std::size_t>(col - 1);
    std::uint32_t node = 0;
    for (std::size_t i = at; i < dialLine.size(); ++i) {
      node = Child(node, static_cast<unsigned char>(dialLine[i]));
      if (node == kNoNode) break;
      const std::int32_t entry = nodes_[node].entry;
      if (entry > best && PrefixAtZoneColumns(dialLine, dialLine.substr(at, i + 1 - at))) best = entry;
    }
  }
  return best < 0 ? nullptr : &prefixes_[static_cast<std::size_t>(best)];
}

}  // namespace calltab
