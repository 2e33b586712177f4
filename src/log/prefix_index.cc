#include "log/prefix_index.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "log/line_classes.h"

namespace calltab {

namespace {

/// Whether `text` stands in `line` from offset `at` on. Byte by byte: a prefix is a few bytes.
bool StandsAt(std::string_view line, std::size_t at, std::string_view text) {
  if (line.size() < at + text.size()) return false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (line[at + k] != text[k]) return false;
  }
  return true;
}

}  // namespace

bool PrefixAtZoneColumns(std::string_view dialLine, std::string_view prefix) {
  if (prefix.empty()) return false;  // found at column 1
  // The first occurrence is at a zone column when the prefix stands there and nowhere before.
  for (int col : column::kZonePrefix) {
    const auto at = static_cast<std::size_t>(col - 1);
    if (StandsAt(dialLine, at, prefix)) return FindText(dialLine.substr(0, at + prefix.size() - 1), prefix) == 0;
  }
  return false;
}

namespace {

/// The trie while it grows: each node's children in a list, the latest made first.
class GrowingTrie {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  struct Node {
    std::uint32_t firstChild = kNone;
    std::uint32_t nextSibling = kNone;
    std::int32_t entry = -1;
    unsigned char byte = 0;
  };

  /// Room for `characters` nodes below the root: as many as the prefixes' characters, at most.
  explicit GrowingTrie(std::size_t characters) {
    nodes_.reserve(1 + characters);
    nodes_.emplace_back();
  }
  /// Makes `entry` the one whose prefix is `text`, in place of any earlier one.
  void Add(std::string_view text, std::int32_t entry) {
    std::uint32_t node = 0;
    for (char c : text) node = ChildMade(node, static_cast<unsigned char>(c));
    nodes_[node].entry = entry;
  }
  const std::vector<Node>& nodes() const { return nodes_; }

 private:
  /// A new child is put first: the next prefix of a tariff written in order looks there first.
  /// The children are put in byte order when the trie is numbered again.
  std::uint32_t ChildMade(std::uint32_t parent, unsigned char byte) {
    for (std::uint32_t child = nodes_[parent].firstChild; child != kNone; child = nodes_[child].nextSibling) {
      if (nodes_[child].byte == byte) return child;
    }
    const auto made = static_cast<std::uint32_t>(nodes_.size());
    Node node;
    node.nextSibling = nodes_[parent].firstChild;
    node.byte = byte;
    nodes_.push_back(node);
    nodes_[parent].firstChild = made;
    return made;
  }

  std::vector<Node> nodes_;  // nodes_[0] is the root
};

}  // namespace

PrefixIndex::PrefixIndex(const std::vector<PrefixEntry>& prefixes) : prefixes_(prefixes) {
  // An empty prefix never qualifies and is left out.
  std::size_t count = 0, characters = 0;
  for (const PrefixEntry& entry : prefixes) {
    const std::size_t size = TrimSpaces(FetchField(entry.Prefix)).size();
    count += size > 0 ? 1 : 0;
    characters += size;
  }
  if (count > kScannedUpTo) {
    BuildTrie(characters);
    return;
  }
  for (std::size_t i = prefixes.size(); i-- > 0;) {
    const std::string_view text = TrimSpaces(FetchField(prefixes[i].Prefix));
    if (!text.empty()) few_.emplace_back(text, static_cast<std::int32_t>(i));
  }
}

void PrefixIndex::BuildTrie(std::size_t characters) {
  // In table order, so that of two entries with the same prefix the later is kept, as it
  // always wins.
  GrowingTrie trie(characters);
  for (std::size_t i = 0; i < prefixes_.size(); ++i) {
    const std::string_view text = TrimSpaces(FetchField(prefixes_[i].Prefix));
    if (!text.empty()) trie.Add(text, static_cast<std::int32_t>(i));
  }
  // Numbered again breadth first, so that the children of each node stand in a row.
  const std::vector<GrowingTrie::Node>& grown = trie.nodes();
  std::vector<std::uint32_t> order{0};  // order[n]: the grown node that becomes node n
  order.reserve(grown.size());
  nodes_.resize(grown.size());
  bytes_.resize(grown.size());
  for (std::size_t n = 0; n < order.size(); ++n) {
    const GrowingTrie::Node& from = grown[order[n]];
    nodes_[n].entry = from.entry;
    bytes_[n] = from.byte;
    nodes_[n].firstChild = static_cast<std::uint32_t>(order.size());
    for (std::uint32_t child = from.firstChild; child != GrowingTrie::kNone; child = grown[child].nextSibling) {
      order.push_back(child);
    }
    std::sort(order.begin() + nodes_[n].firstChild, order.end(),
              [&grown](std::uint32_t a, std::uint32_t b) { return grown[a].byte < grown[b].byte; });
    nodes_[n].childCount = static_cast<std::uint16_t>(order.size() - nodes_[n].firstChild);
  }
}

std::uint32_t PrefixIndex::Child(std::uint32_t node, unsigned char byte) const {
  const auto first = bytes_.begin() + nodes_[node].firstChild;
  const auto last = first + nodes_[node].childCount;
  const auto child = std::lower_bound(first, last, byte);
  return child != last && *child == byte ? static_cast<std::uint32_t>(child - bytes_.begin()) : kNoNode;
}

const PrefixEntry* PrefixIndex::Find(std::string_view dialLine) const {
  const std::int32_t entry = few_.empty() ? LatestOnPaths(dialLine) : LatestOfFew(dialLine);
  return entry < 0 ? nullptr : &prefixes_[static_cast<std::size_t>(entry)];
}

std::int32_t PrefixIndex::LatestOfFew(std::string_view dialLine) const {
  for (const auto& [prefix, entry] : few_) {
    if (PrefixAtZoneColumns(dialLine, prefix)) return entry;
  }
  return -1;
}

std::int32_t PrefixIndex::LatestOnPaths(std::string_view dialLine) const {
  if (nodes_.empty()) return -1;  // a table without a prefix
  // Every prefix that stands at a zone column lies on the path that the line's characters
  // from that column spell, no longer than a prefix field. Such a prefix may still occur
  // earlier in the line, so they are confirmed by the rule itself, the latest entry first:
  // the first confirmed wins, and the earlier ones need no look.
  struct Candidate {  // left uninitialized: a call must not pay for clearing them all
    std::int32_t entry;
    std::uint32_t at;
    std::uint32_t length;
  };
  std::array<Candidate, column::kZonePrefix.size() * kLongestPrefix> candidates;
  std::size_t count = 0;
  for (int col : column::kZonePrefix) {
    const auto at = static_cast<std::size_t>(col - 1);
    std::uint32_t node = 0;
    for (std::size_t i = at; i < dialLine.size(); ++i) {
      node = Child(node, static_cast<unsigned char>(dialLine[i]));
      if (node == kNoNode) break;
      if (nodes_[node].entry >= 0) {
        candidates[count++] = {nodes_[node].entry, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(i + 1 - at)};
      }
    }
  }
  while (count > 0) {
    std::size_t latest = 0;
    for (std::size_t i = 1; i < count; ++i) {
      if (candidates[i].entry > candidates[latest].entry) latest = i;
    }
    if (PrefixAtZoneColumns(dialLine, dialLine.substr(candidates[latest].at, candidates[latest].length))) {
      return candidates[latest].entry;
    }
    candidates[latest] = candidates[--count];
  }
  return -1;
}

}  // namespace calltab
