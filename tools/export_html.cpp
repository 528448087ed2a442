/*
 * Builds an HTML page in memory as one string and touches no file. exportIndexHtml appends the
 * fixed head, the heading, one section per page in vector order, and then the closing tags. The
 * caller's text goes through escapeHtml before it is appended, in element content and quoted
 * attributes alike, so a title such as A<B cannot open a tag.
 */
#include "tools/export_html.h"

namespace tale::tools {

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Going byte by byte suits UTF-8: the bytes of a multibyte character are all 0x80 or above, so
  // they match no case and are copied unchanged.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string exportIndexHtml(std::string_view title, std::string_view author,
                            const std::vector<ExportedPage>& pages) {
  // Escaped once here for the title element, the heading and the images' alternative text; a
  // second pass would escape the entities' own ampersands.
  const std::string name = escapeHtml(title);
  std::string html =
      "<!DOCTYPE html>\n"
      // The story's language is not known; the page's own words are English.
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>" +
      name +
      "</title>\n"
      "<style>\n"
      "body { background: #111; color: #ddd; font-family: sans-serif; margin: 2em; }\n"
      "section { display: flex; flex-wrap: wrap; gap: 2em; align-items: flex-start;"
      " margin-bottom: 3em; }\n"
      "img { max-width: 100%; height: auto; image-rendering: pixelated; }\n"
      "pre { font-size: 1.1em; line-height: 1.4; white-space: pre-wrap; }\n"
      "</style>\n"
      "</head>\n"
      "<body>\n"
      "<h1>" +
      name + "</h1>\n";
  if (!author.empty()) html += "<p class=\"author\">By " + escapeHtml(author) + "</p>\n";
  for (size_t i = 0; i < pages.size(); ++i) {
    const ExportedPage& page = pages[i];
    // Counts from 1, so pages[0] gets the id page-1 and the label Page 1.
    const std::string number = std::to_string(i + 1);
    html += "<section id=\"page-";
    html += number + "\" aria-label=\"Page ";
    html += number + "\">\n";
    // The screen's text stands beside the image, so its alternative text only says what the
    // image is and leaves the words to the text.
    html += "<img src=\"";
    html += escapeHtml(page.image);
    html += "\" width=\"";
    html += std::to_string(page.width);
    html += "\" height=\"";
    html += std::to_string(page.height);
    html += "\" alt=\"Screen ";
    html += number;
    html += " of ";
    html += name;
    html += page.lines.empty() ? "" : "; its text follows";
    html += "\">\n";
    if (!page.lines.empty()) {
      html += "<pre>";
      for (size_t l = 0; l < page.lines.size(); ++l) {
        // The break goes between rows: three rows get two breaks, and none trails the last.
        if (l > 0) html += '\n';
        html += escapeHtml(page.lines[l]);
      }
      html += "</pre>\n";
    }
    html += "</section>\n";
  }
  html += "</body>\n</html>\n";
  return html;
}

}  // namespace tale::tools
