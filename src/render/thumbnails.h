#pragma once
// A listed file's own picture, decoded, brought to the Behavior's icon size and converted once,
// when a tile the item reaches is first drawn. The decoding of one drawing pass keeps within a
// small share of a frame, so that paging through thousands of pictures never holds a frame up:
// an item whose picture has not arrived shows the default icon until it comes. The pictures held
// have a budget; those of items far from the window go first and are decoded again when shown.
#include "listing/content_item.h"
#include "render/menu_cache.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <string>

// What one drawing pass may spend decoding pictures, on the device's clock (at least one picture
// is decoded when a pass asks for any).
inline constexpr Uint32 kThumbnailPassMs = 4;
// The most bytes of decoded pictures a Menu holds: 512 pictures of 64x64.
inline constexpr std::size_t kThumbnailBudget = 8u << 20;

// Whether item i names a picture of its own that it does not hold yet.
bool thumbnail_pending(const ContentItem& item, int i, const HeldThumbnails& held);
// Where the item's own picture lies (the empty text for an item without one).
std::string thumbnail_path(const ContentItem& item);
// Whether this pass may still decode: within kThumbnailPassMs of decoding since the pass began,
// as the decoding time counts it.
bool thumbnail_time_left(ThumbnailDecoding& decoding);
// Decodes item i's own picture at the icon size and makes it the item's thumbnail. A picture that
// does not decode writes what loading it writes and "*** ERROR LOADING ICON: %s\n", and the item
// takes the default icon (default_icon).
// The time it takes counts in the cache's decoding time. A picture the cache's kept thumbnails hold
// for the same file, unchanged, at the icon size is copied from there instead, without a line;
// one decoded is kept there.
void fetch_thumbnail(ContentItem& item, int i, int icon_size, MenuCache& cache);
// The most bytes of pictures kept from earlier listings: about 64 pictures of 64x64, or 650 of 20x20.
inline constexpr std::size_t kKeptThumbnailBudget = 1u << 20;
// The default icon at the icon size, made once per rendering; its failure to load is written the
// first time ("*** ERROR: %s failed to load\n"), and nothing comes back then.
SharedSurface default_icon(HeldThumbnails& held, int icon_size, PictureCache* pictures);
// The default icon as it is, for the selection of an item without a picture: asked for once per
// rendering, so a default icon that does not load is not tried (nor reported) in every pass.
SharedSurface unscaled_default_icon(HeldThumbnails& held, PictureCache* pictures);
// The same picture, made without a line, to stand in for pictures that have not arrived.
SDL_Surface* stand_in_icon(HeldThumbnails& held, int icon_size, PictureCache* pictures);
// Lets go of the held pictures farthest from the items first to last once they pass the budget
// (those items are pending again).
void drop_far_thumbnails(std::vector<ContentItem>& content, HeldThumbnails& held, long long first, long long last);
// Counts the items that hold a picture of their own, as a rendering before left them.
void count_held_thumbnails(const std::vector<ContentItem>& content, HeldThumbnails& held);
