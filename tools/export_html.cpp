#include "tools/export_html.h"

#include <algorithm>
#include <string>

namespace tale::tools {

namespace {

// The audiobook's player: one screen shown at a time, its speech played, the next screen
// shown when it ends; a screen without words is held for the button's data-wordless-ms from
// the moment its picture is ready to show, so that a picture slow to load still gets its time.
// Space, Enter, a right arrow, Page Down or a tap on the screen turn the page (and start the
// reading if it stands); a left arrow or Page Up goes back; Escape stops.
constexpr const char* audiobookScript = R"(<script>
(() => {
  const pages = [...document.querySelectorAll("section")];
  const button = document.getElementById("play");
  const status = document.getElementById("now");
  const wordlessMs = Number(button.dataset.wordlessMs);
  // A turn counts the screens shown, so that a hold asked for one never turns another.
  let at = -1, playing = false, timer = 0, turn = 0;
  const audioOf = (i) => pages[i].querySelector("audio");
  function quiet() {
    clearTimeout(timer);
    ++turn;
    for (const a of document.querySelectorAll("audio")) { a.pause(); a.currentTime = 0; }
  }
  function show(i) {
    quiet();
    at = Math.max(0, Math.min(i, pages.length - 1));
    pages.forEach((p, n) => { p.hidden = playing && n !== at; });
    pages[at].scrollIntoView({ block: "start" });
    status.textContent = "Page " + (at + 1) + " of " + pages.length;
    if (!playing) return;
    const audio = audioOf(at);
    // A play cut short by the next page is no failure; one the browser refuses stops.
    if (audio) audio.play().catch((e) => { if (e.name !== "AbortError") stop(); });
    else hold();
  }
  function hold() {
    const mine = turn;
    // A picture that cannot be decoded is held all the same.
    pages[at].querySelector("img").decode().catch(() => {}).then(() => {
      if (playing && mine === turn) timer = setTimeout(next, wordlessMs);
    });
  }
  function next() {
    if (at + 1 < pages.length) show(at + 1);
    else stop();
  }
  function stop() {
    quiet();
    playing = false;
    pages.forEach((p) => { p.hidden = false; });
    button.setAttribute("aria-pressed", "false");
    button.textContent = "Read aloud";
  }
  function start(i) {
    playing = true;
    button.setAttribute("aria-pressed", "true");
    button.textContent = "Stop reading";
    show(i);
  }
  for (const a of document.querySelectorAll("audio")) {
    a.addEventListener("ended", () => { if (playing && audioOf(at) === a) next(); });
  }
  button.addEventListener("click", () => (playing ? stop() : start(Math.max(at, 0))));
  for (const [n, p] of pages.entries()) {
    p.querySelector("img").addEventListener("click", () => (playing ? next() : start(n)));
  }
  document.addEventListener("keydown", (e) => {
    if (e.target instanceof HTMLButtonElement && (e.key === " " || e.key === "Enter")) return;
    if ([" ", "Enter", "ArrowRight", "PageDown"].includes(e.key)) {
      playing ? next() : start(Math.max(at, 0));
    } else if (["ArrowLeft", "PageUp"].includes(e.key)) {
      if (playing) show(at - 1);
    } else if (e.key === "Escape") {
      if (playing) stop();
    } else {
      return;
    }
    e.preventDefault();
  });
})();
</script>
)";

}  // namespace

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
      "button { font: inherit; background: #222; color: #fff; border: 2px solid #aaa;"
      " padding: 0.4em 1em; }\n"
      "</style>\n"
      "</head>\n"
      "<body>\n"
      "<h1>" +
      name + "</h1>\n";
  if (!author.empty()) html += "<p class=\"author\">By " + escapeHtml(author) + "</p>\n";
  const bool spoken =
      std::ranges::any_of(pages, [](const ExportedPage& p) { return !p.audio.empty(); });
  if (spoken) {
    html += "<p><button id=\"play\" type=\"button\" aria-pressed=\"false\" data-wordless-ms=\"" +
            std::to_string(wordlessScreenMilliseconds) +
            "\">Read aloud</button> "
            "<span id=\"now\" aria-live=\"polite\"></span></p>\n";
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    const ExportedPage& page = pages[i];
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
        if (l > 0) html += '\n';
        html += escapeHtml(page.lines[l]);
      }
      html += "</pre>\n";
    }
    if (!page.audio.empty()) {
      html += "<audio src=\"";
      html += escapeHtml(page.audio);
      html += "\" preload=\"none\" controls></audio>\n";
    }
    html += "</section>\n";
  }
  if (spoken) html += audiobookScript;
  html += "</body>\n</html>\n";
  return html;
}

}  // namespace tale::tools
