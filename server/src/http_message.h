// One HTTP request as the routes see it (the head and body already read and checked by the
// transport) and the answer they give. Plain data: the routes know nothing of sockets.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kxs {

struct HttpRequest {
  std::string method;                                        // "GET", "POST", ...
  std::string path;                                          // percent-decoded, without the query
  std::vector<std::pair<std::string, std::string>> query;    // decoded, in order
  std::vector<std::pair<std::string, std::string>> headers;  // names as sent
  std::string body;
  std::string peerAddress;      // the address the connection came from
  bool queryMalformed = false;  // a bad percent escape in the path or the query

  bool HasParam(std::string_view name) const;
  std::size_t ParamCount(std::string_view name) const;
  // The `index`th value of `name` ("" when there is none).
  std::string Param(std::string_view name, std::size_t index = 0) const;
  // The first header of that name, compared without case ("" when there is none).
  std::string Header(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;  // further header lines, as given
};

// Splits a request target ("/path?a=1&b=%20") into the request's decoded path and query.
void ParseTarget(std::string_view target, HttpRequest* request);

}  // namespace kxs
