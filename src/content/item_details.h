#pragma once
// The details of a listed file ("DETAILS"): what its folder's game list says of it (its year,
// genre, makers, players and the first lines of its description) and how often and when it was
// played, shown in the dialog.
#include "listing/content_item.h"

struct MenuHandle;  // model.h

#include <string>

struct ItemDetails {
    std::string title;    // the name the listing shows
    std::string message;  // the dialog's lines, each after the first starting with a blank
};
// The most lines of the description shown, each at most kDetailsLineMax characters.
inline constexpr int kDetailsDescriptionLines = 3;
inline constexpr std::size_t kDetailsLineMax = 36;

ItemDetails details_of(const ContentItem& item);
// "DETAILS": the details of the selected file of the named Menu in the dialog.
void show_details(const MenuHandle& named);
