// Reading aloud on the page: a "Read aloud" toggle among the page's controls, kept for the next
// visit, and the speech of each screen as the program gives it (globalThis.taleSpeech.say, with
// the same sentences the native reader speaks). A key cuts short what is being said; the page
// it turns is said next. Browsers without the Web Speech API show no toggle.
(() => {
  const synth = globalThis.speechSynthesis;
  const bar = document.getElementById("bar");
  if (!synth || !globalThis.SpeechSynthesisUtterance || !bar) return;

  const choiceKey = "tale.readAloud";
  function keptChoice() {
    try {
      return localStorage.getItem(choiceKey) === "on";
    } catch (e) {
      return false;  // storage may be turned off; the choice then lasts as long as the page
    }
  }
  function keepChoice(on) {
    try {
      localStorage.setItem(choiceKey, on ? "on" : "off");
    } catch (e) {
      // As above.
    }
  }

  const button = document.createElement("button");
  button.type = "button";
  button.id = "read-aloud";
  button.textContent = "Read aloud";
  button.title = "Speak each screen's words as it appears";
  const on = () => button.getAttribute("aria-pressed") === "true";
  button.setAttribute("aria-pressed", keptChoice() ? "true" : "false");
  bar.insertBefore(button, document.getElementById("screenshot"));

  // The words of the screen shown, said again when the toggle is turned on; the program may
  // have shown its first screen before this script ran.
  let last = globalThis.taleScreenWords || "";
  button.addEventListener("click", (event) => {
    const now = !on();
    button.setAttribute("aria-pressed", now ? "true" : "false");
    keepChoice(now);
    synth.cancel();
    if (now && last) speak(last);
    // From the pointer, keys go to the screen again, as after the page's other controls.
    if (event.detail !== 0) document.getElementById("screen")?.focus();
  });

  function speak(text) {
    const utterance = new SpeechSynthesisUtterance(text);
    utterance.lang = "en";
    synth.speak(utterance);
  }
  // Any key cuts the speech short: one that turns the page has the next one said.
  document.addEventListener("keydown", () => synth.cancel(), true);
  document.getElementById("screen")?.addEventListener("pointerdown", () => synth.cancel(), true);

  if (on() && last) speak(last);
  globalThis.taleSpeech = {
    say(text) {
      last = text;
      synth.cancel();
      if (on() && text) speak(text);
    },
  };
})();
