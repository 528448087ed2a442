// A module whose library is not installed, as on a system without the packages tale
// recommends: it needs absent_library.cpp's library, which the loader cannot find.
extern "C" int tale_absent_library_value();

extern "C" __attribute__((visibility("default"))) int tale_module_uses_its_library() {
  return tale_absent_library_value();
}
