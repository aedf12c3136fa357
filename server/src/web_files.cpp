/*
 * Loads a folder of web files into a map keyed by request path and answers requests from that map.
 * Load filters by name and type, reads each file, tags it and tries to compress it; Add puts
 * in-memory contents through the same preparation. Answer looks the path up, settles revalidation
 * by tag first, and only then chooses between the gzip and the plain body. Bodies are shared
 * pointers, so an answer stays valid however long its receiver keeps it.
 */
#include "web_files.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kxs {
namespace {

namespace fs = std::filesystem;

// FNV-1a, 64 bits: a tag only has to change when the content does.
std::string EntityTag(std::string_view data) {
  std::uint64_t hash = 1469598103934665603ull;
  for (const char c : data) {
    // Where char is signed, a byte of 0x80 or more would widen with its upper bits set and change
    // the hash, so the same file would get another tag on another platform.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char text[40];
  // The quotes are part of the tag. The longest result is 1 + 16 + 1 + 16 + 1 = 35 characters,
  // which fits the buffer; 300 bytes of content give a tag ending in -12c.
  std::snprintf(text, sizeof(text), "\"%016llx-%zx\"", static_cast<unsigned long long>(hash),
                data.size());
  return text;
}

// Text types carry a charset suffix, so they are matched by prefix and the others by the whole
// string. PNG stays out because its data is already deflated.
bool Compressible(std::string_view contentType) {
  return contentType.rfind("text/", 0) == 0 || contentType == "application/wasm" ||
         contentType == "application/json" || contentType == "application/octet-stream" ||
         contentType == "image/svg+xml";
}

// Whether an Accept-Encoding header takes gzip (a "gzip;q=0" refuses it).
bool TakesGzip(std::string_view accept) {
  std::size_t at = 0;
  while (at < accept.size()) {
    std::size_t end = accept.find(',', at);
    if (end == std::string_view::npos) end = accept.size();
    std::string_view item = accept.substr(at, end - at);
    at = end + 1;
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    const std::size_t semicolon = item.find(';');
    std::string_view name = item.substr(0, semicolon);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    // The first item naming gzip or * decides. For "br, gzip;q=0.5" the item br is passed over,
    // then gzip is found with 0.5 and the answer is true.
    if (name != "gzip" && name != "*") continue;
    if (semicolon == std::string_view::npos) return true;
    std::string_view params = item.substr(semicolon + 1);
    const std::size_t q = params.find("q=");
    if (q == std::string_view::npos) return true;
    // strtod needs a terminated string, which a view into the header is not. Text that is no
    // number reads as 0 and so refuses gzip.
    const std::string value(params.substr(q + 2));
    return std::strtod(value.c_str(), nullptr) > 0.0;
  }
  return false;
}

// Whether an If-None-Match header names `etag` (or is "*").
bool Matches(std::string_view ifNoneMatch, std::string_view etag) {
  if (ifNoneMatch.empty()) return false;
  if (ifNoneMatch == "*") return true;
  // A list of tags, each perhaps weak (W/"..."): the quoted tag anywhere in it is a match.
  return ifNoneMatch.find(etag) != std::string_view::npos;
}

}  // namespace

WebFiles::File WebFiles::MakeFile(std::string contents, std::string contentType) {
  File file;
  file.contentType = std::move(contentType);
  auto plain = std::make_shared<const std::string>(std::move(contents));
  // The tag comes from the uncompressed content, so the gzip and plain forms of a file share it.
  file.etag = EntityTag(*plain);
  if (Compressible(file.contentType) && plain->size() > 256)
    if (std::optional<std::string> packed = Gzip(*plain); packed && packed->size() < plain->size())
      file.gzip = std::make_shared<const std::string>(std::move(*packed));
  file.plain = std::move(plain);
  return file;
}

// `path` needs its leading slash, since Answer looks it up as given. The map is changed without a
// lock, so this must not run while another thread is in Answer. Added contents do not count
// towards the size limit.
void WebFiles::Add(const std::string& path, std::string contents) {
  files_[path] = MakeFile(std::move(contents), ContentTypeOf(path));
}

std::optional<std::string> Gzip(std::string_view data) {
  z_stream stream{};
  // 15 window bits + 16: the gzip wrapper instead of zlib's.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::nullopt;
  // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete;
  // the string is cut to the bytes written afterwards.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  const std::size_t written = stream.total_out;
  // Freed before the result is checked, so the failing return leaks no zlib state.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) return std::nullopt;
  out.resize(written);
  return out;
}

// Compares the end of the name, case included: "A.PNG" gets no type. No extension in the table is
// the end of another, so the order of the entries does not matter.
std::string WebFiles::ContentTypeOf(std::string_view name) {
  static const std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".data", "application/octet-stream"},
      {".json", "application/json"},
      {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
  };
  for (const auto& [extension, type] : kTypes)
    if (name.size() >= extension.size() && name.substr(name.size() - extension.size()) == extension)
      return std::string(type);
  return "";
}

std::optional<WebFiles> WebFiles::Load(const fs::path& dir, std::string* error) {
  const auto fail = [&](std::string text) -> std::optional<WebFiles> {
    if (error) *error = std::move(text);
    return std::nullopt;
  };
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return fail("--web " + dir.string() + " is not a folder");
  if (!fs::is_regular_file(dir / "index.html", ec))
    return fail("--web " + dir.string() + " holds no index.html (run make web)");

  WebFiles web;
  std::uintmax_t total = 0;
  fs::directory_iterator it(dir, ec);
  if (ec) return fail("cannot read " + dir.string() + ": " + ec.message());
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return fail("cannot read " + dir.string() + ": " + ec.message());
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.' || !it->is_regular_file(ec)) continue;
    const std::string contentType = ContentTypeOf(name);
    if (contentType.empty()) continue;  // the build's own files: lists, logs, objects
    // The size is added before the file is read, so a folder over the limit is refused without
    // pulling the file that crosses it into memory. A total of exactly the limit passes.
    total += it->file_size(ec);
    if (total > kMaxTotalBytes)
      return fail("--web " + dir.string() + " holds more than 256 MiB; is it the game's build?");
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    // A file that could not be opened has failed without reaching its end, and is reported here.
    // An empty file sets the failure on `content` instead, so it loads as an empty string.
    if (!in && !in.eof()) return fail("cannot read " + it->path().string());
    File file;
    file.contentType = contentType;
    auto plain = std::make_shared<const std::string>(content.str());
    file.etag = EntityTag(*plain);
    if (Compressible(file.contentType) && plain->size() > 256)
      if (std::optional<std::string> packed = Gzip(*plain);
          packed && packed->size() < plain->size())
        file.gzip = std::make_shared<const std::string>(std::move(*packed));
    file.plain = std::move(plain);
    // The suffix is 10 characters long, so "kestrix.worker.js" turns isolation on for the whole
    // build.
    if (name.size() > 10 && name.substr(name.size() - 10) == ".worker.js") web.isolate_ = true;
    web.files_["/" + name] = std::move(file);
  }
  return web;
}

// Counts the gzip copy where one was kept and the plain content otherwise, including whatever Add
// put in.
std::uintmax_t WebFiles::compressedBytes() const {
  std::uintmax_t total = 0;
  for (const auto& [path, file] : files_) total += (file.gzip ? file.gzip : file.plain)->size();
  return total;
}

WebAnswer WebFiles::Answer(std::string_view path, std::string_view acceptEncoding,
                           std::string_view ifNoneMatch) const {
  WebAnswer answer;
  // Added before the lookup so that a 404 carries the isolation headers too.
  if (isolate_) {
    answer.headers.emplace_back("Cross-Origin-Opener-Policy", "same-origin");
    answer.headers.emplace_back("Cross-Origin-Embedder-Policy", "require-corp");
  }
  if (path.empty() || path == "/") path = "/index.html";
  const auto found = files_.find(path);
  if (found == files_.end()) return answer;
  const File& file = found->second;
  answer.headers.emplace_back("ETag", file.etag);
  answer.headers.emplace_back("Cache-Control", "no-cache");
  answer.headers.emplace_back("Vary", "Accept-Encoding");
  answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
  // Checked after the caching headers are in place, so a 304 repeats them, and before the body and
  // content type are set, so it has neither.
  if (Matches(ifNoneMatch, file.etag)) {
    answer.status = 304;
    return answer;
  }
  answer.status = 200;
  answer.contentType = file.contentType;
  if (file.gzip && TakesGzip(acceptEncoding)) {
    answer.body = file.gzip;
    answer.contentEncoding = "gzip";
  } else {
    answer.body = file.plain;
  }
  return answer;
}

}  // namespace kxs
