// The web page that scripts/web.sh builds (index.html, its script and style, and tale.js with
// the program inside), carried in the tale binary when it was built with TALE_WEB_PAGE, so that
// `tale export --web` can publish a story with it. Empty in a build without it.
#pragma once

#include <span>
#include <string_view>

#include "story/memory_folder.h"

namespace tale::tools {

std::span<const story::FileView> webPageFiles();

// Whether a file of the page is the picture editor's own (editor.html, its script and style,
// and its program tale-editor.js): `tale edit` serves those, and a published story leaves them
// out.
inline bool isEditorPageFile(std::string_view name) {
  return name.starts_with("editor.") || name == "tale-editor.js";
}

// Whether a file of the page is a published site's own (its index's script): a published
// story leaves it out.
inline bool isSitePageFile(std::string_view name) {
  return name == "site.js";
}

}  // namespace tale::tools
