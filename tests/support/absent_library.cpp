// A library that the build makes but no loader finds: the one that
// module_without_its_library.cpp needs.
extern "C" __attribute__((visibility("default"))) int tale_absent_library_value() {
  return 1;
}
