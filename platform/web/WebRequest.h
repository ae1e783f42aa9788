#pragma once
// WebRequest: one GET or POST. A request is a handle to shared state: copies see the same
// request, and the state lives while any copy (or the running client) holds it.
//
//   WebRequest request = WebRequest::Post(url, json);
//   request.SetRequestHeader("Content-Type", "application/json");
//   request.Send();
//   co_await request.Wait();
//   if (request.Result() != WebResult::Success) Log::Error(request.Error());

#include "platform/engine/Routine.h"
#include "platform/web/WebResult.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class WebClient;

namespace detail {
struct WebRequestData;
}

class WebRequest {
public:
    /// Default limit on how long a request may take, in seconds.
    static constexpr float DEFAULT_TIMEOUT_SECONDS = 10.f;
    /// Default cap on the size of an answer: one MiB, far above any answer the game expects.
    static constexpr size_t DEFAULT_MAX_RESPONSE_BYTES = 1024 * 1024;

    /// An empty handle; every call on it is logged and ignored.
    WebRequest() = default;
    /// A GET of the address (http or https only; others fail when sent).
    static WebRequest Get(std::string url);
    /// A POST of a raw body to the address; without a Content-Type header it goes out as
    /// "application/octet-stream".
    static WebRequest Post(std::string url, std::string body);

    /// True when this handle refers to a request.
    bool Valid() const { return data_ != nullptr; }
    explicit operator bool() const { return Valid(); }

    /// "GET" or "POST" (empty for an empty handle).
    const std::string& Method() const;
    /// The address of the request.
    const std::string& Url() const;
    /// The raw body of a POST.
    const std::string& Body() const;

    /// Sets a request header before sending; refuses (false, with a warning) names or values
    /// with CR, LF or NUL, empty names or names with ':', and changes after Send.
    bool SetRequestHeader(std::string_view name, std::string_view value);
    /// The value of a request header set earlier (case-insensitive name), or empty.
    std::string RequestHeader(std::string_view name) const;
    /// Seconds before the request gives up with a connection error; 0 or less waits for ever.
    float TimeoutSeconds() const;
    /// Sets the timeout; ignored (with a warning) after Send.
    void SetTimeoutSeconds(float seconds);
    /// Largest answer taken in, in bytes; a larger one ends with a data-processing error.
    size_t MaxResponseBytes() const;
    /// Sets the cap on the answer; ignored (with a warning) after Send.
    void SetMaxResponseBytes(size_t bytes);

    /// Starts the request on the current world's WebSystem; onComplete runs once on the main
    /// thread when it ends (never inside this call). Sending twice is logged and ignored;
    /// with no world it is logged and the request ends at once with a connection error,
    /// without running onComplete.
    WebRequest& Send(std::function<void(const WebRequest&)> onComplete = {});
    /// Starts the request on this client (tests and code outside a world).
    WebRequest& Send(WebClient& client, std::function<void(const WebRequest&)> onComplete = {});
    /// Stops a running request: it reads as done with a connection error "Request aborted",
    /// and its completion callback does not run.
    void Abort();

    /// Something a routine can await: resumes on the first frame after the request ended (at
    /// once, on the next frame, for a request that was never sent, so a routine never hangs).
    WaitUntil Wait() const;

    /// True once Send was called.
    bool IsSent() const;
    /// True once the request ended, whatever the result.
    bool IsDone() const;
    /// How it ended (InProgress until then).
    WebResult Result() const;
    /// What went wrong: the libcurl message, the HTTP status line, or why it was refused.
    const std::string& Error() const;
    /// The HTTP status of the answer, 0 when none came.
    long ResponseCode() const;
    /// The body of the answer (also kept for protocol errors; empty over the cap).
    const std::string& Text() const;
    /// A response header by case-insensitive name, or empty.
    std::string ResponseHeader(std::string_view name) const;

    /// The shared state (for the client).
    const std::shared_ptr<detail::WebRequestData>& Data() const { return data_; }
    /// A handle to existing state (for the client).
    explicit WebRequest(std::shared_ptr<detail::WebRequestData> data) : data_(std::move(data)) {}

private:
    bool CheckEditable(const char* what) const;
    std::shared_ptr<detail::WebRequestData> data_;
};

} // namespace platform
