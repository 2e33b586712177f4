#pragma once
// A first word that is no key but looks like one: a key misspelt, run together with its value
// or lengthened (TICK, NUMBER, ZONES, TIC=0.15). The reader ignores such a line as it ignores a
// comment, so the checks name the key it resembles. A comment is a line that begins with ";" or
// with an ordinary word, and short words (THE, AND, TO) lie a letter or two from the short keys,
// so how far a word may be from a key grows with the key's length.

#include <optional>
#include <string>
#include <string_view>

namespace calltab {

/// Whether `word`, all letters, is one letter away from `key`: one letter added, or two
/// neighbours swapped; for keys longer than three letters also one letter left out or
/// changed (short words such as THE or AND are too often the first word of a comment), unless
/// `addedOrSwappedOnly`: the tariff keys' neighbours are words of comments (AND, MOST, HOLE).
bool OneLetterAway(std::string_view word, std::string_view key, bool addedOrSwappedOnly = false);

/// Whether `word`, all letters and of four letters or more, is at most two letters away from
/// `key`, a key of five letters or more: letters added, left out or changed, or neighbours
/// swapped, two such steps in any mix.
bool TwoLettersAway(std::string_view word, std::string_view key);

/// Which key of the grammar a first word that is no key resembles, and how, as the warning
/// says it ("one letter away from TIC", "begins with NUM"): one letter away from a key, in the
/// order of the keys; else beginning with a key, the longest; else two letters away from one,
/// in the order of the keys. nullopt for a word like none of them.
std::optional<std::string> KeyResembled(std::string_view word);

}  // namespace calltab
