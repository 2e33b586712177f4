#include "config/prefix_trie.h"

#include <algorithm>

namespace calltab {

namespace {

/// The nodes made ready at once past the last row (64 KiB).
constexpr std::size_t kBlock = 4096;

}  // namespace

PrefixTrie::PrefixTrie(std::size_t characters) {
  nodes_.reserve(1 + characters);
  bytes_.reserve(1 + characters);
  nodes_.emplace_back();
  bytes_.emplace_back(0);
  freeRows_.fill(kNone);
}

PrefixTrie::Added PrefixTrie::Add(std::string_view prefix, std::int32_t entry) {
  // Down the nodes that are there (none moves before one is made), then the rest of the path
  // made, whose new nodes hold no entry to be above this one.
  std::uint32_t node = 0;
  std::int32_t latestAbove = -1;
  std::size_t i = 0;
  nodes_[0].latestBelow = entry;
  for (; i < prefix.size(); ++i) {
    const Node& parent = nodes_[node];
    const Node* const child = ChildOf(parent, static_cast<unsigned char>(prefix[i]));
    if (child == nullptr) break;
    latestAbove = std::max(latestAbove, parent.entry);
    node = static_cast<std::uint32_t>(child - nodes_.data());
    nodes_[node].latestBelow = entry;
  }
  if (i < prefix.size()) {
    latestAbove = std::max(latestAbove, nodes_[node].entry);
    for (; i < prefix.size(); ++i) node = ChildMade(node, static_cast<unsigned char>(prefix[i]), entry);
  }
  Node& last = nodes_[node];
  const Added added{node, last.entry, latestAbove};
  last.entry = entry;
  ++added_;
  return added;
}

std::uint32_t PrefixTrie::RowOf(std::uint8_t room) {
  if (const std::uint32_t given = freeRows_[room]; given != kNone) {
    freeRows_[room] = nodes_[given].firstChild;
    return given;
  }
  const std::uint32_t row = used_;
  used_ += kRoom[room];
  if (used_ > nodes_.size()) Grow();
  return row;
}

void PrefixTrie::Grow() {
  // The nodes are made ready a block at a time, not a row at a time.
  nodes_.resize(std::max<std::size_t>(used_, nodes_.size() + kBlock));
  bytes_.resize(nodes_.size(), 0);
}

void PrefixTrie::RowMoved(std::uint32_t parent) {
  // The row moves to one of the next size, and the old one is kept for another.
  const std::uint8_t old = nodes_[parent].room;
  const std::uint32_t row = RowOf(static_cast<std::uint8_t>(old + 1));
  Node* const nodes = nodes_.data();
  unsigned char* const bytes = bytes_.data();
  Node& moved = nodes[parent];
  const std::uint32_t from = moved.firstChild;
  if (old != 0) {
    // A node of no children had no row to copy or give up.
    std::copy_n(nodes + from, moved.childCount, nodes + row);
    std::copy_n(bytes + from, moved.childCount, bytes + row);
    nodes[from].firstChild = freeRows_[old];
    freeRows_[old] = from;
  }
  moved.firstChild = row;
  moved.room = static_cast<std::uint8_t>(old + 1);
}

std::uint32_t PrefixTrie::ChildMade(std::uint32_t parent, unsigned char byte, std::int32_t entry) {
  if (nodes_[parent].childCount == kRoom[nodes_[parent].room]) RowMoved(parent);
  Node& grown = nodes_[parent];
  const std::uint32_t made = grown.firstChild + grown.childCount;
  ++grown.childCount;
  nodes_[made] = Node{.latestBelow = entry};
  bytes_[made] = byte;
  return made;
}

}  // namespace calltab
