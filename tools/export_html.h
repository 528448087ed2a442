// The index page of an exported story: the screens in order, each image with the text it
// shows beside it, so that the story reads in any browser and to a screen reader.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tale::tools {

struct ExportedPage {
  std::string image;  // the PNG's file name, beside index.html
  std::string audio;  // the file of its speech beside it; empty when it says nothing or none
  int width = 0;      // of the image, in pixels
  int height = 0;
  std::vector<std::string> lines;  // the screen's text rows, UTF-8, blank rows around cut
};

// How long the audiobook holds a screen without words, from the moment its picture is ready
// to show: no speech ends such a screen, and a listener needs a moment to see the picture.
inline constexpr int wordlessScreenMilliseconds = 2000;

// `text` with &, <, >, " and ' as entities.
std::string escapeHtml(std::string_view text);

// The whole page; `title` (UTF-8) heads it and names it, `author` (UTF-8, may be empty) stands
// under it. When a page has its speech, the page reads the story aloud: a button plays each
// screen's speech with its image and turns to the next when it ends (a screen without words
// stays a moment); a key or a tap turns the page.
std::string exportIndexHtml(std::string_view title, std::string_view author,
                            const std::vector<ExportedPage>& pages);

}  // namespace tale::tools
