// A zip archive given to the page, read as the binary reads one (the same story rules, the same
// bounds, the same messages), its bytes fetched from the page a piece at a time: the browser
// inflates the entries, so the page carries no decompressor of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/result.h"
#include "frontend/web/page.h"
#include "pc/story_source.h"

namespace tale::frontend::web {

// The story in the page's file `file` of `size` bytes; `shownName` stands for it in failures.
Result<std::shared_ptr<pc::StorySource>> readPageZip(Page& page, size_t file, uint64_t size,
                                                     const std::string& shownName);

}  // namespace tale::frontend::web
