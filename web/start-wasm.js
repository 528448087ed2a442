// The program starts on its WebAssembly, compiled while the page loaded (packed-wasm.js).
Module["instantiateWasm"] = (imports, receive) => {
  taleCompiledWasm
    .then((module) => WebAssembly.instantiate(module, imports)
      .then((instance) => receive(instance, module)))
    .catch(abort);
  return {};
};
