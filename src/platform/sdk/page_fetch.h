// One HTTP request from a web page through the browser's own fetch, answered later on the page's
// thread. Browser build only; the backend client's transport there. Requests are sent with
// keepalive, so one made while the page is being closed (its last save) still arrives.
//
// The request goes to `url` with "Accept: application/json", the given Authorization header
// and, for a body, "Content-Type: application/json". `then` runs once: with the status and body
// of any answer the server gave (errors included), or status 0 and `problem` when none came in
// `timeoutSeconds`. When `alive` is false by then, the answer is dropped instead (its asker has
// gone).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kx::sdk {

struct PageFetchAnswer {
  int status = 0;  // 0: no answer
  std::string body;
  std::string problem;
};

void FetchFromPage(const std::string& method, const std::string& url,
                   const std::string& authorization, const std::string& body, double timeoutSeconds,
                   std::shared_ptr<bool> alive, std::function<void(PageFetchAnswer)> then);

}  // namespace kx::sdk
