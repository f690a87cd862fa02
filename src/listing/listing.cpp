/*
 * Guards the selected index against the item list, and makes Listings to match a vector of Menus.
 */
#include "listing/listing.h"

const ContentItem* selected_item(const Listing& listing) {
    if (listing.selected_index < 0 || listing.selected_index >= static_cast<int>(listing.content.size()))
        return nullptr;
    return &listing.content[static_cast<std::size_t>(listing.selected_index)];
}

ContentItem* selected_item(Listing& listing) {
    return const_cast<ContentItem*>(selected_item(static_cast<const Listing&>(listing)));
}

Listing empty_listing(const Menu& menu) {
    Listing listing;
    listing.view_mode = menu.defaultbehavior;
    return listing;
}

void grow_listings(std::vector<Listing>& listings, const std::vector<Menu>& menus) {
    // Starts at the present length, so Listings already there keep their items and selection;
    // push_back may move them, though.
    for (std::size_t i = listings.size(); i < menus.size(); ++i) listings.push_back(empty_listing(menus[i]));
}
