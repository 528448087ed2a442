/*
 * Turns a story into a script that sets window.taleStory, and rewrites the reader's page to load
 * that script ahead of the glue. The story travels either as separate files or as one zip archive,
 * in both cases as base64 inside a JavaScript object literal. For a single story, writeWebStory
 * filters the page's files, passes index.html through storyPage, adds the script from storyScript
 * and hands the whole set to one writeFiles call. Nothing is kept between calls.
 */
#include "tools/web_story_export.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/interruption.h"
#include "runtime/buffer_sizes.h"
#include "story/file_io.h"
#include "story/story_folder_files.h"
#include "tools/export_html.h"
#include "tools/web_page_files.h"

namespace tale::tools {

namespace {

// These tags are searched for as exact text, so a change to their spelling in the page's
// index.html must be made here too, or storyPage refuses the page.
constexpr std::string_view glueTag = "<script src=\"tale-glue.js\"></script>";
constexpr std::string_view titleTag = "<title>tale</title>";
constexpr std::string_view headEnd = "</head>";

// Packs three bytes into 24 bits and emits them as four 6-bit digits; a short last group is padded
// with '='. The two bytes 4D 61 make the group 4D6100, whose digits 19, 22 and 4 give "TWE=".
std::string base64(std::span<const uint8_t> bytes) {
  constexpr std::string_view digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= bytes[i + 2];
    out.push_back(digits[(group >> 18) & 63]);
    out.push_back(digits[(group >> 12) & 63]);
    out.push_back(i + 1 < bytes.size() ? digits[(group >> 6) & 63] : '=');
    out.push_back(i + 2 < bytes.size() ? digits[group & 63] : '=');
  }
  return out;
}

}  // namespace

std::string scriptString(std::string_view text) {
  std::string out = "\"";
  char previous = 0;
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (c == '\n') {
      // A raw line break would end the string literal with a syntax error.
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      constexpr std::string_view hex = "0123456789abcdef";
      out += "\\u00";
      out.push_back(hex[(c >> 4) & 15]);
      out.push_back(hex[c & 15]);
    } else if (c == '/' && previous == '<') {
      out += "\\/";
    } else {
      out.push_back(c);
    }
    previous = c;
  }
  return out + "\"";
}

std::vector<story::FileBytes> publishedStoryFiles(pc::StorySource& story) {
  std::vector<story::FileBytes> files;
  for (const std::string& name : story.names()) {
    if (!story::isReaderFileName(name)) continue;
    throwIfInterrupted();
    pc::OpenedFile opened = story.open(name, pc::FileAccess::read);
    // A file the reader could not open either is left out: the page takes the same fallback.
    if (!opened.file) continue;
    std::optional<std::vector<uint8_t>> bytes =
        pc::readUpTo(*opened.file, runtime::longestFileRead);
    opened.file->close();
    if (bytes) files.push_back({name, std::move(*bytes)});
  }
  return files;
}

std::string storyScript(const std::string& title, std::span<const story::FileBytes> files) {
  std::string script =
      "// The story this page reads.\nwindow.taleStory = {\n  name: " + scriptString(title) +
      ",\n  files: [\n";
  for (const story::FileBytes& file : files) {
    // The base64 needs no scriptString: its alphabet has no quote, backslash or '<'.
    script +=
        "    { name: " + scriptString(file.name) + ", base64: \"" + base64(file.bytes) + "\" },\n";
  }
  return script + "  ],\n};\n";
}

std::string storyArchiveScript(const std::string& title, const std::string& archive,
                               std::span<const uint8_t> bytes) {
  return "// The story this page reads, as a zip archive.\nwindow.taleStory = {\n  name: " +
         scriptString(title) + ",\n  archive: " + scriptString(archive) + ",\n  base64: \"" +
         base64(bytes) + "\",\n};\n";
}

Result<std::string> storyPage(std::string_view readerPage, const std::string& title,
                              std::string_view script, std::string_view head) {
  std::string text(readerPage);
  const size_t named = text.find(titleTag);
  const size_t glue = text.find(glueTag);
  // The head's end, when there is more for it: after the title, before the glue.
  const size_t headAt = head.empty() ? glue : text.find(headEnd);
  // A missing </head> gives npos, which is greater than glue, so it is refused here as well. With
  // an empty head, headAt equals glue, so </head> is not required and the insertion below adds
  // nothing.
  if (named == std::string::npos || glue == std::string::npos || headAt <= named || headAt > glue) {
    return Failure{std::string(noPlaceForAStory)};
  }
  // From the end, so that each place found stays where it was.
  text.insert(glue, "<script src=\"" + std::string(script) + "\"></script>\n");
  // The head goes in as markup, unescaped, so the caller must have escaped any text in it; the
  // title is escaped here.
  text.insert(headAt, head);
  const std::string heading = title.empty() ? "tale" : escapeHtml(title) + " \u2014 tale";
  text.replace(named, titleTag.size(), "<title>" + heading + "</title>");
  return text;
}

Result<void> writeWebStory(std::span<const story::FileView> page, const std::string& title,
                           std::span<const story::FileBytes> files,
                           const std::filesystem::path& folder) {
  std::vector<std::string> contents;
  // Room for every page file and the story's script, so that contents never reallocates and moves
  // strings already passed to writes.
  contents.reserve(page.size() + 1);
  std::vector<story::FileToWrite> writes;
  for (const story::FileView& file : page) {
    if (isEditorPageFile(file.name)) continue;
    if (isSitePageFile(file.name)) continue;
    std::string text(story::asText(file.bytes));
    if (file.name == "index.html") {
      Result<std::string> page = storyPage(text, title, storyScriptName);
      // Returning here comes before any write, so a refused page leaves the folder untouched.
      if (!page) return page.error();
      text = std::move(*page);
    }
    contents.push_back(std::move(text));
    writes.push_back({folder / file.name, contents.back()});
  }
  contents.push_back(storyScript(title, files));
  writes.push_back({folder / storyScriptName, contents.back()});
  return story::writeFiles(writes);
}

}  // namespace tale::tools
