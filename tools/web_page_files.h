// The web page that scripts/web.sh builds (index.html, its script and style, and tale.js with
// the program inside), carried in the tale binary when it was built with TALE_WEB_PAGE, so that
// `tale export --web` can publish a story with it. Empty in a build without it.
#pragma once

#include <span>

#include "story/memory_folder.h"

namespace tale::tools {

std::span<const story::FileView> webPageFiles();

}  // namespace tale::tools
