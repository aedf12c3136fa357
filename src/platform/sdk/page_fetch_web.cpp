/*
 * Sends HTTP requests through the browser's fetch and brings each answer back to its C++ callback.
 * A request is stored under a number, and only that number and plain strings cross into the
 * script. When the fetch settles, the script calls the exported function with the same number,
 * which takes the request out of the map and runs its callback if the asker is still there.
 */
#include <emscripten.h>

#include <map>

#include "platform/sdk/page_fetch.h"

namespace kx::sdk {
namespace {

// Everything one request needs until its answer, by the number the page's script knows it by.
struct Request {
  std::string url;
  std::shared_ptr<bool> alive;
  std::function<void(PageFetchAnswer)> then;
};

std::map<int, Request>& InFlight() {
  static std::map<int, Request> requests;
  return requests;
}

// The browser's fetch, with keepalive: a request made while the page is being hidden or closed
// (the save of a page left at once) still reaches the server after the page has gone. Its
// answer comes back through kestrix_fetch_answered.
EM_JS(void, StartFetch,
      (int id, const char* method, const char* url, const char* authorization, const char* body,
       double timeoutMs),
      {
        const headers = {"Accept" : "application/json"};
        const auth = UTF8ToString(authorization);
        if (auth.length) headers["Authorization"] = auth;
        const text = UTF8ToString(body);
        const init = {method : UTF8ToString(method), headers : headers, keepalive : true};
        if (text.length) {
          // Set only when there is text: fetch refuses a GET that carries a body, even an empty
          // one.
          init.body = text;
          headers["Content-Type"] = "application/json";
        }
        let timer = null;
        if (typeof AbortController != "undefined") {
          const abort = new AbortController();
          init.signal = abort.signal;
          // Aborting makes the fetch fail, so a timeout reaches the catch below and is answered
          // with status 0.
          timer = setTimeout(
              function() { abort.abort(); }, timeoutMs);
        }
        const answer = function(status, reply, problem) {
          if (timer) clearTimeout(timer);
          const put = function(s) {
            // The count leaves out the closing zero byte, hence the one more: "é" is 2 bytes and
            // needs 3.
            const size = lengthBytesUTF8(s) + 1;
            const at = _malloc(size);
            stringToUTF8(s, at, size);
            return at;
          };
          const r = put(reply);
          const p = put(problem);
          // The exported function copies both strings before it returns, so they can be freed
          // right after.
          Module._kestrix_fetch_answered(id, status, r, p);
          _free(r);
          _free(p);
        };
        fetch(UTF8ToString(url), init)
            .then(function(response) {
              // A server error such as 404 also arrives here, with its own status and body; only a
              // request that got no complete answer goes to the catch.
              return response.text().then(function(reply) { answer(response.status, reply, ""); });
            })
            .catch(function(e) { answer(0, "", String(e)); });
      });

}  // namespace

void FetchFromPage(const std::string& method, const std::string& url,
                   const std::string& authorization, const std::string& body, double timeoutSeconds,
                   std::shared_ptr<bool> alive, std::function<void(PageFetchAnswer)> then) {
  static int nextId = 1;
  const int id = nextId++;
  // Stored before the fetch starts, because the answer is matched by this number alone.
  InFlight()[id] = Request{url, std::move(alive), std::move(then)};
  // The script copies the strings before this call returns, so the pointers need not outlive it.
  StartFetch(id, method.c_str(), url.c_str(), authorization.c_str(), body.c_str(),
             timeoutSeconds * 1000.0);
}

}  // namespace kx::sdk

extern "C" EMSCRIPTEN_KEEPALIVE void kestrix_fetch_answered(int id, int status, const char* body,
                                                            const char* problem) {
  auto& requests = kx::sdk::InFlight();
  const auto found = requests.find(id);
  // A number that is no longer in the map has had its answer; a second one is ignored.
  if (found == requests.end()) return;
  // Taken out of the map before the callback runs, so the callback may start another request.
  kx::sdk::Request request = std::move(found->second);
  requests.erase(found);
  kx::sdk::PageFetchAnswer answer;
  answer.status = status;
  answer.body = body ? body : "";
  if (status == 0)
    answer.problem = "no answer from " + request.url +
                     (problem && *problem ? std::string(" (") + problem + ")" : "");
  // The flag is read now, not when the request was made, so an asker that has gone since is not
  // called.
  if (*request.alive && request.then) request.then(std::move(answer));
}
