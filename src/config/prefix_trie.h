#pragma once
// The prefixes of the NUM lines in a trie over their characters: the node of a prefix is
// found or made in as many steps as the prefix has characters, whatever the number of
// prefixes before it. The reader of CALLTAB.CFG grows it line by line, and its checks ask it
// which earlier prefixes a new one begins; the zone lookup is indexed from it.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace calltab {

class PrefixTrie {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  /// The node whose path from the root spells a text. Its children are in a list, the latest
  /// made first; entries are the positions in the prefix table, added in table order.
  struct Node {
    std::uint32_t firstChild = kNone;
    std::uint32_t nextSibling = kNone;
    std::uint32_t parent = kNone;
    std::int32_t entry = -1;        // the latest entry whose prefix ends here; -1 for none
    std::int32_t latestBelow = -1;  // the latest entry whose prefix ends here or below
    unsigned char byte = 0;         // on the edge from its parent
  };

  /// With room for `characters` nodes below the root, the root being the empty text.
  explicit PrefixTrie(std::size_t characters = 0) {
    nodes_.reserve(1 + characters);
    nodes_.emplace_back();
  }

  /// What Add found on the prefix's path before the entry was added.
  struct Added {
    std::uint32_t node;         // the prefix's
    std::int32_t earlier;       // the latest entry of the same prefix, or -1
    std::int32_t latestAbove;   // the latest entry of a shorter prefix on its path, or -1
  };
  /// Adds the prefix of table entry `entry` (not empty; later than every entry added before),
  /// making the nodes on its path that are missing.
  Added Add(std::string_view prefix, std::int32_t entry) {
    std::uint32_t node = 0;
    std::int32_t latestAbove = -1;
    nodes_[0].latestBelow = entry;
    for (char c : prefix) {
      latestAbove = std::max(latestAbove, nodes_[node].entry);
      node = ChildMade(node, static_cast<unsigned char>(c));
      nodes_[node].latestBelow = entry;
    }
    const Added added{node, nodes_[node].entry, latestAbove};
    nodes_[node].entry = entry;
    return added;
  }

  const Node& operator[](std::uint32_t node) const { return nodes_[node]; }
  std::size_t size() const { return nodes_.size(); }

 private:
  /// A new child is put first: the next prefix of a tariff written in order looks there first.
  std::uint32_t ChildMade(std::uint32_t parent, unsigned char byte) {
    for (std::uint32_t child = nodes_[parent].firstChild; child != kNone; child = nodes_[child].nextSibling) {
      if (nodes_[child].byte == byte) return child;
    }
    const auto made = static_cast<std::uint32_t>(nodes_.size());
    Node& node = nodes_.emplace_back();
    node.nextSibling = nodes_[parent].firstChild;
    node.parent = parent;
    node.byte = byte;
    nodes_[parent].firstChild = made;
    return made;
  }

  std::vector<Node> nodes_;  // nodes_[0] is the root; a node is made after its parent
};

}  // namespace calltab
