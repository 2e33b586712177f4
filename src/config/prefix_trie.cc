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
  // Down the nodes that are there by pointer (none moves before one is made), then the rest of
  // the path made, whose new nodes hold no entry to be above this one.
  Node* const nodes = nodes_.data();
  const unsigned char* const bytes = bytes_.data();
  Node* node = nodes;
  std::int32_t latestAbove = -1;
  std::size_t i = 0;
  node->latestBelow = entry;
  for (; i < prefix.size(); ++i) {
    // The row's bytes stand at the places of its nodes: the byte found is the child's place.
    const unsigned char* const row = bytes + node->firstChild;
    const unsigned char* const end = row + node->childCount;
    const unsigned char* const at = std::find(row, end, static_cast<unsigned char>(prefix[i]));
    if (at == end) break;
    latestAbove = std::max(latestAbove, node->entry);
    node = nodes + (at - bytes);
    node->latestBelow = entry;
  }
  auto number = static_cast<std::uint32_t>(node - nodes);
  if (i < prefix.size()) {
    latestAbove = std::max(latestAbove, node->entry);
    if (node->childCount != 0) number = ChildMade(number, static_cast<unsigned char>(prefix[i++]), entry);
    // A node of no children, and each node made, takes its first child in a row of one.
    for (; i < prefix.size(); ++i) number = FirstChildMade(number, static_cast<unsigned char>(prefix[i]), entry);
  }
  Node& last = nodes_[number];
  const Added added{number, last.entry, latestAbove};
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
  // The full row moves to one of the next size, and the old one is kept for another.
  const std::uint8_t old = nodes_[parent].room;
  const std::uint32_t row = RowOf(static_cast<std::uint8_t>(old + 1));
  Node* const nodes = nodes_.data();
  unsigned char* const bytes = bytes_.data();
  Node& moved = nodes[parent];
  const std::uint32_t from = moved.firstChild;
  std::copy_n(nodes + from, moved.childCount, nodes + row);
  std::copy_n(bytes + from, moved.childCount, bytes + row);
  nodes[from].firstChild = freeRows_[old];
  freeRows_[old] = from;
  moved.firstChild = row;
  moved.room = static_cast<std::uint8_t>(old + 1);
}

std::uint32_t PrefixTrie::FirstChildMade(std::uint32_t parent, unsigned char byte, std::int32_t entry) {
  // A node of no children has no row to copy or give up: it takes a row of one.
  const std::uint32_t made = RowOf(1);
  Node& grown = nodes_[parent];
  grown.firstChild = made;
  grown.childCount = 1;
  grown.room = 1;
  nodes_[made] = Node{.latestBelow = entry};
  bytes_[made] = byte;
  return made;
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
