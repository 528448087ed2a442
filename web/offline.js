// Over http(s) the page is a web app that reads offline: it names its manifest, registers its
// service worker, and tells the worker what it loaded (and what a site's index names in its
// body's data-keep) so that the worker keeps all of it from the first visit on. From a file the
// page is the page alone.
"use strict";
(() => {
  if (!(location.protocol === "http:" || location.protocol === "https:")) return;
  const manifest = document.createElement("link");
  manifest.rel = "manifest";
  manifest.href = "manifest.webmanifest";
  document.head.append(manifest);
  if (!("serviceWorker" in navigator)) return;
  navigator.serviceWorker.register("sw.js").catch(() => {});
  const keep = () => {
    const named = (document.body.dataset.keep || "").split(" ").filter(Boolean);
    const urls = [location.href, ...performance.getEntriesByType("resource").map((e) => e.name),
      ...named.map((name) => new URL(name, location.href).href)];
    navigator.serviceWorker.ready.then((registration) =>
      registration.active.postMessage({ keep: urls }));
  };
  if (document.readyState === "complete") keep();
  else window.addEventListener("load", keep);
})();
