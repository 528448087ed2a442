// The server of `tale edit`: the picture editor's page, and the pictures of one source folder
// for it to open and save, on 127.0.0.1 at a free port under a random token
// (tools/editor/edit_requests.h has its rules). It runs until the last of its pages is closed,
// or a signal asks the run to end. The server is a module of its own: cpp-httplib, and OpenSSL
// and the compression libraries behind it, are loaded for `tale edit` only, not for every
// reading.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <span>
#include <string>

#include "base/module.h"
#include "story/memory_folder.h"

namespace tale::tools::editor {

struct EditServerSettings {
  std::filesystem::path folder;
  std::span<const story::FileView> page;  // editor.html, its script and style, tale-editor.js
  // Told the page's address once the server listens; it opens the page or says where it is.
  std::function<void(const std::string& address)> listening;
};

inline constexpr char editModuleName[] = "edit";

struct EditModule {
  ModuleHeader header;
  int (*serve)(const EditServerSettings& settings, std::ostream& err);
};

// The exit status: done when the pages closed, failed when the folder cannot be opened, the
// server cannot listen or its module cannot be loaded (one line on `err`). Throws Interrupted
// when a signal ended it.
int serveEditor(const EditServerSettings& settings, std::ostream& err);

}  // namespace tale::tools::editor
