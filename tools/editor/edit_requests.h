// The rules by which `tale edit` answers a request, apart from its sockets: it answers only
// requests made to it by its loopback name (a page of another name reaching it through DNS
// rebinding is refused), only under the random token of its address, and reads and saves only
// the source folder's pictures, by plain names in that folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/export.h"

namespace tale::tools::editor {

// Whether a request's Host header names the server as it was given out: 127.0.0.1:PORT or
// localhost:PORT.
TALE_EXPORT bool hostAllowed(std::string_view host, int port);

// Whether a request's Origin header, when it has one, is a page of the server's own.
TALE_EXPORT bool originAllowed(std::string_view origin, int port);

// The path behind "/TOKEN", or none when the path does not begin with the token. The token is
// compared in the same time wherever it differs, so that timing tells nothing of it.
TALE_EXPORT std::optional<std::string_view> pathBehindToken(std::string_view path,
                                                            std::string_view token);

// What the page may do with a file of the source folder.
enum class FileRight {
  none,
  read,       // the credits, whose lines the banner's title screen shows
  readWrite,  // a picture's text form: banner.txt or NAME.txt
};

// By its name, which must be plain: no separator, no leading dot, no control character.
TALE_EXPORT FileRight fileRight(std::string_view name);

// The name that keeps a file's previous version.
TALE_EXPORT std::string keptName(std::string_view name);

// A fresh token: 128 bits from the system's random source, as 32 hexadecimal digits.
TALE_EXPORT std::string newToken();

}  // namespace tale::tools::editor
