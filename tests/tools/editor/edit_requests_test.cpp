/*
 * Fixes which requests the editor answers: the host and origin they name, the path behind the
 * token, and the file name they ask for. The checks are plain functions, called here without a
 * server, and a failing row prints its input.
 */
#include "tools/editor/edit_requests.h"

#include <gtest/gtest.h>

#include <set>

namespace tale::tools::editor {
namespace {

TEST(EditRequests, AnswerOnlyTheLoopbackNamesAtTheirPort) {
  struct Case {
    const char* host;
    bool allowed;
  } cases[] = {
      {"127.0.0.1:8123", true},
      {"localhost:8123", true},
      {"127.0.0.1:8124", false},
      {"127.0.0.1", false},
      {"evil.example:8123", false},
      {"localhost.evil.example:8123", false},
      {"", false},
      {"127.0.0.1:8123 ", false},
      {"LOCALHOST:8123", false},
      {"[::1]:8123", false},
  };
  // The match is exact: a missing port, a trailing blank or capitals are enough to refuse a host.
  for (const Case& c : cases) EXPECT_EQ(hostAllowed(c.host, 8123), c.allowed) << c.host;
  // An empty origin passes, but the word null, which browsers send for an opaque origin, does not.
  EXPECT_TRUE(originAllowed("", 8123));
  EXPECT_TRUE(originAllowed("http://localhost:8123", 8123));
  EXPECT_FALSE(originAllowed("http://evil.example", 8123));
  EXPECT_FALSE(originAllowed("null", 8123));
}

TEST(EditRequests, TakeOnlyPathsUnderTheToken) {
  const std::string token = "0123456789abcdef0123456789abcdef";
  struct Case {
    std::string path;
    std::optional<std::string_view> rest;
  } cases[] = {
      {"/" + token + "/editor.html", "/editor.html"},
      {"/" + token, ""},
      {"/" + token + "/", "/"},
      {"/" + token + "x/editor.html", std::nullopt},
      {"/" + token.substr(0, 31) + "/editor.html", std::nullopt},
      {"/editor.html", std::nullopt},
      {"", std::nullopt},
      {token + "/editor.html", std::nullopt},
  };
  // The rest keeps its leading slash, so the bare token leaves an empty rest, which is still a
  // match and differs from nullopt.
  for (const Case& c : cases) EXPECT_EQ(pathBehindToken(c.path, token), c.rest) << c.path;
  // An empty token matches nothing, although "/" would read as a slash followed by that token.
  EXPECT_EQ(pathBehindToken("/", ""), std::nullopt);
}

TEST(EditRequests, ReadAndSaveOnlyTheFoldersPictures) {
  struct Case {
    const char* name;
    FileRight right;
  } cases[] = {
      {"HILL.txt", FileRight::readWrite},
      {"banner.txt", FileRight::readWrite},
      {"BANNER.TXT", FileRight::readWrite},
      {"credits.txt", FileRight::read},
      {"story.txt", FileRight::none},
      {"HILL.PIC", FileRight::none},
      {".HILL.txt", FileRight::none},
      {".#HILL.txt", FileRight::none},
      {"../HILL.txt", FileRight::none},
      {"sub/HILL.txt", FileRight::none},
      {"a\\b.txt", FileRight::none},
      {"HILL.txt~", FileRight::none},
      {"", FileRight::none},
      {".txt", FileRight::none},
      {"HI\nLL.txt", FileRight::none},
  };
  for (const Case& c : cases) EXPECT_EQ(fileRight(c.name), c.right) << c.name;
  // The kept copy's name ends in a tilde, and the table above gives such a name no right.
  EXPECT_EQ(keptName("HILL.txt"), "HILL.txt~");
}

TEST(EditRequests, TokensAreFreshAndHexadecimal) {
  std::set<std::string> seen;
  for (int i = 0; i < 8; ++i) {
    const std::string token = newToken();
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    seen.insert(token);
  }
  // The set drops duplicates, so eight entries mean that no two tokens were equal.
  EXPECT_EQ(seen.size(), 8u);
}

}  // namespace
}  // namespace tale::tools::editor
