// The page's glue: it hands the program the reader's keys, buttons and story folders, and
// shows what the program gives it. Everything a story does happens in the program (tale.js);
// the program sleeps in waitForEvent until something here wakes it.
"use strict";
(() => {
  // The program comes gzipped inside its script, for the browser to inflate.
  if (typeof WebAssembly !== "object" || typeof DecompressionStream !== "function") {
    document.getElementById("unsupported").hidden = false;
    return;
  }
  const reader = document.getElementById("reader");
  reader.hidden = false;
  const canvas = document.getElementById("screen");
  // Desynchronized: a frame reaches the screen without a pass through the page's rendering,
  // which costs a blinking prompt most of its time.
  const context = canvas.getContext("2d", { desynchronized: true });
  const stage = document.getElementById("stage");
  const textRegion = document.getElementById("text");
  const messageLine = document.getElementById("message");
  const machineChoice = document.getElementById("machine");
  const compositeButton = document.getElementById("composite");
  const borderButton = document.getElementById("border");
  const fullscreenButton = document.getElementById("fullscreen");
  const menuButton = document.getElementById("menu");
  const controls = document.getElementById("controls");
  const params = new URLSearchParams(location.search);
  const shelf = document.getElementById("shelf");
  const shelfHeading = document.getElementById("shelf-heading");
  const shelfList = document.getElementById("shelf-list");
  let shelfTiles = [];

  // The browser's own keys that a reader needs stay the browser's; the note names them. Tab
  // leaves the screen: the program takes it as any other key, so no story needs it. Every
  // other key goes to the story while the screen has the focus.
  const browserKeys = [
    { code: "Tab", name: "Tab" },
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
    "Keys go to the story while its screen has the focus: any key turns the page, ESC ends " +
    "the story, ENTER at the end reads it again, Ctrl+Left and Ctrl+Right move the picture. " +
    "Tab and Shift+Tab leave the screen for the controls. The browser keeps " +
    browserKeys.filter((k) => k.name && k.name !== "Tab").map((k) => k.name).join(", ") +
    " and Cmd keys; Ctrl+C copies the screen's text.";

  // Events for the program, in order; the program's wait is woken by the first.
  const eventKind = {
    none: 0, key: 1, screenOptions: 2, restart: 3, closed: 4, opened: 5, shelfPick: 6,
  };
  const events = [];
  let wake = null;
  let opened = null; // what was given (a folder, files), until the program takes it
  let current = null; // what the program took last, whose files it reads
  let screenText = "";
  let keyRoom = Infinity; // the program's: keys typed ahead past it are dropped, as on the PC
  let program = null; // the program's exports, once it runs
  let natural = null; // the screen's size at scale 1, as the program last drew it
  let renderScale = 1; // the whole scale the program draws at, as the fit rule said
  let image = null; // the canvas's pixels, kept between frames so that a blink sends its rows

  function post(kind, key) {
    if (kind === eventKind.restart && events.some((e) => e.kind === kind)) return;
    if (kind === eventKind.key && events.filter((e) => e.kind === kind).length >= keyRoom) return;
    events.push({ kind, key });
    if (wake) wake();
  }

  const state = {
    waits: 0,
    frames: 0,
    firstFrameAt: null,
    // The canvas at every key wait, kept when a test asks before the page starts.
    captures: window.taleCaptureFrames ? [] : null,
    // The program sleeps with nothing left for it to take.
    idle: () => events.length === 0 && wake !== null,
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
          // A key stays for takeKey, a story picked for takePick.
          if (kind !== eventKind.key && kind !== eventKind.shelfPick) events.shift();
          resolve(kind);
        };
        if (events.length > 0 || milliseconds === 0) return answer();
        wake = answer;
        // Whole milliseconds, rounded up: a timer rounded down wakes the program just before
        // its deadline, to sleep again.
        if (milliseconds > 0) timer = setTimeout(answer, Math.ceil(milliseconds));
      });
    },
    takeKey() {
      return events.shift().key;
    },
    takePick() {
      return events.shift().key;
    },
    shelfBegin(heading, count) {
      shelfHeading.textContent = heading;
      shelfList.replaceChildren();
      shelfTiles = [];
      canvas.hidden = true;
      strip.hidden = true;
      shelf.hidden = false;
    },
    shelfTile(rgb, width, height, title, author) {
      const index = shelfTiles.length;
      const tile = document.createElement("div");
      tile.className = "tile";
      tile.id = "shelf-tile-" + index;
      tile.setAttribute("role", "option");
      tile.setAttribute("aria-selected", "false");
      const banner = document.createElement("canvas");
      banner.width = width;
      banner.height = height;
      const picture = banner.getContext("2d").createImageData(width, height);
      for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
        picture.data[j] = rgb[i];
        picture.data[j + 1] = rgb[i + 1];
        picture.data[j + 2] = rgb[i + 2];
        picture.data[j + 3] = 255;
      }
      banner.getContext("2d").putImageData(picture, 0, 0);
      const titleLine = document.createElement("span");
      titleLine.className = "title";
      titleLine.textContent = title;
      const authorLine = document.createElement("span");
      authorLine.className = "author";
      authorLine.textContent = author;
      tile.append(banner, titleLine, authorLine);
      tile.addEventListener("click", () => {
        shelfList.focus();
        post(eventKind.shelfPick, index);
      });
      shelfList.append(tile);
      shelfTiles.push(tile);
      if (index === 0) shelfList.focus();
    },
    shelfPick(index) {
      shelfTiles.forEach((tile, i) => tile.setAttribute("aria-selected", i === index ? "true" : "false"));
      if (!shelfTiles[index]) return;
      shelfList.setAttribute("aria-activedescendant", shelfTiles[index].id);
      shelfTiles[index].scrollIntoView({ block: "nearest" });
    },
    shelfHide() {
      if (shelf.hidden) return;
      shelf.hidden = true;
      canvas.hidden = false;
      if (stripRows) strip.hidden = false;
      canvas.focus();
    },
    // The tiles in the shelf's first row, as the grid lays them out.
    shelfColumns() {
      const top = shelfTiles.length ? shelfTiles[0].offsetTop : 0;
      return Math.max(1, shelfTiles.filter((tile) => tile.offsetTop === top).length);
    },
    // The frame's rows first to end changed, given as RGBA; a frame of a new size comes whole.
    showFrame(rows, width, height, scale, first, end) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      if (!image || image.width !== width || image.height !== height) {
        image = context.createImageData(width, height);
      }
      if (!natural || natural.width * scale !== width || natural.height * scale !== height) {
        natural = { width: width / scale, height: height / scale };
        fit();
      }
      image.data.set(rows, first * width * 4);
      drawRows(first, end);
      state.frames += 1;
      if (state.firstFrameAt === null) {
        state.firstFrameAt = performance.now();
        // The screen takes the focus with its first frame, unless the reader has moved it:
        // asked sooner, the focus lays the page out before the program can start.
        if (document.activeElement === document.body) canvas.focus();
      }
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
        state.captures[state.waits] = new ImageData(new Uint8ClampedArray(image.data),
          image.width, image.height);
      }
    },
    machine: () => machineChoice.value,
    screenOptions: () => ({
      flat: pressed(compositeButton),
      border: pressed(borderButton),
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
      placeStrip();
      state.placement = placement;
      if (placement.scale !== renderScale) {
        renderScale = placement.scale;
        post(eventKind.screenOptions);
      }
    },
    openedStory: () => opened,
    takeOpenedStory() {
      current = opened;
      opened = null;
    },
    async readFile(i, offset, length) {
      try {
        const file = current.files[i].file;
        return new Uint8Array(await file.slice(offset, offset + length).arrayBuffer());
      } catch (e) {
        return null;
      }
    },
    // The browser inflates a zip archive's entries: the page carries no inflater of its own.
    async inflateFile(i, offset, compressed, limit) {
      try {
        const data = current.files[i].file.slice(offset, offset + compressed);
        const reader = data.stream().pipeThrough(new DecompressionStream("deflate-raw"))
          .getReader();
        const out = new Uint8Array(limit);
        let made = 0;
        while (made < limit) {
          const { done, value } = await reader.read();
          if (done) break;
          const n = Math.min(value.length, limit - made);
          out.set(value.subarray(0, n), made);
          made += n;
        }
        reader.cancel().catch(() => {});
        return out.subarray(0, made);
      } catch (e) {
        return null;
      }
    },
    setKeyRoom(keys) {
      keyRoom = keys;
    },
  };

  // A few rows that change again and again (a blinking cursor) go to a strip of their own over
  // the screen: the browser then presents a strip, not the whole screen, at every blink.
  const strip = document.getElementById("strip");
  const stripContext = strip.getContext("2d", { desynchronized: true });
  let stripRows = null; // the rows the strip shows, while it is shown
  function drawRows(first, end) {
    if (first >= end) return;
    const few = (end - first) * 8 <= image.height;
    if (few && (!stripRows || (stripRows.first === first && stripRows.end === end))) {
      if (!stripRows) {
        stripRows = { first, end };
        strip.width = image.width;
        strip.height = end - first;
        placeStrip();
        strip.hidden = false;
      }
      stripContext.putImageData(image, 0, -first, 0, first, image.width, end - first);
      return;
    }
    if (stripRows) {
      first = Math.min(first, stripRows.first);
      end = Math.max(end, stripRows.end);
      stripRows = null;
      strip.hidden = true;
    }
    context.putImageData(image, 0, 0, 0, first, image.width, end - first);
  }
  // The screen whole on the canvas again, for a screenshot.
  function drawWhole() {
    if (stripRows) drawRows(0, image.height);
  }
  function placeStrip() {
    if (!stripRows) return;
    const top = parseFloat(canvas.style.top) || 0;
    const rowHeight = (parseFloat(canvas.style.height) || canvas.height) / canvas.height;
    strip.style.left = canvas.style.left;
    strip.style.width = canvas.style.width;
    strip.style.top = top + stripRows.first * rowHeight + "px";
    strip.style.height = (stripRows.end - stripRows.first) * rowHeight + "px";
    strip.style.imageRendering = canvas.style.imageRendering;
  }

  // The stage in device pixels, placed by the program's fit rule (the window's): as large as
  // fits, rendered at a whole scale and taken the rest of the way smoothly.
  function fit() {
    if (!program || !natural) return;
    const ratio = window.devicePixelRatio || 1;
    program._tale_fit_screen(natural.width, natural.height,
      Math.floor(stage.clientWidth * ratio), Math.floor(stage.clientHeight * ratio));
  }
  new ResizeObserver(fit).observe(stage);
  // A new zoom changes the device pixels of a stage whose CSS size stays.
  const watchRatio = () =>
    matchMedia("(resolution: " + window.devicePixelRatio + "dppx)").addEventListener(
      "change", () => { fit(); watchRatio(); }, { once: true });
  watchRatio();

  // Folded in full screen and on short screens: the screen takes the whole height.
  const shortScreen = matchMedia("(max-height: 500px)");
  function fold() {
    const folded = shortScreen.matches || document.fullscreenElement === reader;
    reader.classList.toggle("folded", folded);
    if (!folded) showControls(false);
  }
  function showControls(open) {
    controls.classList.toggle("open", open);
    menuButton.setAttribute("aria-expanded", open ? "true" : "false");
  }
  shortScreen.addEventListener("change", fold);
  menuButton.addEventListener("click", () => showControls(!controls.classList.contains("open")));
  controls.addEventListener("keydown", (event) => {
    if (event.key !== "Escape" || !reader.classList.contains("folded")) return;
    showControls(false);
    menuButton.focus();
  });
  fold();

  // Keys: the story gets them while the screen has the focus, the shelf while it has.
  const takeKey = (event) => {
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
  };
  canvas.addEventListener("keydown", takeKey);
  shelfList.addEventListener("keydown", takeKey);
  document.addEventListener("copy", (event) => {
    if (event.target !== canvas && event.target !== textRegion) return;
    event.clipboardData.setData("text/plain", screenText);
    event.preventDefault();
    messageLine.textContent = "Copied the screen's text.";
  });

  const pressKey = (code, key) =>
    post(eventKind.key, { code, key, shift: false, ctrl: false, alt: false, numLock: true });
  // A click or a tap on the screen is the space bar.
  canvas.addEventListener("pointerup", (event) => {
    if (event.button !== 0) return;
    pressKey("Space", " ");
    canvas.focus();
  });
  for (const button of document.querySelectorAll("#touch-keys button")) {
    button.addEventListener("click", () => {
      pressKey(button.dataset.code, button.dataset.key);
      canvas.focus();
    });
  }
  // After a control is used with the pointer, keys go to the screen again; from the keyboard
  // the focus stays where the reader took it.
  const backToScreen = (event) => {
    if (event.detail !== 0) canvas.focus();
  };

  // The reader's choices, kept for the next visit; the page's address may choose too.
  const choicesKey = "tale.choices";
  const pressed = (button) => button.getAttribute("aria-pressed") === "true";
  const toggle = (button, on) => button.setAttribute("aria-pressed", on ? "true" : "false");
  function keepChoices() {
    try {
      localStorage.setItem(choicesKey, JSON.stringify({
        machine: machineChoice.value,
        flat: pressed(compositeButton),
        border: pressed(borderButton),
      }));
    } catch (e) {
      // Storage may be turned off; the choices then last as long as the page.
    }
  }
  function keptChoices() {
    try {
      return JSON.parse(localStorage.getItem(choicesKey)) || {};
    } catch (e) {
      return {};
    }
  }
  const kept = keptChoices();
  const machineAsked = params.get("machine") || kept.machine;
  if (machineAsked === "pcjr" || machineAsked === "cga") machineChoice.value = machineAsked;
  toggle(compositeButton, params.has("composite") ? params.get("composite") === "flat"
    : kept.flat === true);
  toggle(borderButton, params.has("border") ? params.get("border") !== "off"
    : kept.border !== false);

  const toggled = (button, event) => {
    toggle(button, !pressed(button));
    keepChoices();
    post(eventKind.screenOptions);
    backToScreen(event);
  };
  compositeButton.addEventListener("click", (event) => toggled(compositeButton, event));
  borderButton.addEventListener("click", (event) => toggled(borderButton, event));
  machineChoice.addEventListener("change", () => {
    keepChoices();
    post(eventKind.restart);
    canvas.focus();
  });
  fullscreenButton.addEventListener("click", (event) => {
    if (document.fullscreenElement) document.exitFullscreen();
    else reader.requestFullscreen().catch(() => {});
    backToScreen(event);
  });
  document.addEventListener("fullscreenchange", () => {
    const full = document.fullscreenElement === reader;
    toggle(fullscreenButton, full);
    // In full screen ESC is the story's; holding it leaves, where the browser can lock it.
    if (full && navigator.keyboard && navigator.keyboard.lock) {
      navigator.keyboard.lock(["Escape"]).catch(() => {});
    }
    fold();
    canvas.focus();
  });
  document.getElementById("screenshot").addEventListener("click", (event) => {
    drawWhole();
    const stamp = new Date().toISOString().replace(/[-:]/g, "").replace("T", "-").slice(0, 15);
    canvas.toBlob((blob) => {
      const link = document.createElement("a");
      link.href = URL.createObjectURL(blob);
      link.download = "tale-" + stamp + ".png";
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }, "image/png");
    backToScreen(event);
  });

  // Stories: a folder picked or dropped, a zip archive, or a story's files. The program reads
  // what it needs of them; the page lists the files at the top and one folder down (a shelf's
  // stories), as the reader on a disk looks no deeper.
  function give(name, folder, files) {
    opened = { name, folder, files };
    post(eventKind.opened);
  }
  const folderInput = document.getElementById("folder");
  const zipInput = document.getElementById("zip");
  document.getElementById("open-folder").addEventListener("click", () => folderInput.click());
  document.getElementById("open-zip").addEventListener("click", () => zipInput.click());
  folderInput.addEventListener("change", (event) => {
    const all = Array.from(event.target.files);
    const top = all.length ? all[0].webkitRelativePath.split("/")[0] : "the chosen folder";
    const files = [];
    for (const file of all) {
      const path = file.webkitRelativePath.split("/").slice(1);
      if (path.length <= 2) files.push({ path: path.join("/"), file });
    }
    give(top, true, files);
    event.target.value = "";
    canvas.focus();
  });
  zipInput.addEventListener("change", (event) => {
    const file = event.target.files[0];
    if (file) give(file.name, false, [{ path: file.name, file }]);
    event.target.value = "";
    canvas.focus();
  });
  const entriesOf = (directory) =>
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
    });
  const fileOf = (entry) => new Promise((ok, no) => entry.file(ok, no));
  async function folderFiles(directory, prefix, depth) {
    const files = [];
    for (const entry of await entriesOf(directory)) {
      if (entry.isFile) files.push({ path: prefix + entry.name, file: await fileOf(entry) });
      else if (depth > 1) files.push(...await folderFiles(entry, prefix + entry.name + "/", 1));
    }
    return files;
  }
  document.addEventListener("dragover", (event) => event.preventDefault());
  document.addEventListener("drop", async (event) => {
    event.preventDefault();
    const items = Array.from(event.dataTransfer.items || []);
    const entries = items.map((i) => i.webkitGetAsEntry && i.webkitGetAsEntry()).filter(Boolean);
    const folder = entries.length === 1 && entries[0].isDirectory ? entries[0] : null;
    const dropped = Array.from(event.dataTransfer.files);
    if (folder) {
      give(folder.name, true, await folderFiles(folder, "", 2));
    } else if (dropped.length === 1) {
      give(dropped[0].name, false, [{ path: dropped[0].name, file: dropped[0] }]);
    } else {
      give("the dropped files", false, dropped.map((file) => ({ path: file.name, file })));
    }
    canvas.focus();
  });

  // A published page carries its story: its files, or (on a published shelf's site) its zip
  // archive, read as one dropped on the page.
  if (window.taleStory) {
    const s = window.taleStory;
    const blobOf = (base64) => new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))]);
    opened = s.archive
      ? { name: s.archive, folder: false, files: [{ path: s.archive, file: blobOf(s.base64) }] }
      : { name: s.name, folder: true,
        files: s.files.map((f) => ({ path: f.name, file: blobOf(f.base64) })) };
    if (s.name) document.getElementById("heading").textContent = s.name;
  }
  window.addEventListener("pagehide", () => post(eventKind.closed));
  // A page kept by the browser's back and forward cache comes back with its reading ended.
  window.addEventListener("pageshow", (event) => {
    if (event.persisted) location.reload();
  });
  createTale({ glue }).then((started) => {
    program = started;
    fit();
  });
})();
