#include "tools/web_site_export.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "screen/png.h"
#include "story/file_io.h"
#include "tools/export_html.h"
#include "tools/web_page_files.h"
#include "tools/web_story_export.h"
#include "tools/zip_writer.h"

namespace tale::tools {

namespace {

constexpr std::string_view indexName = "index.html";
// The script that writes the markup every story page shares into each of them.
constexpr std::string_view sharedMarkupName = "reader.js";
constexpr std::string_view storyPrefix = "story-";
// A story's own files: its page, the script that carries its zip archive (the page reads it,
// and makes the download of it), and its banner.
constexpr std::array<std::string_view, 3> storySuffixes = {".html", ".js", ".png"};
// A story's archive as a file of its own, as sites were once written: a later export takes
// it back.
constexpr std::string_view formerArchiveSuffix = ".zip";

constexpr std::string_view noscriptEnd = "</noscript>\n";
constexpr std::string_view programTag = "<script src=\"tale.js\"></script>";
constexpr std::string_view bodyEnd = "</body>";
constexpr std::string_view keysNoteTag = "<p id=\"keys-note\">";
// Among a story page's controls: back to the index, and the download, which the site's script
// shows once it has made it.
constexpr std::string_view siteLinks =
    "<nav id=\"site-links\" aria-label=\"The site\"><a href=\"index.html\">All stories</a> "
    "<a class=\"site-download\" hidden>Download</a></nav>\n";

bool isStemCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

std::string stemOf(const std::string& name) {
  std::string stem;
  for (char c : name) {
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) {
      stem.push_back(lower);
    } else if (!stem.empty() && stem.back() != '-') {
      stem.push_back('-');
    }
  }
  while (!stem.empty() && stem.back() == '-') stem.pop_back();
  return std::string(storyPrefix) + (stem.empty() ? "story" : stem);
}

std::string kilobytes(size_t bytes) {
  constexpr size_t kilobyte = 1024;
  return std::to_string((bytes + kilobyte - 1) / kilobyte) + " KB";
}

// What a reader of the index may open offline: every story's page and what it reads.
std::string keptFiles(std::span<const std::string> stems) {
  std::string names(sharedMarkupName);
  for (const std::string& stem : stems) {
    for (std::string_view suffix : storySuffixes) {
      names += " " + stem + std::string(suffix);
    }
  }
  return names;
}

// The index: every story a link to its page, with its banner, title and author, and its
// download; the site's script adds the keys.
std::string indexPage(const std::string& heading, std::span<const SiteStory> stories,
                      std::span<const std::string> stems, std::span<const size_t> archiveSizes) {
  const std::string shownHeading = heading.empty() ? "Stories" : escapeHtml(heading);
  std::string html =
      "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      shownHeading +
      " \u2014 tale</title>\n"
      "<link rel=\"icon\" href=\"tale-32.png\" type=\"image/png\">\n"
      "<link rel=\"apple-touch-icon\" href=\"tale-192.png\">\n"
      "<meta name=\"theme-color\" content=\"#1a1a1a\">\n"
      "<meta property=\"og:type\" content=\"website\">\n"
      "<meta property=\"og:title\" content=\"" +
      shownHeading + "\">\n";
  if (!stories.empty()) {
    html += "<meta property=\"og:image\" content=\"" + stems[0] + ".png\">\n";
  }
  html +=
      "<link rel=\"stylesheet\" href=\"tale.css\">\n</head>\n<body class=\"site\" data-keep=\"" +
      keptFiles(stems) + "\">\n<main>\n<h1>" + shownHeading + "</h1>\n<p id=\"site-help\">" +
      std::to_string(stories.size()) + (stories.size() == 1 ? " story" : " stories") +
      ", read in the browser as the early PC showed them. Tab or the arrows move between "
      "them, a letter jumps to a title, Enter or a tap opens one.</p>\n"
      "<ul id=\"site-list\">\n";
  for (size_t i = 0; i < stories.size(); ++i) {
    const SiteStory& story = stories[i];
    const std::string title = escapeHtml(story.title);
    html += "<li class=\"site-story\">\n<a class=\"site-open\" href=\"" + stems[i] +
            ".html\">\n<img src=\"" + stems[i] + ".png\" alt=\"\" width=\"" +
            std::to_string(story.banner.width) + "\" height=\"" +
            std::to_string(story.banner.height) + "\">\n<span class=\"title\">" + title +
            "</span>\n";
    if (!story.author.empty()) {
      html += "<span class=\"author\">" + escapeHtml(story.author) + "</span>\n";
    }
    // Shown by the site's script, which makes the archive from the story's script; without
    // it the link would lead to the story's page.
    html += "</a>\n<a class=\"site-download\" href=\"" + stems[i] + ".html\" data-story=\"" +
            stems[i] + ".js\" hidden>Download " + title + " (zip, " + kilobytes(archiveSizes[i]) +
            ")</a>\n</li>\n";
  }
  html +=
      "</ul>\n</main>\n<script src=\"site.js\"></script>\n<script src=\"offline.js\"></script>\n"
      "</body>\n</html>\n";
  return html;
}

// The reader's page as a site's story pages share it: each page keeps its head, the message
// for a browser without scripts and the scripts, and the one shared script writes the markup
// between them (with the site's links among the controls).
struct SharedReaderPage {
  std::string page;    // the page, the shared script in place of the markup
  std::string markup;  // what that script writes
};

Result<SharedReaderPage> shareReaderPage(std::string_view reader) {
  const size_t afterNoscript = reader.find(noscriptEnd);
  const size_t program = reader.find(programTag);
  const size_t end = reader.rfind(bodyEnd);
  if (afterNoscript == std::string_view::npos || program == std::string_view::npos ||
      end == std::string_view::npos || afterNoscript > program || program > end) {
    return Failure{std::string(noPlaceForAStory)};
  }
  const size_t from = afterNoscript + noscriptEnd.size();
  std::string markup(reader.substr(from, program - from));
  const size_t keysNote = markup.find(keysNoteTag);
  if (keysNote == std::string::npos) return Failure{std::string(noPlaceForAStory)};
  markup.insert(keysNote, siteLinks);
  std::string page(reader.substr(0, from));
  page += "<script src=\"" + std::string(sharedMarkupName) + "\"></script>\n";
  page += reader.substr(program, end - program);
  page += "<script src=\"site.js\"></script>\n";
  page += reader.substr(end);
  return SharedReaderPage{std::move(page), std::move(markup)};
}

std::string sharedMarkupScript(const std::string& markup) {
  return "// The markup every story page of this site shares, written where this script "
         "stands.\ndocument.currentScript.insertAdjacentHTML(\"beforebegin\", " +
         scriptString(markup) + ");\n";
}

// A story's page: the reader with the story, and its preview for shared links.
Result<std::string> storyPageOf(const std::string& sharedPage, const SiteStory& story,
                                const std::string& stem) {
  const std::string title = escapeHtml(story.title);
  std::string head =
      "<meta property=\"og:type\" content=\"website\">\n"
      "<meta property=\"og:title\" content=\"" +
      title + "\">\n";
  if (!story.author.empty()) {
    head += "<meta property=\"og:description\" content=\"" + escapeHtml(story.author) +
            "\">\n<meta name=\"description\" content=\"" + escapeHtml(story.author) + "\">\n";
  }
  head +=
      "<meta property=\"og:image\" content=\"" + stem +
      ".png\">\n<meta property=\"og:image:width\" content=\"" + std::to_string(story.banner.width) +
      "\">\n<meta property=\"og:image:height\" content=\"" + std::to_string(story.banner.height) +
      "\">\n<meta name=\"twitter:card\" content=\"summary_large_image\">\n";
  return storyPage(sharedPage, story.title, stem + ".js", head);
}

}  // namespace

std::vector<std::string> siteStems(std::span<const SiteStory> stories) {
  std::vector<std::string> stems;
  for (const SiteStory& story : stories) {
    const std::string stem = stemOf(story.name);
    std::string unique = stem;
    for (int n = 2; std::ranges::find(stems, unique) != stems.end(); ++n) {
      unique = stem + "-" + std::to_string(n);
    }
    stems.push_back(unique);
  }
  return stems;
}

bool webSiteWrites(const std::string& name) {
  if (name == indexName) return true;
  if (std::ranges::any_of(webPageFiles(), [&](const story::FileView& f) {
        return f.name == name && !isEditorPageFile(f.name);
      })) {
    return true;
  }
  if (name == sharedMarkupName) return true;
  if (!name.starts_with(storyPrefix)) return false;
  auto isStoryFile = [&](std::string_view suffix) {
    if (!name.ends_with(suffix) || name.size() <= storyPrefix.size() + suffix.size()) return false;
    const std::string_view stem(name.data() + storyPrefix.size(),
                                name.size() - storyPrefix.size() - suffix.size());
    return std::ranges::all_of(stem, isStemCharacter);
  };
  return std::ranges::any_of(storySuffixes, isStoryFile) || isStoryFile(formerArchiveSuffix);
}

Result<std::vector<std::string>> writeWebSite(std::span<const story::FileView> page,
                                              const std::string& heading,
                                              std::span<const SiteStory> stories,
                                              const std::filesystem::path& folder) {
  const auto reader = std::ranges::find(page, indexName, &story::FileView::name);
  if (reader == page.end()) return Failure{std::string(noPlaceForAStory)};
  Result<SharedReaderPage> shared = shareReaderPage(story::asText(reader->bytes));
  if (!shared) return shared.error();
  const std::vector<std::string> stems = siteStems(stories);
  std::vector<size_t> archiveSizes;
  std::vector<std::string> contents;  // what `writes` points into, in its order
  contents.reserve(stories.size() * storySuffixes.size() + 2);
  std::vector<story::FileToWrite> writes;
  std::vector<std::string> names;
  auto add = [&](const std::string& name, std::string bytes) {
    contents.push_back(std::move(bytes));
    writes.push_back({folder / name, contents.back()});
    names.push_back(name);
  };
  for (size_t i = 0; i < stories.size(); ++i) {
    const SiteStory& story = stories[i];
    Result<std::vector<uint8_t>> archive = zipArchive(story.name, story.files);
    if (!archive) return Failure{"cannot zip '" + story.name + "': " + archive.error().message};
    Result<std::vector<uint8_t>> banner =
        screen::encodePng(story.banner, story.title, screen::PngEffort::smallest);
    if (!banner) return Failure{"cannot draw the banner of '" + story.name + "'"};
    Result<std::string> storyHtml = storyPageOf(shared->page, story, stems[i]);
    if (!storyHtml) return storyHtml.error();
    add(stems[i] + ".html", std::move(*storyHtml));
    // The download is named after the story, as the shelf names it.
    add(stems[i] + ".js", storyArchiveScript(story.title, story.name + ".zip", *archive));
    add(stems[i] + ".png", std::string(story::asText(*banner)));
    archiveSizes.push_back(archive->size());
  }
  add(std::string(indexName), indexPage(heading, stories, stems, archiveSizes));
  add(std::string(sharedMarkupName), sharedMarkupScript(shared->markup));
  for (const story::FileView& file : page) {
    if (file.name == indexName || isEditorPageFile(file.name)) continue;
    writes.push_back({folder / file.name, story::asText(file.bytes)});
    names.emplace_back(file.name);
  }
  if (Result<void> written = story::writeFiles(writes); !written) return written.error();
  return names;
}

}  // namespace tale::tools
