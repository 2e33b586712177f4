#pragma once
// A trie over the characters of number prefixes while it grows: the node of a prefix is found
// or made in as many steps as the prefix has characters, whatever the number of prefixes
// before it. Every node holds a value; the checks of CALLTAB.CFG keep the prefixes that still
// decide a zone in one, and the prefix table of a run is indexed from one.

#include <cstdint>
#include <string_view>
#include <vector>

namespace calltab {

/// `kNoValue` is the value of a node that no prefix ends at.
template <typename Value, Value kNoValue>
class PrefixTrie {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  /// The node whose path from the root spells a text; its children in a list, the latest
  /// made first.
  struct Node {
    std::uint32_t firstChild = kNone;
    std::uint32_t nextSibling = kNone;
    Value value = kNoValue;
    unsigned char byte = 0;  // on the edge from its parent
  };

  /// With room for `characters` nodes below the root, the root being the empty text.
  explicit PrefixTrie(std::size_t characters = 0) {
    nodes_.reserve(1 + characters);
    nodes_.emplace_back();
  }

  /// The node of `text`, made with the nodes on its path that are missing.
  std::uint32_t NodeOf(std::string_view text) {
    std::uint32_t node = 0;
    for (char c : text) node = ChildMade(node, static_cast<unsigned char>(c));
    return node;
  }

  Node& operator[](std::uint32_t node) { return nodes_[node]; }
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
    node.byte = byte;
    nodes_[parent].firstChild = made;
    return made;
  }

  std::vector<Node> nodes_;  // nodes_[0] is the root
};

}  // namespace calltab
