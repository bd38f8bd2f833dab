/*
 * Turns plain values into JSON text and ready replies, and reads values back out of recorded
 * requests. JSON is put together as strings, so escaping happens in one place and the array
 * builder joins its items as they are.
 */
#include "WebServer/akTestReplies.h"

#include <cstdio>

namespace webtest {

std::string quote(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string list(const std::vector<std::string>& items)
{
    // Items go in unescaped, so a string must have been through quote() first.
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? "," : "") + items[i];
    return out + "]";
}

Reply json(const std::string& body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

Reply html(const std::string& title, const std::string& body, int status)
{
    Reply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    reply.body = "<!DOCTYPE html><html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
    return reply;
}

std::string param(const Request& request, const std::string& key, const std::string& otherwise)
{
    const auto found = request.params.find(key);
    return found == request.params.end() ? otherwise : found->second;
}

int64_t number(const std::string& text)
{
    // Text without leading digits and values out of range both throw and give 0; trailing text is
    // ignored, so "12ab" gives 12.
    try {
        return std::stoll(text);
    } catch (...) {
        return 0;
    }
}

}  // namespace webtest
