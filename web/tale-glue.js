// The page's glue: it hands the program the reader's keys, buttons and story folders, and
// shows what the program gives it. Everything a story does happens in the program (tale.js);
// the program sleeps in waitForEvent until something here wakes it.
"use strict";
(() => {
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d");
  const stage = document.getElementById("stage");
  const textRegion = document.getElementById("text");
  const messageLine = document.getElementById("message");
  const machineChoice = document.getElementById("machine");
  const compositeButton = document.getElementById("composite");
  const borderButton = document.getElementById("border");
  const params = new URLSearchParams(location.search);

  // The browser's own keys that a reader needs stay the browser's; the note below the screen
  // names them. Every other key goes to the story.
  const browserKeys = [
    { code: "F5", name: "F5" },
    { code: "F11", name: "F11" },
    { code: "F12", name: "F12" },
    { code: "KeyR", ctrl: true, name: "Ctrl+R" },
    { code: "Tab", ctrl: true, name: "Ctrl+Tab" },
    { code: "PageUp", ctrl: true, name: "Ctrl+PgUp" },
    { code: "PageDown", ctrl: true, name: "Ctrl+PgDn" },
    { code: "KeyW", ctrl: true, name: "Ctrl+W" },
    { code: "KeyT", ctrl: true, name: "Ctrl+T" },
    { code: "KeyN", ctrl: true, name: "Ctrl+N" },
    { code: "KeyL", ctrl: true, name: "Ctrl+L" },
  ];
  const copyKey = { code: "KeyC", ctrl: true };
  const isKey = (event, k) =>
    event.code === k.code && event.ctrlKey === !!k.ctrl && !event.altKey;
  document.getElementById("keys-note").textContent =
    "Every key goes to the story: any key turns the page, ESC ends it, ENTER at the end reads " +
    "it again, Ctrl+Left and Ctrl+Right move the picture. The browser keeps " +
    browserKeys.map((k) => k.name).join(", ") + " and Cmd keys; Ctrl+C copies the screen's text.";

  // Events for the program, in order; the program's wait is woken by the first.
  const eventKind = { none: 0, key: 1, screenOptions: 2, restart: 3, closed: 4 };
  const events = [];
  let wake = null;
  let opened = null; // a story folder given, until the program takes it
  let screenText = "";
  let readLimit = undefined; // the program's: no read of it goes further into a file
  let program = null; // the program's exports, once it runs
  let natural = null; // the screen's size at scale 1, as the program last drew it
  let renderScale = 1; // the whole scale the program draws at, as the fit rule said

  function post(kind, key) {
    if (kind === eventKind.restart && events.some((e) => e.kind === kind)) return;
    events.push({ kind, key });
    if (wake) wake();
  }

  const state = {
    waits: 0,
    firstFrameAt: null,
    // The canvas at every key wait, kept when a test asks before the page starts.
    captures: window.taleCaptureFrames ? [] : null,
  };
  window.tale = state;

  const glue = {
    waitForEvent(milliseconds) {
      return new Promise((resolve) => {
        let timer = null;
        const answer = () => {
          if (timer !== null) clearTimeout(timer);
          wake = null;
          if (events.length === 0) return resolve(eventKind.none);
          const kind = events[0].kind;
          // A key stays for takeKey.
          if (kind !== eventKind.key) events.shift();
          resolve(kind);
        };
        if (events.length > 0 || milliseconds === 0) return answer();
        wake = answer;
        if (milliseconds > 0) timer = setTimeout(answer, milliseconds);
      });
    },
    takeKey() {
      return events.shift().key;
    },
    showFrame(rgb, width, height, scale) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      if (!natural || natural.width * scale !== width || natural.height * scale !== height) {
        natural = { width: width / scale, height: height / scale };
        fit();
      }
      const image = context.createImageData(width, height);
      const rgba = image.data;
      for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
        rgba[j] = rgb[i];
        rgba[j + 1] = rgb[i + 1];
        rgba[j + 2] = rgb[i + 2];
        rgba[j + 3] = 255;
      }
      context.putImageData(image, 0, 0);
      if (state.firstFrameAt === null) state.firstFrameAt = performance.now();
    },
    showText(text) {
      screenText = text;
      textRegion.textContent = text;
    },
    showMessage(line) {
      messageLine.textContent = line;
    },
    keyWaitBegan() {
      state.waits += 1;
      if (state.captures) {
        state.captures[state.waits] = context.getImageData(0, 0, canvas.width, canvas.height);
      }
    },
    machine: () => machineChoice.value,
    screenOptions: () => ({
      flat: compositeButton.getAttribute("aria-pressed") === "true",
      border: borderButton.getAttribute("aria-pressed") === "true",
      scale: renderScale,
    }),
    // Where the program's fit rule puts the screen on the stage, in device pixels.
    placeScreen(placement) {
      const ratio = window.devicePixelRatio || 1;
      canvas.style.left = placement.x / ratio + "px";
      canvas.style.top = placement.y / ratio + "px";
      canvas.style.width = placement.width / ratio + "px";
      canvas.style.height = placement.height / ratio + "px";
      canvas.style.imageRendering = placement.smooth ? "auto" : "";
      state.placement = placement;
      if (placement.scale !== renderScale) {
        renderScale = placement.scale;
        post(eventKind.screenOptions);
      }
    },
    openedStory: () => opened,
    takeOpenedStory() {
      opened = null;
    },
    setReadLimit(bytes) {
      readLimit = bytes;
    },
  };

  // The stage in device pixels, placed by the program's fit rule (the window's): as large as
  // fits, rendered at a whole scale and taken the rest of the way smoothly.
  function fit() {
    if (!program || !natural) return;
    const ratio = window.devicePixelRatio || 1;
    program._tale_fit_screen(natural.width, natural.height,
      Math.floor(stage.clientWidth * ratio), Math.floor(stage.clientHeight * ratio));
  }
  new ResizeObserver(fit).observe(stage);

  // Keys: the story gets them while the screen (or nothing in particular) has the focus.
  const forStory = (event) =>
    event.target === canvas || event.target === document.body || event.target === document;
  window.addEventListener("keydown", (event) => {
    if (!forStory(event)) return;
    if (event.metaKey || browserKeys.some((k) => isKey(event, k))) return;
    if (isKey(event, copyKey)) return; // the browser's copy event follows
    if (["Shift", "Control", "Alt", "AltGraph", "Meta"].includes(event.key)) return;
    event.preventDefault();
    post(eventKind.key, {
      code: event.code,
      key: event.key,
      shift: event.shiftKey,
      ctrl: event.ctrlKey,
      alt: event.altKey,
      numLock: event.getModifierState("NumLock"),
    });
  });
  document.addEventListener("copy", (event) => {
    if (!forStory(event) && event.target !== textRegion) return;
    event.clipboardData.setData("text/plain", screenText);
    event.preventDefault();
    messageLine.textContent = "Copied the screen's text.";
  });

  const pressKey = (code, key) =>
    post(eventKind.key, { code, key, shift: false, ctrl: false, alt: false, numLock: true });
  // A tap on the screen of a touch screen is the space bar.
  canvas.addEventListener("pointerup", (event) => {
    if (event.pointerType !== "mouse") pressKey("Space", " ");
    canvas.focus();
  });
  for (const button of document.querySelectorAll("#touch-keys button")) {
    button.addEventListener("click", () => {
      pressKey(button.dataset.code, button.dataset.key);
      canvas.focus();
    });
  }

  const toggle = (button, on) => {
    button.setAttribute("aria-pressed", on ? "true" : "false");
  };
  const toggled = (button) => {
    toggle(button, button.getAttribute("aria-pressed") !== "true");
    post(eventKind.screenOptions);
    canvas.focus();
  };
  compositeButton.addEventListener("click", () => toggled(compositeButton));
  borderButton.addEventListener("click", () => toggled(borderButton));
  machineChoice.addEventListener("change", () => {
    post(eventKind.restart);
    canvas.focus();
  });
  document.getElementById("fullscreen").addEventListener("click", () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.getElementById("reader").requestFullscreen();
    canvas.focus();
  });
  document.getElementById("screenshot").addEventListener("click", () => {
    const stamp = new Date().toISOString().replace(/[-:]/g, "").replace("T", "-").slice(0, 15);
    canvas.toBlob((blob) => {
      const link = document.createElement("a");
      link.href = URL.createObjectURL(blob);
      link.download = "tale-" + stamp + ".png";
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }, "image/png");
    canvas.focus();
  });

  // Story folders: picked, or dropped (a folder or its files). Only the files directly in the
  // folder are the story's, as on a disk.
  // Only the files the reader opens are read (credits, banner, story and the NAME.PIC
  // pictures, in any case), and only as far as it reads: a folder of anything stays small.
  const readerFile = /^(credits|banner|story|.+\.pic)$/i;
  async function openStory(name, files) {
    const read = await Promise.all(
      files
        .filter((f) => readerFile.test(f.name))
        .map(async (f) => ({
          name: f.name,
          bytes: new Uint8Array(await f.slice(0, readLimit).arrayBuffer()),
        })),
    );
    opened = { name, files: read };
    post(eventKind.restart);
  }
  document.getElementById("folder").addEventListener("change", (event) => {
    const all = Array.from(event.target.files);
    if (all.length === 0) return;
    const top = all[0].webkitRelativePath.split("/")[0] || "the chosen folder";
    const inside = all.filter((f) => f.webkitRelativePath.split("/").length <= 2);
    openStory(top, inside);
    event.target.value = "";
    canvas.focus();
  });
  const entryFiles = (directory) =>
    new Promise((resolve, reject) => {
      const reader = directory.createReader();
      const entries = [];
      const more = () =>
        reader.readEntries((batch) => {
          if (batch.length === 0) return resolve(entries);
          entries.push(...batch);
          more();
        }, reject);
      more();
    }).then((entries) =>
      Promise.all(
        entries.filter((e) => e.isFile).map((e) => new Promise((ok, no) => e.file(ok, no))),
      ),
    );
  document.addEventListener("dragover", (event) => event.preventDefault());
  document.addEventListener("drop", async (event) => {
    event.preventDefault();
    const items = Array.from(event.dataTransfer.items || []);
    const entries = items.map((i) => i.webkitGetAsEntry && i.webkitGetAsEntry()).filter(Boolean);
    const folder = entries.length === 1 && entries[0].isDirectory ? entries[0] : null;
    if (folder) openStory(folder.name, await entryFiles(folder));
    else openStory("the dropped files", Array.from(event.dataTransfer.files));
  });

  // A published page carries its story; the page's own address may choose the display.
  if (window.taleStory) {
    const s = window.taleStory;
    opened = {
      name: s.name,
      files: s.files.map((f) => ({
        name: f.name,
        bytes: Uint8Array.from(atob(f.base64), (c) => c.charCodeAt(0)),
      })),
    };
  }
  if (params.get("machine") === "pcjr") machineChoice.value = "pcjr";
  toggle(compositeButton, params.get("composite") === "flat");
  toggle(borderButton, params.get("border") !== "off");
  window.addEventListener("pagehide", () => post(eventKind.closed));
  // A page kept by the browser's back and forward cache comes back with its reading ended.
  window.addEventListener("pageshow", (event) => {
    if (event.persisted) location.reload();
  });
  canvas.focus();
  createTale({ glue }).then((started) => {
    program = started;
    fit();
  });
})();
