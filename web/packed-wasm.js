// The program's WebAssembly rides inside its script, so that the page also opens from a file:
// gzipped and in base64, put in place of the mark below after the link (pack_wasm.py). It is
// decoded as soon as the script runs, with no fetch (a fetch of a data address waits on the
// browser's loader, and a host's policy may refuse it), and the browser inflates and compiles
// it while the page's own scripts run; the program then starts on the compiled module. A
// browser that cannot run it is told so by the page's glue.
var taleCompiledWasm = (() => {
  if (typeof WebAssembly !== "object" || typeof DecompressionStream !== "function") return null;
  const packed = "@TALE_PACKED_WASM@";
  const gzipped = Uint8Array.fromBase64 ? Uint8Array.fromBase64(packed)
    : Uint8Array.from(atob(packed), (c) => c.charCodeAt(0));
  return WebAssembly.compileStreaming(
    new Response(new Response(gzipped).body.pipeThrough(new DecompressionStream("gzip")),
      { headers: { "Content-Type": "application/wasm" } }));
})();
