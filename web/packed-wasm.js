// The program's WebAssembly rides inside its script, so that the page also opens from a file:
// gzipped and in base64, put in place of the mark below after the link (pack_wasm.py). The
// browser decodes and inflates it while it compiles it.
Module["instantiateWasm"] = (imports, receive) => {
  const packed = "@TALE_PACKED_WASM@";
  // A host whose policy refuses data addresses to fetch gets the bytes decoded here instead.
  const decoded = () =>
    new Blob([Uint8Array.from(atob(packed), (c) => c.charCodeAt(0))]).stream();
  fetch("data:application/gzip;base64," + packed)
    .then((response) => response.body, decoded)
    .then((gzipped) => WebAssembly.instantiateStreaming(
      new Response(gzipped.pipeThrough(new DecompressionStream("gzip")),
        { headers: { "Content-Type": "application/wasm" } }), imports))
    .then((result) => receive(result.instance, result.module), abort);
  return {};
};
