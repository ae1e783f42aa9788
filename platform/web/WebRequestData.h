#pragma once
// The shared state behind a WebRequest handle; used by WebRequest and WebClient only.

#include "platform/web/WebResult.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class WebRequest;
class WebClient;

namespace detail {

/// Everything a request carries: what to send, how it ended and who to tell.
struct WebRequestData {
    /// "GET" or "POST".
    std::string method;
    /// The address asked for.
    std::string url;
    /// The raw body of a POST.
    std::string body;
    /// Request headers in the order they were set (a name set twice keeps its last value).
    std::vector<std::pair<std::string, std::string>> headers;
    /// Seconds before the request gives up; 0 or less waits for ever.
    float timeoutSeconds = 10.f;
    /// Largest answer taken in, in bytes.
    size_t maxResponseBytes = 1024 * 1024;

    /// True once Send was called.
    bool sent = false;
    /// True once the request ended (whatever the result).
    bool done = false;
    WebResult result = WebResult::InProgress;
    /// What went wrong, empty on success.
    std::string error;
    /// The HTTP status of the answer, 0 when none came.
    long responseCode = 0;
    /// The body of the answer.
    std::string responseText;
    /// The status line of the answer ("HTTP/1.1 404 Not Found").
    std::string statusLine;
    /// Response headers as received (names as sent by the server).
    std::vector<std::pair<std::string, std::string>> responseHeaders;
    /// Set when the answer grew past the cap while it came in.
    bool overCap = false;

    /// Runs once when the request ends, on the main thread.
    std::function<void(const WebRequest&)> onComplete;
    /// The client the request runs on, while it runs.
    WebClient* client = nullptr;
    /// The libcurl easy handle while the request runs.
    void* easy = nullptr;
    /// The libcurl header list while the request runs.
    void* headerList = nullptr;
    /// libcurl's detailed message of a failure (its error buffer holds 256 bytes).
    char errorBuffer[256] = {};
};

} // namespace detail
} // namespace platform
