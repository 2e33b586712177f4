#include "log/prefix_index.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "config/prefix_trie.h"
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

std::size_t PrefixIndex::CountPrefixes(std::size_t& characters) const {
  std::size_t count = 0;
  characters = 0;
  for (const PrefixEntry& entry : prefixes_) {
    const std::size_t size = TrimSpaces(FetchField(entry.Prefix)).size();
    count += size > 0 ? 1 : 0;
    characters += size;
  }
  return count;
}

PrefixIndex::PrefixIndex(const std::vector<PrefixEntry>& prefixes) : PrefixIndex(prefixes, PrefixTrie()) {}

PrefixIndex::PrefixIndex(const std::vector<PrefixEntry>& prefixes, const PrefixTrie& grown) : prefixes_(prefixes) {
  // The trie grown for the table has counted its prefixes already.
  std::size_t characters = 0;
  if ((grown.added() > 0 ? grown.added() : CountPrefixes(characters)) <= kScannedUpTo) {
    ListFew();
    return;
  }
  if (grown.added() > 0) {
    grown_ = &grown;
    return;
  }
  // In table order, so that of two entries with the same prefix the later is kept, as it
  // always wins. An empty prefix never qualifies and is left out.
  own_ = PrefixTrie(characters);
  for (std::size_t i = 0; i < prefixes_.size(); ++i) {
    const std::string_view text = TrimSpaces(FetchField(prefixes_[i].Prefix));
    if (!text.empty()) own_.Add(text, static_cast<std::int32_t>(i));
  }
}

void PrefixIndex::ListFew() {
  for (std::size_t i = prefixes_.size(); i-- > 0;) {
    const std::string_view text = TrimSpaces(FetchField(prefixes_[i].Prefix));
    if (!text.empty()) few_.emplace_back(text, static_cast<std::int32_t>(i));
  }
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
  const PrefixTrie& trie = Trie();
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
      node = trie.Child(node, static_cast<unsigned char>(dialLine[i]));
      if (node == PrefixTrie::kNone) break;
      if (trie[node].entry >= 0) {
        candidates[count++] = {trie[node].entry, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(i + 1 - at)};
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
