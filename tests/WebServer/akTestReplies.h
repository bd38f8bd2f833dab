// Small builders of the replies and readers of the requests that the test
// servers' state models share: JSON text by hand (no JSON library in the
// tests' toolkit-free part), HTML pages, request values.
#pragma once

#include "WebServer/akTestWebServer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace webtest {

/// `text` as a JSON string, quotes included.
std::string quote(const std::string& text);
/// A JSON array of already written values.
std::string list(const std::vector<std::string>& items);
Reply json(const std::string& body, int status = 200);
/// A whole HTML page of that title around `body`.
Reply html(const std::string& title, const std::string& body, int status = 200);
/// A query, form or multipart text value of the request.
std::string param(const Request& request, const std::string& key, const std::string& otherwise = "");
/// The decimal integer of `text`; 0 when it holds none.
int64_t number(const std::string& text);

}  // namespace webtest
