#include "log/prefix_index.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "config/prefix_trie.h"

namespace calltab {

namespace {

/// Whether the text's bytes [at, at + length), which stand at start `at`, occur first at a
/// start: that one, when they occur nowhere before it, or an earlier one.
bool FirstAtAStart(std::string_view text, std::size_t at, std::size_t length, std::span<const std::size_t> starts) {
  const std::int64_t earlier = FindText(text.substr(0, at + length - 1), text.substr(at, length));
  return earlier == 0 || std::ranges::find(starts, static_cast<std::size_t>(earlier - 1)) != starts.end();
}

}  // namespace

PrefixIndex::PrefixIndex(const PrefixTable& prefixes, const PrefixTrie& grown,
                         std::span<const std::size_t> starts)
    : prefixes_(prefixes), trie_(grown), starts_(starts.begin(), starts.end()) {}

void PrefixIndex::AddPeriod(std::int32_t firstDay, const PrefixTable& prefixes, const PrefixTrie& grown) {
  later_.emplace_back(firstDay, PrefixIndex(prefixes, grown, starts_));
}

PrefixIndex::OnPath PrefixIndex::LatestOnPath(std::string_view text, std::size_t at, std::int32_t above,
                                              std::int32_t below) const {
  OnPath latest{above, 0};
  std::uint32_t node = 0;
  for (std::size_t i = at; i < text.size(); ++i) {
    node = trie_.Child(node, static_cast<unsigned char>(text[i]));
    if (node == PrefixTrie::kNone) break;
    const std::int32_t entry = trie_[node].entry;
    if (entry > latest.entry && entry < below) latest = {entry, i + 1 - at};
  }
  return latest;
}

const PrefixEntry* PrefixIndex::Find(std::string_view text) const {
  // Every prefix that stands at a start lies on the path that the text's bytes from that start
  // spell. Such a prefix may still occur earlier in the text, so it is confirmed by the rule
  // itself, the latest entry of the path first: when it is confirmed, no other entry of the
  // path can win, and only when it is not is the path walked again for the one before it.
  std::int32_t latest = -1;
  for (const std::size_t at : starts_) {
    for (OnPath next = LatestOnPath(text, at, latest, INT32_MAX); next.entry > latest;
         next = LatestOnPath(text, at, latest, next.entry)) {
      if (FirstAtAStart(text, at, next.length, starts_)) {
        latest = next.entry;
        break;
      }
    }
  }
  return latest < 0 ? nullptr : &prefixes_[static_cast<std::size_t>(latest)];
}

}  // namespace calltab
