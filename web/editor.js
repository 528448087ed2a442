// The picture editor's controls. Everything about the picture happens in the program
// (tale-editor.js): it reads the text form as `tale pic asm` does, rewrites it for what is drawn,
// checks it and draws it as the reader does. This script only passes the pointer, the keys and
// the text to it, keeps the history of texts for undo, and shows what it gives back.
"use strict";
(() => {
  const $ = (id) => document.getElementById(id);
  const canvas = $("picture");
  const context = canvas.getContext("2d");
  const overlay = $("overlay");
  const surface = $("surface");
  const textPane = $("text");
  const svgNs = "http://www.w3.org/2000/svg";
  // The frame is 160 picture pixels across and 200 rows down; the picture area is 136 rows.
  const frameRows = 200;
  const pictureRows = 136;
  const edits = { rectangle: 1, ellipse: 2, polyline: 3, fill: 4, handle: 5, remove: 6, move: 7,
    replacePolyline: 8, replaceRectangle: 9 };

  let program = null;
  let session = 0;
  let answered = null; // the program's last answer about the text
  let good = null; // the last answer without errors: its commands stay drawn
  let selected = -1; // the command selected, by its index
  let tool = "select";
  let colour = 1;
  let step = -1; // the steps drawn; -1 all
  let gesture = null; // what the pointer is drawing
  const history = { texts: [""], at: 0, typing: false };
  // The text file opened, as it came: the pane holds its text with LF line ends, as a textarea
  // keeps them; an unchanged text is saved as these bytes, a changed one with the file's ends.
  let source = { text: "", bytes: null, crlf: false };

  // What the page's tests read.
  const state = { ready: false, redraws: [], moves: [], saved: null };
  window.taleEditor = state;

  const glue = {
    input: "",
    answer(value) {
      glue.lastAnswer = value;
    },
    image(pixels) {
      glue.lastImage = pixels;
    },
    bytes(bytes) {
      glue.lastBytes = bytes;
    },
  };

  function call(name, input, ...numbers) {
    glue.input = input;
    glue.lastAnswer = null;
    const result = program["_tale_editor_" + name](session, ...numbers);
    return { result, answer: glue.lastAnswer };
  }

  const displayIndex = () => Number($("display").value);
  const reserve = () => Number($("reserve").value) || 2048;
  const banner = () => ($("banner").checked ? 1 : 0);

  function redraw() {
    const started = performance.now();
    if (banner()) {
      // The banner on the title screen, the credits over it, as the reader shows it.
      call("title", $("credits").value, displayIndex(), step);
    } else {
      program._tale_editor_draw(session, displayIndex(), $("frame").checked ? 1 : 0, step);
    }
    // The program's drawing, one pixel a dot of the 640 x 200 frame.
    context.putImageData(glue.lastImage, 0, 0);
    drawOverlay();
    state.redraws.push(performance.now() - started);
    if (state.redraws.length > 200) state.redraws.shift();
  }

  function svg(name, attributes, parent) {
    const element = document.createElementNS(svgNs, name);
    for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
    parent.appendChild(element);
    return element;
  }

  // The selected command's handles and the marks of faults, over the picture.
  function drawOverlay() {
    const zoom = Number($("zoom").value);
    $("grid-area").style.display = $("grid").checked && zoom >= 3 ? "" : "none";
    const handles = $("handles");
    const marks = $("marks");
    handles.replaceChildren();
    marks.replaceChildren();
    if (!good) return;
    // Handles keep their size on the screen: 8 screen pixels whatever the zoom.
    const across = 8 / (4 * zoom);
    const down = 8 / (2.4 * zoom);
    for (const mark of good.marks) {
      const [x, y] = mark.at;
      svg("rect", { x: x - across / 2, y: y - down / 2, width: across, height: down,
        class: mark.error ? "mark error" : "mark" }, marks);
    }
    const command = good.commands[selected];
    $("selection").textContent = command ?
      "Selected: " + command.name + " on line " + command.line +
      (command.own ? "" : " (it runs on into the next line: edit it in the text)") : "";
    if (!command) return;
    for (const [x, y] of command.handles) {
      svg("rect", { x: x + 0.5 - across / 2, y: y + 0.5 - down / 2, width: across, height: down,
        class: "handle" }, handles);
    }
  }

  // The answer about a text: its messages, the bytes it uses, the steps; drawn when it has no
  // errors, the last good picture kept when it has.
  function show(answer) {
    answered = answer;
    const list = $("messages");
    list.replaceChildren();
    for (const message of answer.messages) {
      const item = document.createElement("li");
      item.className = message.error ? "error" : "warning";
      if (message.line > 0) {
        // A message about a place in the text takes the caret there.
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = message.text;
        button.addEventListener("click", () => caretTo(message.line, message.column));
        item.appendChild(button);
      } else {
        item.textContent = message.text;
      }
      list.appendChild(item);
    }
    numberLines(answer.messages);
    if (answer.ok) {
      good = answer;
      const budget = answer.budget;
      $("budget").max = budget.limit;
      $("budget").low = Math.floor(budget.limit * 7 / 8);
      $("budget").high = Math.floor(budget.limit * 15 / 16);
      $("budget").value = Math.min(budget.used, budget.limit);
      const count = (n) => n.toLocaleString("en");
      $("budget-text").textContent = count(budget.used) + " of the " + count(budget.limit) +
        " bytes the reader reads" + (budget.over ? ": over the limit" :
          budget.near ? ": near the limit" : "");
      $("budget-text").className = budget.over || budget.near ? "warning" : "";
      const steps = program._tale_editor_step_count(session);
      const slider = $("step");
      const atEnd = step < 0 || Number(slider.value) >= Number(slider.max);
      slider.max = steps;
      if (atEnd) {
        slider.value = steps;
        step = -1;
      }
      $("step-text").textContent = slider.value + " of " + steps;
      if (selected >= answer.commands.length) selected = -1;
    }
    document.body.classList.toggle("has-error", !answer.ok);
    $("save-picture").disabled = !answer.ok;
    redraw();
  }

  // The text's line numbers, those of its messages marked as the messages are.
  function numberLines(messages) {
    const marked = new Map();
    for (const message of messages) {
      if (message.line > 0 && marked.get(message.line) !== "error") {
        marked.set(message.line, message.error ? "error" : "warning");
      }
    }
    const gutter = $("gutter");
    gutter.replaceChildren();
    const count = textPane.value.split("\n").length;
    for (let line = 1; line <= count; ++line) {
      const number = document.createElement("span");
      number.textContent = line;
      if (marked.has(line)) number.className = marked.get(line);
      gutter.append(number);
    }
    gutter.scrollTop = textPane.scrollTop;
  }
  textPane.addEventListener("scroll", () => {
    $("gutter").scrollTop = textPane.scrollTop;
  });

  // A new text: from the pane, an edit, an open or the history.
  function setText(text, record) {
    if (textPane.value !== text) textPane.value = text;
    show(call("read_text", text, banner(), reserve()).answer);
    if (record) remember(text);
  }

  function remember(text) {
    if (history.texts[history.at] === text) return;
    history.texts.length = history.at + 1;
    history.texts.push(text);
    history.at += 1;
    history.typing = false;
  }

  // The shape being drawn taken back: the text as it was before it, and the selection.
  function giveUpGesture() {
    selected = gesture.before;
    gesture = null;
    setText(history.texts[history.at], false);
  }

  function undo(by) {
    // An undo while a polyline is being drawn takes back that polyline only.
    if (gesture) return giveUpGesture();
    const at = history.at + by;
    if (at < 0 || at >= history.texts.length) return;
    history.at = at;
    history.typing = false;
    setText(history.texts[at], false);
  }

  // An edit by the program: the text it answers with replaces the pane's.
  function edit(kind, numbers, record) {
    const answer = call("edit", numbers, kind).answer;
    textPane.value = answer.text;
    if (answer.selected !== undefined && answer.selected >= 0) selected = answer.selected;
    show(answer);
    if (record) remember(answer.text);
    return answer;
  }

  // The pointer in the picture's units.
  function pictureAt(event) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor(((event.clientX - box.left) / box.width) * 160);
    const y = Math.floor(((event.clientY - box.top) / box.height) * frameRows);
    return { x: Math.max(0, Math.min(159, x)), y: Math.max(0, Math.min(frameRows - 1, y)) };
  }

  function nearestHandle(at) {
    const command = good && good.commands[selected];
    if (!command) return -1;
    const zoom = Number($("zoom").value);
    const reach = Math.max(1.5, 6 / (4 * zoom)) + 0.5;
    let best = -1;
    let bestDistance = Infinity;
    command.handles.forEach(([x, y], i) => {
      const d = Math.hypot((x - at.x) * 1.6, y - at.y);
      if (d <= reach * 1.6 && d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    });
    return best;
  }

  const canDraw = () => answered && answered.ok;

  overlay.addEventListener("pointerdown", (event) => {
    if (event.button !== 0) return;
    if (!canDraw()) {
      $("selection").textContent = "The text has an error: mend it to draw.";
      return;
    }
    const at = pictureAt(event);
    overlay.setPointerCapture(event.pointerId);
    // What was selected before: a gesture given up selects it again.
    const before = selected;
    if (tool === "select") {
      const handle = nearestHandle(at);
      if (handle >= 0) {
        gesture = { kind: "handle", handle, before };
        return;
      }
      const reach = Math.max(2, 4 / Number($("zoom").value));
      selected = program._tale_editor_command_at(session, at.x, at.y, reach);
      selectLine();
      drawOverlay();
      return;
    }
    if (tool === "fill") {
      edit(edits.fill, [selected, colour, at.x, at.y], true);
      return;
    }
    if (tool === "polyline") {
      if (gesture && gesture.kind === "polyline") {
        gesture.points.push(at);
        edit(edits.replacePolyline, [selected, ...gesture.points.flatMap((p) => [p.x, p.y])],
          false);
      } else {
        gesture = { kind: "polyline", points: [at, at], before };
        edit(edits.polyline, [selected, at.x, at.y, at.x, at.y], false);
      }
      return;
    }
    const kind = tool === "rects" ? edits.rectangle : edits.ellipse;
    edit(kind, [selected, at.x, at.y, at.x, at.y], false);
    gesture = { kind: tool, from: at, before };
  });

  overlay.addEventListener("pointermove", (event) => {
    const at = pictureAt(event);
    $("pointer").textContent = "x " + at.x + ", y " + at.y +
      (at.y >= pictureRows ? " (below the picture area)" : "");
    if (!gesture || !canDraw()) return;
    const started = performance.now();
    if (gesture.kind === "handle") {
      edit(edits.handle, [selected, gesture.handle, at.x, at.y], false);
    } else if (gesture.kind === "rects") {
      edit(edits.replaceRectangle, [selected, gesture.from.x, gesture.from.y, at.x, at.y], false);
    } else if (gesture.kind === "ellipses") {
      edit(edits.handle, [selected, 1, at.x, at.y], false);
    } else if (gesture.kind === "polyline") {
      gesture.points[gesture.points.length - 1] = at;
      edit(edits.replacePolyline, [selected, ...gesture.points.flatMap((p) => [p.x, p.y])],
        false);
    }
    // From the pointer's move to the picture drawn again: what the tests time.
    state.moves.push(performance.now() - started);
    if (state.moves.length > 500) state.moves.shift();
  });

  const endDrag = () => {
    if (!gesture || gesture.kind === "polyline") return;
    gesture = null;
    remember(textPane.value);
  };
  overlay.addEventListener("pointerup", endDrag);
  overlay.addEventListener("pointercancel", endDrag);

  // A polyline ends at a double click or Enter; its last point is where the pointer was.
  function endPolyline() {
    if (!gesture || gesture.kind !== "polyline") return;
    const points = gesture.points;
    // The double click's second press added a point on top of the last one.
    while (points.length > 2 &&
      points[points.length - 1].x === points[points.length - 2].x &&
      points[points.length - 1].y === points[points.length - 2].y) points.pop();
    edit(edits.replacePolyline, [selected, ...points.flatMap((p) => [p.x, p.y])], true);
    gesture = null;
  }
  overlay.addEventListener("dblclick", endPolyline);

  // The command on the line of the text pane's caret.
  function selectFromCaret() {
    if (!good) return;
    const line = textPane.value.slice(0, textPane.selectionStart).split("\n").length;
    const index = good.commands.findIndex((c) => c.line === line);
    if (index !== selected) {
      selected = index;
      drawOverlay();
    }
  }
  // Where line `line` (from 1) of the text pane starts, and its length.
  function lineOf(line) {
    const lines = textPane.value.split("\n");
    const index = Math.max(0, Math.min(line, lines.length) - 1);
    let start = 0;
    for (let i = 0; i < index; ++i) start += lines[i].length + 1;
    return { start, length: lines[index].length };
  }
  function selectLine() {
    const command = good && good.commands[selected];
    if (!command) return;
    const { start, length } = lineOf(command.line);
    textPane.setSelectionRange(start, start + length);
  }
  function caretTo(line, column) {
    const { start, length } = lineOf(line);
    const at = start + Math.max(0, Math.min(column - 1, length));
    textPane.focus();
    textPane.setSelectionRange(at, at);
    selectFromCaret();
  }

  textPane.addEventListener("input", () => {
    gesture = null;
    setText(textPane.value, false);
    // Typing is one step of the history until something else is done.
    if (history.typing) history.texts[history.at] = textPane.value;
    else {
      remember(textPane.value);
      history.typing = true;
    }
  });
  textPane.addEventListener("click", selectFromCaret);
  textPane.addEventListener("keyup", selectFromCaret);

  document.addEventListener("keydown", (event) => {
    const ctrl = event.ctrlKey || event.metaKey;
    if (ctrl && event.key.toLowerCase() === "z") {
      event.preventDefault();
      undo(event.shiftKey ? 1 : -1);
    } else if (ctrl && event.key.toLowerCase() === "y") {
      event.preventDefault();
      undo(1);
    } else if (event.target !== textPane && event.key === "Enter") {
      endPolyline();
    } else if (event.target !== textPane && event.key === "Escape" && gesture) {
      giveUpGesture();
    } else if (event.target !== textPane && event.key === "Delete" && selected >= 0) {
      edit(edits.remove, [selected], true);
      selected = -1;
      drawOverlay();
    }
  });

  $("undo").addEventListener("click", () => undo(-1));
  $("redo").addEventListener("click", () => undo(1));
  $("delete").addEventListener("click", () => {
    if (selected < 0 || !canDraw()) return;
    edit(edits.remove, [selected], true);
    selected = -1;
    drawOverlay();
  });
  for (const [id, by] of [["earlier", -1], ["later", 1]]) {
    $(id).addEventListener("click", () => {
      if (selected < 0 || !canDraw()) return;
      const target = selected + by;
      edit(edits.move, [selected, by], true);
      if (target >= 0 && target < good.commands.length) selected = target;
      drawOverlay();
    });
  }

  for (const button of document.querySelectorAll("#tools button")) {
    button.addEventListener("click", () => {
      endPolyline();
      tool = button.dataset.tool;
      for (const other of document.querySelectorAll("#tools button")) {
        other.setAttribute("aria-checked", other === button ? "true" : "false");
      }
      surface.dataset.tool = tool;
    });
  }

  // The sixteen colours as the display shows them, each cut from the program's drawing.
  function drawPalette() {
    const { answer } = call("palette", "", displayIndex());
    const image = glue.lastImage;
    const full = document.createElement("canvas");
    full.width = image.width;
    full.height = image.height;
    full.getContext("2d").putImageData(image, 0, 0);
    const palette = $("palette");
    if (palette.children.length === 0) {
      answer.swatches.forEach((_, i) => {
        const button = document.createElement("button");
        button.type = "button";
        button.setAttribute("role", "radio");
        button.setAttribute("aria-label", "Colour " + i);
        button.title = "Colour " + i;
        button.appendChild(document.createElement("canvas"));
        button.addEventListener("click", () => chooseColour(i));
        palette.appendChild(button);
      });
    }
    answer.swatches.forEach(([x, y, width, height], i) => {
      const swatch = palette.children[i].firstChild;
      swatch.width = width;
      swatch.height = height;
      swatch.getContext("2d").drawImage(full, x, y, width, height, 0, 0, width, height);
    });
    chooseColour(colour);
  }
  function chooseColour(i) {
    colour = i;
    Array.from($("palette").children).forEach((button, j) => {
      button.setAttribute("aria-checked", j === i ? "true" : "false");
    });
  }

  function zoomTo() {
    const zoom = Number($("zoom").value);
    surface.style.width = 640 * zoom + "px";
    surface.style.height = 480 * zoom + "px";
    drawOverlay();
  }

  $("display").addEventListener("change", () => {
    drawPalette();
    redraw();
  });
  $("zoom").addEventListener("change", zoomTo);
  $("frame").addEventListener("change", redraw);
  $("grid").addEventListener("change", drawOverlay);
  const showCredits = () => {
    $("credits-pane").hidden = !banner();
    $("frame").disabled = !!banner();
  };
  for (const id of ["banner", "reserve"]) {
    $(id).addEventListener("change", () => {
      showCredits();
      setText(textPane.value, false);
    });
  }
  $("credits").addEventListener("input", redraw);
  $("step").addEventListener("input", () => {
    const slider = $("step");
    step = Number(slider.value) >= Number(slider.max) ? -1 : Number(slider.value);
    $("step-text").textContent = slider.value + " of " + slider.max;
    redraw();
  });
  let playing = null;
  $("play").addEventListener("click", () => {
    if (playing) {
      clearInterval(playing);
      playing = null;
      $("play").textContent = "Play";
      return;
    }
    const slider = $("step");
    slider.value = 0;
    $("play").textContent = "Stop";
    playing = setInterval(() => {
      slider.value = Number(slider.value) + 1;
      slider.dispatchEvent(new Event("input"));
      if (Number(slider.value) >= Number(slider.max)) $("play").click();
    }, 400);
  });

  // Opening and saving. A picture file is read as its text form; its odd bytes stay.
  function readTextFile(bytes) {
    const decoded = new TextDecoder().decode(bytes);
    const text = decoded.replace(/\r\n?/g, "\n");
    source = { text, bytes, crlf: decoded.includes("\r\n") };
    return text;
  }
  function textFileBytes(text) {
    if (source.bytes && text === source.text) return source.bytes;
    return new TextEncoder().encode(source.crlf ? text.replace(/\n/g, "\r\n") : text);
  }
  const baseName = () => $("name").value.replace(/\.(txt|pic)$/i, "") || "PICTURE";
  async function openFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const isText = /\.txt$/i.test(file.name);
    $("name").value = isText ? file.name : file.name.replace(/\.pic$/i, "") + ".txt";
    $("banner").checked = /^banner(\.txt)?$/i.test(file.name);
    showCredits();
    call("name", $("name").value);
    selected = -1;
    if (isText) {
      setText(readTextFile(bytes), true);
    } else {
      source = { text: "", bytes: null, crlf: false };
      const answer = call("read_picture", bytes, banner(), reserve()).answer;
      textPane.value = answer.text;
      show(answer);
      remember(answer.text);
    }
  }
  $("open").addEventListener("change", (event) => {
    if (event.target.files.length > 0) openFile(event.target.files[0]);
    event.target.value = "";
  });
  $("name").addEventListener("change", () => call("name", $("name").value));

  function download(name, bytes, type) {
    state.saved = { name, bytes: Array.from(bytes) };
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    $("saved").textContent = "Saved " + name + ".";
  }
  $("save-text").addEventListener("click", () => {
    download(baseName() + ".txt", textFileBytes(textPane.value), "text/plain");
  });
  $("save-picture").addEventListener("click", () => {
    if (!canDraw()) return;
    program._tale_editor_saved_bytes(session);
    download(baseName() + ".PIC", glue.lastBytes, "application/octet-stream");
  });

  // Served by `tale edit`: the source folder's pictures, opened and saved in place. The page
  // beats while it is open, and says when it closes, so that tale edit ends with it.
  const folder = { pictures: null, saved: "" };
  // A request to tale edit; a failure to reach it is told as the server's own refusals are.
  const gone = "tale edit does not answer: it has ended (at Ctrl+C, or when its page closed)";
  async function ask(path, options) {
    try {
      return await fetch(path, { cache: "no-store", ...options });
    } catch (e) {
      $("saved").textContent = gone;
      return null;
    }
  }
  async function openFromFolder(name) {
    const response = await ask("api/file/" + encodeURIComponent(name));
    if (!response) return;
    if (!response.ok) {
      $("saved").textContent = (await response.text()).trim();
      return;
    }
    const text = readTextFile(new Uint8Array(await response.arrayBuffer()));
    $("name").value = name;
    $("banner").checked = /^banner\.txt$/i.test(name);
    showCredits();
    call("name", name);
    selected = -1;
    setText(text, false);
    history.texts = [text];
    history.at = 0;
    folder.saved = text;
    $("saved").textContent = "";
  }
  async function saveToFolder() {
    const name = baseName() + ".txt";
    const text = textPane.value;
    const bytes = textFileBytes(text);
    const response = await ask("api/file/" + encodeURIComponent(name), { method: "PUT",
      headers: { "Content-Type": "text/plain; charset=utf-8" }, body: bytes });
    if (!response) return;
    $("saved").textContent = response.ok ? "Saved " + name + " in the folder." :
      (await response.text()).trim();
    if (!response.ok) return;
    folder.saved = text;
    source = { text, bytes, crlf: source.crlf };
    if (!folder.pictures.includes(name)) {
      folder.pictures.push(name);
      const option = document.createElement("option");
      option.textContent = name;
      $("picture-choice").appendChild(option);
    }
    $("picture-choice").value = name;
  }
  async function joinFolder() {
    if (!location.protocol.startsWith("http")) return;
    let listing = null;
    try {
      const response = await fetch("api/files", { cache: "no-store" });
      if (response.ok) listing = await response.json();
    } catch (e) {
      return;
    }
    if (!listing || !Array.isArray(listing.pictures)) return;
    folder.pictures = listing.pictures;
    if (listing.credits) {
      const credits = await fetch("api/file/" + encodeURIComponent(listing.credits));
      if (credits.ok) $("credits").value = await credits.text();
    }
    const choice = $("picture-choice");
    for (const name of listing.pictures) {
      const option = document.createElement("option");
      option.textContent = name;
      choice.appendChild(option);
    }
    $("folder-pictures").hidden = false;
    $("save-folder").hidden = false;
    document.title = listing.folder + " — tale picture editor";
    choice.addEventListener("change", () => {
      if (textPane.value !== folder.saved &&
        !window.confirm("Leave the changes to " + $("name").value + " unsaved?")) {
        choice.value = $("name").value;
        return;
      }
      openFromFolder(choice.value);
    });
    $("save-folder").addEventListener("click", saveToFolder);
    // Each page beats by its own name, so that closing one of two leaves the other served.
    const page = Array.from(crypto.getRandomValues(new Uint8Array(8)),
      (b) => b.toString(16).padStart(2, "0")).join("");
    const beat = () => fetch("api/alive", { method: "POST", body: page }).catch(() => {});
    beat();
    setInterval(beat, 10000);
    window.addEventListener("pagehide", () => navigator.sendBeacon("api/close", page));
    window.addEventListener("beforeunload", (event) => {
      if (textPane.value !== folder.saved) event.preventDefault();
    });
    if (listing.pictures.length > 0) await openFromFolder(listing.pictures[0]);
    state.folder = listing.folder;
  }

  state.setText = (text) => setText(text, true);
  state.text = () => textPane.value;
  state.answer = () => answered;
  state.selected = () => selected;
  // The picture's canvas, RGB, base64: what the tests compare with `tale pic render`.
  state.canvasRgb = () => {
    const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < rgba.length; i += 4) {
      text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
    return [canvas.width, canvas.height, btoa(text)];
  };

  createTale({ glue, noInitialRun: true }).then((started) => {
    program = started;
    session = program._tale_editor_open();
    call("name", $("name").value);
    drawPalette();
    zoomTo();
    setText("end\n", false);
    history.texts = ["end\n"];
    return joinFolder();
  }).then(() => {
    state.ready = true;
  });
})();
