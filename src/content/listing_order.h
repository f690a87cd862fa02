#pragma once
// The order of a listing's entries when the configuration asks for them sorted by name.
#include "content/content_item.h"

#include <string>
#include <vector>

// Below 0 when a comes before b: case-insensitively (ASCII letters), with each run of digits
// compared as the number it writes ("game2" before "game10"). Names that compare equal so (as
// "Game" and "game", or "a01" and "a1") are put in order of their bytes, so only the same name is 0.
int compare_names(const std::string& a, const std::string& b);

// Sorts the entries from index first on: "..", then ".", then folders, then files, each by name.
// Entries of one place and name keep their order. The indexes follow the new order: a file's is
// the number of files before it among the sorted entries, and so is a folder's.
void sort_listing(std::vector<ContentItem>& content, std::size_t first);
