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
  std::uint32_t node = 0;
  std::int32_t latestAbove = -1;
  nodes_[0].latestBelow = entry;
  for (char c : prefix) {
    latestAbove = std::max(latestAbove, nodes_[node].entry);
    const std::uint32_t child = Child(node, static_cast<unsigned char>(c));
    node = child != kNone ? child : ChildMade(node, static_cast<unsigned char>(c));
    nodes_[node].latestBelow = entry;
  }
  const Added added{node, nodes_[node].entry, latestAbove};
  nodes_[node].entry = entry;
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
  if (used_ > nodes_.size()) {
    // The nodes are made ready a block at a time, not a row at a time.
    nodes_.resize(std::max<std::size_t>(used_, nodes_.size() + kBlock));
    bytes_.resize(nodes_.size(), 0);
  }
  return row;
}

std::uint32_t PrefixTrie::ChildMade(std::uint32_t parent, unsigned char byte) {
  const std::uint16_t count = nodes_[parent].childCount;
  if (count == kRoom[nodes_[parent].room]) {
    // Full: the row moves to one of the next size, and the old one is kept for another.
    const std::uint8_t old = nodes_[parent].room;
    const std::uint8_t room = static_cast<std::uint8_t>(old + 1);
    const std::uint32_t row = RowOf(room);
    const std::uint32_t from = nodes_[parent].firstChild;
    std::copy_n(nodes_.begin() + from, count, nodes_.begin() + row);
    std::copy_n(bytes_.begin() + from, count, bytes_.begin() + row);
    if (old != 0) {
      nodes_[from].firstChild = freeRows_[old];
      freeRows_[old] = from;
    }
    nodes_[parent].firstChild = row;
    nodes_[parent].room = room;
  }
  const std::uint32_t made = nodes_[parent].firstChild + count;
  nodes_[made] = Node{};
  bytes_[made] = byte;
  nodes_[parent].childCount = static_cast<std::uint16_t>(count + 1);
  return made;
}

}  // namespace calltab
