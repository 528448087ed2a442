// A shelf entry's banner, as the shelf shows it: the story opened anew for it.
#pragma once

#include "base/export.h"
#include "shelf/shelf_entries.h"
#include "story/picture_render.h"

namespace tale::shelf {

// The picture area of the entry's banner (story::bannerImage); a story that cannot be opened
// has an empty one. Exported to the window module.
TALE_EXPORT screen::Image shelfBanner(const ShelfEntry& entry, display::DisplayKind display,
                                      screen::CompositeMode composite = screen::CompositeMode::ntsc,
                                      bool aspect = false);

}  // namespace tale::shelf
