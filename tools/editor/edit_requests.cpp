/*
 * Decides from plain strings whether a request is answered and what it may touch, without any
 * socket. A request can be judged in three steps: its host and origin against the loopback names
 * and port, its path against the token, and a file name against the kinds of story source. The
 * functions share no state, and each answers a refusal with false, none or an empty optional. Only
 * making a token can throw.
 */
#include "tools/editor/edit_requests.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

#include "tools/source_names.h"

namespace tale::tools::editor {

namespace {

// The loopback names that the server is given out by.
constexpr std::array<std::string_view, 2> hostNames = {"127.0.0.1", "localhost"};

// The whole string must match, port included: with port 8080, "localhost:8080" passes, while
// "localhost" and "localhost:80801" do not.
bool namesServer(std::string_view hostAndPort, int port) {
  const std::string portText = ":" + std::to_string(port);
  return std::ranges::any_of(hostNames, [&](std::string_view name) {
    return hostAndPort == std::string(name) + portText;
  });
}

}  // namespace

bool hostAllowed(std::string_view host, int port) {
  return namesServer(host, port);
}

bool originAllowed(std::string_view origin, int port) {
  constexpr std::string_view scheme = "http://";
  if (origin.empty()) return true;
  return origin.starts_with(scheme) && namesServer(origin.substr(scheme.size()), port);
}

std::optional<std::string_view> pathBehindToken(std::string_view path, std::string_view token) {
  // The length test keeps path[i + 1] in range in the loop and makes the substr below valid. An
  // empty token matches nothing.
  if (token.empty() || path.size() < token.size() + 1 || path[0] != '/') return std::nullopt;
  unsigned char differences = 0;
  for (size_t i = 0; i < token.size(); ++i) {
    differences |= static_cast<unsigned char>(path[i + 1] ^ token[i]);
  }
  const std::string_view rest = path.substr(token.size() + 1);
  // What follows the token must be empty or start a new path part. With token "ab", "/ab" gives
  // "", "/ab/x" gives "/x", and "/abc" is refused.
  if (differences != 0 || (!rest.empty() && rest[0] != '/')) return std::nullopt;
  return rest;
}

FileRight fileRight(std::string_view name) {
  const bool plain =
      !name.empty() && name[0] != '.' && name.size() <= 255 &&
      std::ranges::none_of(name, [](char c) {
        // Without the cast, bytes of UTF-8 letters could be negative where char is signed and
        // would count as control characters.
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
      });
  if (!plain) return FileRight::none;
  const std::optional<NamedFile> built = storyFileOfSource(name);
  if (!built) return FileRight::none;
  switch (built->kind) {
    case StoryFileKind::picture:
      return FileRight::readWrite;
    case StoryFileKind::credits:
      return FileRight::read;
    case StoryFileKind::story:
      break;
  }
  return FileRight::none;
}

std::string keptName(std::string_view name) {
  return std::string(name) + "~";
}

std::string newToken() {
  std::array<uint8_t, 16> bits{};
  size_t filled = 0;
  while (filled < bits.size()) {
    // getrandom may give fewer bytes than asked for or be interrupted by a signal, so the loop
    // goes on from what is already filled.
    const ssize_t n = ::getrandom(bits.data() + filled, bits.size() - filled, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("the system's random source cannot be read");
    filled += static_cast<size_t>(n);
  }
  constexpr std::string_view digits = "0123456789abcdef";
  std::string token;
  for (uint8_t b : bits) {
    // High half first, so that 0x3F becomes "3f" and a leading zero is kept.
    token += digits[b >> 4];
    token += digits[b & 15];
  }
  return token;
}

}  // namespace tale::tools::editor
