#pragma once
// The order of a listing's entries when the configuration asks for them sorted by name.
#include "listing/content_item.h"

#include <string>
#include <string_view>
#include <vector>

// Below 0 when a comes before b, character by character as config/text_characters.h reads names:
// Latin letters by their base letter, without case or diacritics ("Ärger" among the a's), other
// characters by their code point, and each run of digits
// compared as the number it writes ("game2" before "game10"). Names that compare equal so (as
// "Game" and "game", or "a01" and "a1") are put in order of their bytes, so only the same name is 0.
int compare_names(std::string_view a, std::string_view b);

// Sorts a listing of one or more folders, from index runs.front() on. runs holds where each
// folder's entries begin, in ascending order; each folder's run ends where the next begins, the
// last at the end. Within each run: "..", then ".", then folders, then files, each by name; entries
// of one place and name keep their order, and the runs keep theirs. The indexes follow the new
// order: a file's is the number of files before it in the listing, and so is a folder's.
void sort_listing(std::vector<ContentItem>& content, const std::vector<std::size_t>& runs);
