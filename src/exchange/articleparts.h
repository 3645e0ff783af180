#pragma once

// A translation longer than a record cut into records' worth of it, where a reader can stop
// and go on: the import's parts of a long article, and the join that gives the article back.

#include <string>
#include <string_view>
#include <vector>

namespace StoredText {
// Cuts a translation longer than the field at the end of the last sense that fits, where a
// line break begins, when that keeps at least half of the field; else after the last whole
// word that fits. The line breaks and spaces before the cut go too, and so does a sense,
// item or homonym marker (3), 2., б), II) that would be left bare at the end. A cut ends
// cleanly: never on a header without its senses (2. v., 1. n.), a Russian function word
// (не, в, на) or, in a Russian text, an English example without its translation; the cut is
// made before them. Only where nothing that fits ends cleanly is it made after the last whole
// word; where the bytes that fit hold no space or line break, at the field's end, but never
// between the 13 and 10 of a line break. Returns whether it cut.
bool fitTranslation(std::string &bytes);

// A translation as records' worth of it, in order, each at most the field's size. Each part
// ends where the last sense or item that begins within its room begins, however early, so a
// cut falls inside a sense only where that sense alone is longer than a record; there it is
// cut as fitTranslation cuts, at any line break that ends cleanly. A part never holds headers
// alone (I, 1. v. (struck, struck)) nor ends on one: it goes on into the senses after them. A
// part that begins inside a homonym or a part of speech begins with its running head on a
// line of its own (Articles::runningHead: "II n."), within the part's room, unless a sense
// fits the part whole only without it. The line breaks
// and spaces between two parts are left out. A translation that fits is one part.
std::vector<std::string> parts(std::string_view bytes);

// The translation that `pieces`, an article's parts in order, were cut from, as near as they
// tell it: their running heads left out, each two joined by a line break or a space, whichever parts() cuts between
// them again, `preferred` gives first for each (a line break or a space before the piece), and that where neither does.
// Its parts() are then the pieces again wherever the join decides.
std::string joined(const std::vector<std::string_view> &pieces, std::string_view (*preferred)(std::string_view piece));
} // namespace StoredText
