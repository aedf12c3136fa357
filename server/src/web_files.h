// WebFiles: the browser build of the game, served from memory (kestrix-server --web DIR).
//
// Load reads the page's files in DIR once, at start (its top level only, and only files of the
// types a page loads: .html .js .mjs .wasm .data .json .css .png .svg .ico, so a build folder's
// own lists and objects stay unserved), and keeps each with its content type,
// a gzip copy (made once, kept only when it is smaller) and an entity tag from a hash of its
// content. Answer then serves a request path from memory alone: nothing on disk is touched per
// request, so no path a client sends can reach outside DIR (a name not loaded is simply 404).
// Hidden files (a leading dot) are not served.
//
// Caching: every answer carries its ETag with "Cache-Control: no-cache", so a browser keeps
// its copy and revalidates it (a matching If-None-Match is answered 304 without a body); a new
// build changes the tags. Answers vary on Accept-Encoding.
//
// Isolation: a build with threads (emscripten's pthreads emit "<name>.worker.js") needs the
// page cross-origin isolated; then every answer carries Cross-Origin-Opener-Policy: same-origin
// and Cross-Origin-Embedder-Policy: require-corp.
//
// Independent of any HTTP library: the server's routes hand the path and two request headers
// over and copy the answer out. Threads: Answer may be called from any number of threads at once
// (the files are never changed after Load).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kxs {

struct WebAnswer {
  int status = 404;
  // The body, shared with the loaded files (no copy per request); empty for 304 and 404.
  std::shared_ptr<const std::string> body;
  std::string contentType;                                   // "" when there is no body
  std::string contentEncoding;                               // "gzip" or ""
  std::vector<std::pair<std::string, std::string>> headers;  // ETag, Cache-Control, Vary, ...
};

class WebFiles {
 public:
  // At most this much is loaded (the game's build is a few megabytes).
  static constexpr std::uintmax_t kMaxTotalBytes = 256u << 20;

  // Nothing, with `error` filled, when DIR is not a readable folder, holds no index.html, or is
  // larger than kMaxTotalBytes.
  static std::optional<WebFiles> Load(const std::filesystem::path& dir, std::string* error);

  // `path`: the request's path, without its query ("/" is "/index.html"); `acceptEncoding` and
  // `ifNoneMatch`: those request headers ("" when absent).
  WebAnswer Answer(std::string_view path, std::string_view acceptEncoding,
                   std::string_view ifNoneMatch) const;

  // Serves `contents` at `path` as well ("/kestrix-web.json"), typed by its name, in place of
  // any loaded file of that path: what the server itself tells the page.
  void Add(const std::string& path, std::string contents);

  bool needsIsolation() const { return isolate_; }
  std::size_t fileCount() const { return files_.size(); }
  // Bytes a browser downloads for the whole build when it takes gzip (for the server's log).
  std::uintmax_t compressedBytes() const;

  // The content type of a file name, by its extension; "" for a file the page never loads.
  static std::string ContentTypeOf(std::string_view name);

 private:
  struct File {
    std::shared_ptr<const std::string> plain;
    std::shared_ptr<const std::string> gzip;  // null when compressing does not pay
    std::string contentType;
    std::string etag;  // quoted, as HTTP writes it
  };
  static File MakeFile(std::string contents, std::string contentType);
  std::map<std::string, File, std::less<>> files_;  // by request path ("/kestrix.wasm")
  bool isolate_ = false;
};

// `data` compressed in the gzip format (RFC 1952) at the best level; nothing when zlib fails.
std::optional<std::string> Gzip(std::string_view data);

}  // namespace kxs
