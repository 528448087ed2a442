// A published shelf's pages. On its index: the keys of the reader's shelf over its list of
// stories. The arrows move between the stories (Tab does too), a letter jumps to the next title
// that starts with it, and Enter or a tap opens one: each is a link. On the index and on each
// story's page: the story's download, a zip archive made in the page from the script that
// carries the story, so that it downloads from a file as it does over http.
"use strict";
(() => {
  const archiveOf = (story) => {
    const bytes = Uint8Array.from(atob(story.base64), (c) => c.charCodeAt(0));
    return { name: story.archive, bytes: bytes.length,
      url: URL.createObjectURL(new Blob([bytes], { type: "application/zip" })) };
  };
  const offer = (link, story) => {
    const archive = archiveOf(story);
    link.href = archive.url;
    link.download = archive.name;
    return archive;
  };
  // A story's script, loaded when its download is first asked for; the page's own story, if it
  // has one, stays the page's.
  const storyOf = (script) => new Promise((resolve, reject) => {
    const own = window.taleStory;
    const element = document.createElement("script");
    element.src = script;
    element.onload = () => {
      const story = window.taleStory;
      window.taleStory = own;
      element.remove();
      resolve(story);
    };
    element.onerror = () => {
      element.remove();
      reject(new Error("cannot load " + script));
    };
    document.head.append(element);
  });
  for (const link of document.querySelectorAll(".site-download")) {
    if (link.dataset.story) {
      link.addEventListener("click", (event) => {
        if (link.download) return;  // made already: the browser downloads it
        event.preventDefault();
        // A story that cannot be had here is offered on its page, which says why.
        storyOf(link.dataset.story).then((story) => {
          offer(link, story);
          link.click();
        }, () => { location.href = link.href; });
      });
      link.hidden = false;
    } else if (window.taleStory && window.taleStory.archive) {
      const kilobytes = Math.ceil(offer(link, window.taleStory).bytes / 1024);
      link.textContent = "Download (zip, " + kilobytes + " KB)";
      link.hidden = false;
    }
  }

  const list = document.getElementById("site-list");
  if (!list) return;
  const links = Array.from(list.querySelectorAll(".site-open"));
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
