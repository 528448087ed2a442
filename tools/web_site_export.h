// `tale export --web SHELF -o SITE`: a shelf of stories as a static web site. Its index shows
// every story's banner, title and author, a link to the story's page and a download of the
// story as a zip archive; each story's page reads it with the one copy of the program that
// the whole site shares, and shows its banner as the link's preview where a link is shared.
// The archive is kept once, in the story's script: the pages make the download from it.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "screen/screen_image.h"
#include "story/memory_folder.h"

namespace tale::tools {

struct SiteStory {
  std::string name;    // the story's folder or archive name, for its download
  std::string title;   // the credits' first line, else the name
  std::string author;  // the credits' second line; may be empty
  std::vector<story::FileBytes> files;
  screen::Image banner;  // the banner's picture area, as a picture on its own
};

// The file names of the stories' pages, scripts, archives and banners ("story-moss.html"):
// from each story's name in lower case, letters and digits kept and any other run one '-',
// the same name numbered from 2 when two stories come to it.
std::vector<std::string> siteStems(std::span<const SiteStory> stories);

// Whether a site writes files of that name: the page's, its index and the stories' own, or
// the archives that earlier sites held beside them.
bool webSiteWrites(const std::string& name);

// Writes the site: the page's files (from `page`) once, the index (under `heading`, the
// shelf's name) and each story's files, into `folder`, which must exist.
Result<std::vector<std::string>> writeWebSite(std::span<const story::FileView> page,
                                              const std::string& heading,
                                              std::span<const SiteStory> stories,
                                              const std::filesystem::path& folder);

}  // namespace tale::tools
