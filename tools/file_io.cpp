/*
 * Reads a file into memory in one go, and replaces a file by way of a temporary sibling. Both
 * functions report failure in the return value with the reason in `why`, which success leaves
 * untouched.
 */
#include "tools/file_io.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tale::tools {

namespace fs = std::filesystem;

std::optional<std::vector<uint8_t>> readWholeFile(const fs::path& path, std::string& why) {
  std::error_code ec;
  // Checked first because some platforms open a folder as a stream and fail only at the read.
  if (fs::is_directory(path, ec)) {
    why = "it is a folder";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) {
    why = "read error";
    return std::nullopt;
  }
  return bytes;
}

bool writeWholeFile(const fs::path& path, std::string_view data, std::string& why) {
  fs::path temp = path;
  temp += ".tmp-tale";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      why = std::strerror(errno);
      return false;
    }
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closing flushes the buffer, so a full disk may show only here; the check must come after.
    out.close();
    if (!out) {
      why = "write error";
      std::error_code ec;
      fs::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    why = ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace tale::tools
