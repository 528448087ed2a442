// The page's service worker, over http(s) only: it keeps the page and what it loads (the program,
// a published story) so that the page reads offline and installs as an app. The network comes
// first, so that a page published again is read as it now is; the kept copy serves offline.
"use strict";
const kept = "tale-page";
const pageFiles = ["./", "index.html", "tale.css", "tale-glue.js", "speech.js", "tale.js",
  "offline.js", "manifest.webmanifest", "tale-32.png", "tale-192.png", "tale-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(kept).then((cache) => cache.addAll(pageFiles)));
  self.skipWaiting();
});
// A page names what it loaded, and a site's index its stories: kept for reading offline.
self.addEventListener("message", (event) => {
  const urls = ((event.data && event.data.keep) || []).filter((url) =>
    new URL(url).origin === self.location.origin);
  event.waitUntil(caches.open(kept).then((cache) =>
    Promise.all(urls.map((url) => cache.add(url).catch(() => {})))));
});
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(
    fetch(event.request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(kept).then((cache) => cache.put(event.request, copy));
        }
        return response;
      })
      .catch(() => caches.match(event.request, { ignoreSearch: true }).then(
        (found) => found || Response.error())),
  );
});
