#pragma once
// The prefixes of the NUM lines in a trie over their characters: the node of a prefix is
// found or made in as many steps as the prefix has characters, whatever the number of
// prefixes before it. The reader of CALLTAB.CFG grows it line by line, and its checks ask it
// which earlier prefixes a new one begins; the zone lookup walks the same trie.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/large_pages.h"

namespace calltab {

class PrefixTrie {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  /// The node whose path from the root spells a text. Its children stand side by side in a
  /// row of nodes, [firstChild, firstChild + childCount), in the order they were made, and
  /// the bytes on their edges side by side in a row of bytes at the same places; entries are
  /// the positions in the prefix table, added in table order.
  struct Node {
    std::uint32_t firstChild = 0;
    std::uint16_t childCount = 0;
    std::uint8_t room = 0;          // the size class of its row (kRoom), 0 for none
    std::int32_t entry = -1;        // the latest entry whose prefix ends here; -1 for none
    std::int32_t latestBelow = -1;  // the latest entry whose prefix ends here or below
  };

  /// With room for about `characters` nodes below the root, the root being the empty text.
  explicit PrefixTrie(std::size_t characters = 0);

  /// What Add found on the prefix's path before the entry was added.
  struct Added {
    std::uint32_t node;         // the prefix's
    std::int32_t earlier;       // the latest entry of the same prefix, or -1
    std::int32_t latestAbove;   // the latest entry of a shorter prefix on its path, or -1
  };
  /// Adds the prefix of table entry `entry` (not empty; later than every entry added before),
  /// making the nodes on its path that are missing. Nodes made move with their rows: a node
  /// number holds only until the next Add.
  Added Add(std::string_view prefix, std::int32_t entry);

  /// The child of `node` on the edge of `byte`, by the reader's search of a row (Add); kNone
  /// when there is none.
  std::uint32_t Child(std::uint32_t node, unsigned char byte) const {
    const unsigned char* const row = bytes_.data() + nodes_[node].firstChild;
    const unsigned char* const end = row + nodes_[node].childCount;
    const unsigned char* const at = std::find(row, end, byte);
    return at != end ? static_cast<std::uint32_t>(at - bytes_.data()) : kNone;
  }

  /// The latest entry above `above` whose prefix begins `text`, with the prefix's length;
  /// `above` itself, of length 0, when there is none.
  struct OnPath {
    std::int32_t entry;
    std::size_t length;
  };
  OnPath LatestOnPath(std::string_view text, std::int32_t above) const { return Walk<false>(text, above, 0); }
  /// The same, of the entries below `below` too.
  OnPath LatestOnPath(std::string_view text, std::int32_t above, std::int32_t below) const {
    return Walk<true>(text, above, below);
  }

  const Node& operator[](std::uint32_t node) const { return nodes_[node]; }
  /// The prefixes added, each counted as often as it was.
  std::size_t added() const { return added_; }

 private:
  /// The sizes of the rows: a full row moves to one of the next size. Rows of 11 hold the ten
  /// digits and one more character, as a node of a phone tariff has at most.
  static constexpr std::array<std::uint16_t, 14> kRoom = {0, 1, 2, 4, 7, 11, 16, 24, 36, 54, 81, 122, 183, 256};
  /// LatestOnPath, of the entries below `below` when `kBelow`: the usual walk, the first at a
  /// start, tests no bound at each step (2.7 M instructions of a one-processor -X1 on the 100
  /// MiB benchmark log). The row is searched with the end of the path met inside the search:
  /// a walk by a child looked up first and tested for none after cost a call's lookup 7 M
  /// instructions (70.3 against 63.0 M). The row is walked by a node number as wide as a pointer, from which the child's
  /// node follows at once: 3.6 M fewer than a walk by pointers into the row (5.5 M with 100,000
  /// NUM lines), 1.7 M fewer than by a 32-bit number.
  template <bool kBelow>
  OnPath Walk(std::string_view text, std::int32_t above, std::int32_t below) const {
    const Node* const nodes = nodes_.data();
    const unsigned char* const bytes = bytes_.data();
    const auto* const first = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = first + text.size();
    OnPath latest{above, 0};
    const Node* node = nodes;
    for (const unsigned char* at = first; at != end; ++at) {
      std::size_t child = node->firstChild;
      const std::size_t last = child + node->childCount;
      for (;; ++child) {
        if (child == last) return latest;
        if (bytes[child] == *at) break;
      }
      node = nodes + child;
      if (node->entry > latest.entry && (!kBelow || node->entry < below)) {
        latest = {node->entry, static_cast<std::size_t>(at - first) + 1};
      }
    }
    return latest;
  }
  /// A new child of `parent`, which has children, on the edge of `byte`, under which `entry`
  /// is the latest.
  std::uint32_t ChildMade(std::uint32_t parent, unsigned char byte, std::int32_t entry);
  /// The first child of `parent`, which has none, in a row of one.
  std::uint32_t FirstChildMade(std::uint32_t parent, unsigned char byte, std::int32_t entry);
  /// The full row of `parent`'s children (one at least), moved to one of the next size.
  void RowMoved(std::uint32_t parent);
  /// A row of the size class, from the rows given up or past the last.
  std::uint32_t RowOf(std::uint8_t room);
  /// Room for the nodes up to used_.
  void Grow();

  /// nodes_[0] is the root; those from used_ on are no row's yet.
  std::vector<Node, host::LargeTableAllocator<Node>> nodes_;
  std::uint32_t used_ = 1;
  std::size_t added_ = 0;
  std::vector<unsigned char> bytes_;  // bytes_[n]: the byte on the edge into node n
  /// The first row given up of each size class; a row given up keeps the next in its first
  /// node's firstChild (kNone for the last).
  std::array<std::uint32_t, kRoom.size()> freeRows_;
};

}  // namespace calltab
