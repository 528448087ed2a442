// A published shelf's index: the keys of the reader's shelf over its list of stories. The
// arrows move between the stories (Tab does too), a letter jumps to the next title that starts
// with it, and Enter or a tap opens one: each is a link.
"use strict";
(() => {
  const links = Array.from(document.querySelectorAll("#site-list .site-open"));
  const titleOf = (link) => link.querySelector(".title").textContent.trim().toLowerCase();
  // The stories in the list's first row, as the grid lays them out.
  const columns = () => {
    const top = links.length ? links[0].offsetTop : 0;
    return Math.max(1, links.filter((link) => link.offsetTop === top).length);
  };
  const moves = {
    ArrowLeft: () => -1,
    ArrowRight: () => 1,
    ArrowUp: () => -columns(),
    ArrowDown: () => columns(),
    Home: (at) => -at,
    End: (at) => links.length - 1 - at,
  };
  document.addEventListener("keydown", (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    const at = Math.max(0, links.indexOf(document.activeElement));
    if (moves[event.key]) {
      const to = Math.min(links.length - 1, Math.max(0, at + moves[event.key](at)));
      if (links[to]) links[to].focus();
      event.preventDefault();
    } else if (event.key.length === 1 && /\S/.test(event.key)) {
      const letter = event.key.toLowerCase();
      for (let step = 1; step <= links.length; ++step) {
        const link = links[(at + step) % links.length];
        if (titleOf(link).startsWith(letter)) {
          link.focus();
          break;
        }
      }
    }
  });
  if (links.length) links[0].focus();
})();
