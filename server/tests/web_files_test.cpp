// The browser build's files as the server answers them: types, gzip, entity tags, isolation,
// and nothing outside the loaded set.
#include "web_files.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <string>

namespace kxs {
namespace {

namespace fs = std::filesystem;

// Loads a folder made to look like a browser build into WebFiles and checks what it answers for a
// path, an Accept-Encoding value and an entity tag, with no HTTP server in between. SetUp writes
// page files next to build leftovers, and a test that changes the folder does so before it loads
// it. Gunzip unpacks a compressed body in one pass, with room for 1 MiB, so it can be compared
// with the file on disk.
std::string Gunzip(const std::string& packed) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
  // format.
  EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
  std::string out(1 << 20, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return out;
}

// Matches the name exactly, case included. A missing header gives "", so comparing with "" also
// checks that a header is absent.
std::string Header(const WebAnswer& a, const std::string& name) {
  for (const auto& [key, value] : a.headers)
    if (key == name) return value;
  return "";
}

class WebFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder;
    // anything left from an earlier run is removed first.
    dir_ = fs::temp_directory_path() / ("kestrix-web-files-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "CMakeFiles");
    Write("index.html", "<!doctype html><title>Kestrix</title>" + std::string(600, ' '));
    Write("kestrix.js", "var Module = {};" + std::string(4000, ';'));
    // The length is given because the literal starts with a zero byte; without it the string would
    // end there and be empty.
    Write("kestrix.wasm", std::string("\0asm\1\0\0\0", 8) + std::string(5000, '\0'));
    Write("kestrix.data", std::string(3000, 'x'));
    // From here on come the files that must not be served, except tiny.css, which is served but
    // stays uncompressed.
    Write("build.ninja", "rule cc");
    Write("CMakeCache.txt", "SECRET=1");
    Write(".hidden.js", "hidden");
    Write("CMakeFiles/inner.js", "inner");
    Write("tiny.css", "a{}");
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Write(const std::string& name, const std::string& text) {
    // Opening truncates an existing file, and the temporary stream closes at the end of the
    // statement, so the text is on disk before a following Load.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  WebFiles Load() {
    std::string error;
    std::optional<WebFiles> web = WebFiles::Load(dir_, &error);
    EXPECT_TRUE(web) << error;
    return std::move(*web);
  }
  fs::path dir_;
};

TEST_F(WebFilesTest, ServesEachFileWithItsTypeAndGzipWhenTaken) {
  const WebFiles web = Load();
  // `gzip` is the expected outcome. A quality of 0 refuses gzip even though it is named, "*"
  // accepts it unnamed, and an empty header gets the plain file.
  struct Case {
    const char* path;
    const char* type;
    const char* accept;
    bool gzip;
  } cases[] = {
      {"/", "text/html; charset=utf-8", "gzip, deflate, br", true},
      {"/index.html", "text/html; charset=utf-8", "", false},
      {"/kestrix.js", "text/javascript; charset=utf-8", "gzip", true},
      {"/kestrix.wasm", "application/wasm", "br;q=1.0, gzip;q=0.8", true},
      {"/kestrix.wasm", "application/wasm", "gzip;q=0", false},
      {"/kestrix.data", "application/octet-stream", "*", true},
      {"/tiny.css", "text/css; charset=utf-8", "gzip", false},  // too small to pay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " with Accept-Encoding: " + c.accept);
    const WebAnswer a = web.Answer(c.path, c.accept, "");
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.contentType, c.type);
    EXPECT_EQ(a.contentEncoding, c.gzip ? "gzip" : "");
    ASSERT_TRUE(a.body);
    const std::string path = std::string(c.path) == "/" ? "/index.html" : c.path;
    // The leading slash is cut off because joining an absolute path to dir_ would replace dir_.
    std::ifstream in(dir_ / path.substr(1), std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(c.gzip ? Gunzip(*a.body) : *a.body, original);
    // Expected on plain answers too, so that a cache keeps the two forms of a file apart.
    EXPECT_EQ(Header(a, "Vary"), "Accept-Encoding");
    EXPECT_EQ(Header(a, "Cache-Control"), "no-cache");
  }
  EXPECT_FALSE(web.needsIsolation());
  EXPECT_EQ(Header(web.Answer("/", "", ""), "Cross-Origin-Opener-Policy"), "");
}

TEST_F(WebFilesTest, AnswersNotFoundForAnythingOutsideThePageFiles) {
  const WebFiles web = Load();
  // The first four exist on disk, so their 404 comes from the choice of files and not from
  // absence. The others try parent folders, plain and percent-encoded, a trailing slash, and a
  // missing file of a served type.
  for (const char* path : {"/build.ninja", "/CMakeCache.txt", "/.hidden.js", "/CMakeFiles/inner.js",
                           "/../index.html", "/%2e%2e/etc/passwd", "/index.html/", "/nothing.js"}) {
    SCOPED_TRACE(path);
    const WebAnswer a = web.Answer(path, "gzip", "");
    EXPECT_EQ(a.status, 404);
    EXPECT_FALSE(a.body);
  }
}

TEST_F(WebFilesTest, ARevalidationWithTheSameTagGetsNotModifiedAndANewBuildANewTag) {
  const std::string tag = Header(Load().Answer("/kestrix.wasm", "", ""), "ETag");
  ASSERT_FALSE(tag.empty());
  // The tag came from an uncompressed answer and still matches when gzip is accepted; the weak
  // form with W/ matches as well.
  EXPECT_EQ(Load().Answer("/kestrix.wasm", "gzip", tag).status, 304);
  EXPECT_EQ(Load().Answer("/kestrix.wasm", "gzip", "W/" + tag).status, 304);
  EXPECT_EQ(Load().Answer("/kestrix.wasm", "gzip", "\"other\"").status, 200);
  Write("kestrix.wasm", "a new build");
  const WebFiles rebuilt = Load();
  EXPECT_NE(Header(rebuilt.Answer("/kestrix.wasm", "", ""), "ETag"), tag);
  // The old tag no longer matches after the rebuild, so the client gets the whole new file instead
  // of 304.
  EXPECT_EQ(rebuilt.Answer("/kestrix.wasm", "", tag).status, 200);
}

TEST_F(WebFilesTest, AThreadedBuildIsServedCrossOriginIsolated) {
  // Adding this worker file is the only change to the folder, and it turns isolation on. Browsers
  // need both headers before they allow the shared memory that threads use.
  Write("kestrix.worker.js", "self.onmessage = null;");
  const WebFiles web = Load();
  EXPECT_TRUE(web.needsIsolation());
  // The headers are expected on a 404 as well as on served files.
  for (const char* path : {"/", "/kestrix.wasm", "/missing"}) {
    const WebAnswer a = web.Answer(path, "", "");
    EXPECT_EQ(Header(a, "Cross-Origin-Opener-Policy"), "same-origin") << path;
    EXPECT_EQ(Header(a, "Cross-Origin-Embedder-Policy"), "require-corp") << path;
  }
}

TEST_F(WebFilesTest, RefusesAFolderThatIsNotABuild) {
  std::string error;
  EXPECT_FALSE(WebFiles::Load(dir_ / "missing", &error));
  EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
  // The other page files are still there, so the refusal is for the missing start page alone, and
  // the error must name it.
  fs::remove(dir_ / "index.html");
  EXPECT_FALSE(WebFiles::Load(dir_, &error));
  EXPECT_NE(error.find("index.html"), std::string::npos) << error;
}

}  // namespace
}  // namespace kxs
