#include "tools/editor/server/edit_server.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "base/exit_status.h"
#include "base/file_descriptor.h"
#include "base/interruption.h"
#include "story/file_io.h"
#include "tools/editor/edit_requests.h"
#include "tools/editor/json_string.h"
#include "tools/editor/page_watch.h"
#include "tools/web_page_files.h"

namespace tale::tools::editor {

namespace {

using Clock = PageWatch::Clock;

// The watcher's sleep between two looks, so a gone page or a signal ends the listening about this
// much later at most.
constexpr auto watchInterval = std::chrono::milliseconds(100);
// The text of a picture is a few lines a command; more than this is not a picture's text.
constexpr size_t textLimit = size_t{1} << 20;
// A page names itself with a few random characters.
constexpr size_t pageNameLimit = 64;

const char* contentType(std::string_view name) {
  if (name.ends_with(".html")) return "text/html; charset=utf-8";
  if (name.ends_with(".css")) return "text/css; charset=utf-8";
  if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
  return "application/octet-stream";
}

class EditServer {
 public:
  // Keeps a reference to the settings, which must outlive the server, and takes over the folder's
  // descriptor.
  EditServer(const EditServerSettings& settings, FileDescriptor folder)
      : settings_(settings), folder_(std::move(folder)), token_(newToken()) {}

  int run(std::ostream& err) {
    // The same limit as readFile's, so a text too long to be read back is not saved either:
    // httplib turns a longer body away before put runs.
    server_.set_payload_max_length(textLimit);
    // Runs before any route is chosen. Handled ends the request with the refusal already written,
    // so the handlers below see only paths that carry the token.
    server_.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
          return refused(request, response) ? httplib::Server::HandlerResponse::Handled
                                            : httplib::Server::HandlerResponse::Unhandled;
        });
    server_.Get(".*", [this](const httplib::Request& q, httplib::Response& r) { get(q, r); });
    server_.Put(".*", [this](const httplib::Request& q, httplib::Response& r) { put(q, r); });
    server_.Post(".*", [this](const httplib::Request& q, httplib::Response& r) { post(q, r); });
    // The system picks a free port. It must be known before the address is announced and before
    // refused compares Host and Origin with it.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
      err << "tale edit: cannot listen on 127.0.0.1: " << std::strerror(errno) << "\n";
      return exit_status::failed;
    }
    // Asked before the server listens, stop does nothing: it is asked until the listening ends.
    std::jthread watcher([this](const std::stop_token& stop) {
      while (!stop.stop_requested()) {
        if (watch_.gone(Clock::now()) || pendingInterruption() != 0) server_.stop();
        std::this_thread::sleep_for(watchInterval);
      }
    });
    // The socket is already bound here, so a browser that opens the address at once waits in its
    // queue until listen_after_bind takes the connection.
    settings_.listening("http://127.0.0.1:" + std::to_string(port_) + "/" + token_ +
                        "/editor.html");
    server_.listen_after_bind();
    // The listening can also end without the watcher's stop, so the watcher is told to end here;
    // the join then waits for one sleep at most.
    watcher.request_stop();
    watcher.join();
    // A signal leaves as an exception; a page that is gone falls through to done.
    throwIfInterrupted();
    return exit_status::done;
  }

 private:
  static void answer(httplib::Response& response, int status, const std::string& text) {
    response.status = status;
    response.set_content(text + "\n", "text/plain; charset=utf-8");
  }

  // A request by another name, without the token or from another page is refused whole.
  bool refused(const httplib::Request& request, httplib::Response& response) const {
    if (!hostAllowed(request.get_header_value("Host"), port_)) {
      answer(response, 403, "refused: this server answers only to 127.0.0.1 and localhost");
    } else if (!originAllowed(request.get_header_value("Origin"), port_)) {
      answer(response, 403, "refused: a request from another page");
    } else if (!pathBehindToken(request.path, token_)) {
      answer(response, 403, "refused: the address needs the token that tale edit gave");
    } else {
      return false;
    }
    return true;
  }

  // The path behind the token: /TOKEN/api/files gives /api/files. It dereferences without a check
  // because refused has already turned away paths for which pathBehindToken gives nothing.
  std::string rest(const httplib::Request& request) const {
    return std::string(*pathBehindToken(request.path, token_));
  }

  // The name of /api/file/NAME, when the page may do `needed` with that file.
  static std::optional<std::string> fileNamed(std::string_view path, FileRight needed) {
    constexpr std::string_view prefix = "/api/file/";
    if (!path.starts_with(prefix)) return std::nullopt;
    const std::string name(path.substr(prefix.size()));
    const FileRight right = fileRight(name);
    // A file with the right to be read passes for a read but not for a save; one with readWrite
    // passes for both.
    if (right == FileRight::none || (needed == FileRight::readWrite && right != needed)) {
      return std::nullopt;
    }
    return name;
  }

  void get(const httplib::Request& request, httplib::Response& response) {
    const std::string path = rest(request);
    if (path.empty() || path == "/") {
      response.set_redirect("/" + token_ + "/editor.html");
      return;
    }
    if (path == "/api/files") return listFiles(response);
    if (path.starts_with("/api/file/")) return readFile(path, response);
    // Drops the leading slash; the path is not empty here, since that case was redirected above.
    const std::string name = path.substr(1);
    // The page's files come from memory, never from the folder, and a name must be both in the
    // settings' list and an editor page file.
    for (const story::FileView& file : settings_.page) {
      if (file.name == name && isEditorPageFile(name)) {
        response.set_content(std::string(story::asText(file.bytes)), contentType(name));
        response.set_header("Cache-Control", "no-store");
        return;
      }
    }
    answer(response, 404, "no such file");
  }

  void listFiles(httplib::Response& response) {
    Result<std::vector<std::string>> names = story::folderNames(folder_.get());
    if (!names) return answer(response, 500, "the folder cannot be read: " + names.error().message);
    std::sort(names->begin(), names->end());
    std::string pictures;
    std::string credits = "null";
    for (const std::string& name : *names) {
      // A link is never followed out of the folder: the page is not offered one.
      struct stat status {};
      // A file that vanished since the listing fails here and is left out, as are subfolders and
      // devices.
      if (::fstatat(folder_.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISREG(status.st_mode)) {
        continue;
      }
      const FileRight right = fileRight(name);
      if (right == FileRight::readWrite)
        pictures += (pictures.empty() ? "" : ",") + jsonString(name);
      if (right == FileRight::read) credits = jsonString(name);
    }
    // Two pictures and no credits give, for example,
    // {"folder":"cave","pictures":["A.PIC","B.PIC"],"credits":null}.
    response.set_content("{\"folder\":" + jsonString(settings_.folder.filename().string()) +
                             ",\"pictures\":[" + pictures + "],\"credits\":" + credits + "}",
                         "application/json");
    response.set_header("Cache-Control", "no-store");
  }

  void readFile(const std::string& path, httplib::Response& response) {
    const std::optional<std::string> name = fileNamed(path, FileRight::read);
    if (!name) return answer(response, 404, "not a picture of the folder");
    Result<story::FileHead> file = story::readFileHeadAt(folder_.get(), *name, textLimit);
    if (!file) return answer(response, 404, "cannot read '" + *name + "': " + file.error().message);
    // A cut text is refused rather than sent, since saving it back from the page would lose the
    // rest of the file.
    if (!file->complete()) return answer(response, 413, "'" + *name + "' is over 1 MiB");
    response.set_content(std::string(story::asText(file->bytes)), "text/plain; charset=utf-8");
    // The file may change on disk between two reads, so the browser must not answer from its
    // cache.
    response.set_header("Cache-Control", "no-store");
  }

  void put(const httplib::Request& request, httplib::Response& response) {
    const std::optional<std::string> name = fileNamed(rest(request), FileRight::readWrite);
    if (!name) return answer(response, 403, "refused: only the folder's pictures are saved");
    // httplib runs handlers on several threads; the lock lets one save finish before the next
    // begins.
    const std::lock_guard lock(saving_);
    Result<void> saved = story::saveFileAt(folder_.get(), *name, request.body, keptName(*name),
                                           settings_.folder / *name);
    if (!saved) return answer(response, 500, saved.error().message);
    answer(response, 200, "saved");
  }

  void post(const httplib::Request& request, httplib::Response& response) {
    const std::string path = rest(request);
    // The page's name is the request's body.
    const std::string page = request.body.substr(0, pageNameLimit);
    if (path == "/api/alive") {
      // Both requests cut the name at the same length, so a close matches the beats of its page.
      watch_.beat(page, Clock::now());
    } else if (path == "/api/close") {
      watch_.closed(page, Clock::now());
    } else {
      return answer(response, 404, "no such request");
    }
    answer(response, 200, "ok");
  }

  const EditServerSettings& settings_;
  FileDescriptor folder_;
  const std::string token_;
  httplib::Server server_;
  // Set before the listening starts and only read afterwards, so the handlers need no lock for it.
  int port_ = 0;
  PageWatch watch_;
  std::mutex saving_;
};

}  // namespace

int runEditServer(const EditServerSettings& settings, std::ostream& err) {
  // O_DIRECTORY makes the open fail for anything but a folder, so that is told before a port is
  // taken.
  FileDescriptor folder(
      ::open(settings.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
  if (!folder) {
    err << "tale edit: cannot open '" << settings.folder.string() << "': " << std::strerror(errno)
        << "\n";
    return exit_status::failed;
  }
  EditServer server(settings, std::move(folder));
  return server.run(err);
}

}  // namespace tale::tools::editor
