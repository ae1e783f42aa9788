/*
 * Implements the request handle, whose copies all act on one shared WebRequestData. The setters
 * work until Send marks the state as sent; from then on the client fills in the result and the
 * getters read it. A request is used once, since the sent mark is never cleared. An empty handle
 * has no state, so its getters return empty or zero values and its setters only log.
 */
#include "platform/web/WebRequest.h"

#include "platform/engine/Log.h"
#include "platform/web/WebClient.h"
#include "platform/web/WebRequestData.h"
#include "platform/web/WebSystem.h"

#include <algorithm>
#include <cctype>

namespace platform {

const char* WebResultName(WebResult result) {
    switch (result) {
    case WebResult::InProgress:
        return "InProgress";
    case WebResult::Success:
        return "Success";
    case WebResult::ConnectionError:
        return "ConnectionError";
    case WebResult::ProtocolError:
        return "ProtocolError";
    case WebResult::DataProcessingError:
        return "DataProcessingError";
    }
    return "Unknown";
}

namespace {

// Getters that return a reference need something that outlives the call when the handle is empty.
const std::string EMPTY;

bool SameName(std::string_view a, std::string_view b) {
    // The sizes must match first, since std::equal is given no end for the second name.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::shared_ptr<detail::WebRequestData> MakeData(std::string method, std::string url, std::string body) {
    auto data = std::make_shared<detail::WebRequestData>();
    data->method = std::move(method);
    data->url = std::move(url);
    data->body = std::move(body);
    data->timeoutSeconds = WebRequest::DEFAULT_TIMEOUT_SECONDS;
    data->maxResponseBytes = WebRequest::DEFAULT_MAX_RESPONSE_BYTES;
    return data;
}

std::string FindHeader(const std::vector<std::pair<std::string, std::string>>& headers,
                       std::string_view name) {
    // Searches from the back, so when a server repeats a header the last value is returned. A
    // missing header and an empty one look the same to the caller.
    for (auto it = headers.rbegin(); it != headers.rend(); ++it)
        if (SameName(it->first, name)) return it->second;
    return {};
}

} // namespace

WebRequest WebRequest::Get(std::string url) {
    return WebRequest(MakeData("GET", std::move(url), {}));
}

WebRequest WebRequest::Post(std::string url, std::string body) {
    return WebRequest(MakeData("POST", std::move(url), std::move(body)));
}

const std::string& WebRequest::Method() const {
    return data_ ? data_->method : EMPTY;
}
const std::string& WebRequest::Url() const {
    return data_ ? data_->url : EMPTY;
}
const std::string& WebRequest::Body() const {
    return data_ ? data_->body : EMPTY;
}

// Gate for every setter. Configure reads these fields once, at Send, so a later change could not
// reach the transfer.
bool WebRequest::CheckEditable(const char* what) const {
    if (!data_) {
        Log::Warning(std::string("WEB: ") + what + " on an empty request handle");
        return false;
    }
    if (data_->sent) {
        Log::Warning(std::string("WEB: ") + what + " after Send is ignored (" + data_->url + ")");
        return false;
    }
    return true;
}

bool WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    if (!CheckEditable("SetRequestHeader")) return false;
    // CR or LF would start another header; a NUL would cut the line short
    auto hasBreak = [](std::string_view s) {
        // The explicit length of 3 is needed to include the NUL, where a plain literal would end.
        return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
    };
    // A colon in the name would move the split: "A:B" with value "c" would go out as header A with
    // value "B: c".
    if (name.empty() || name.find(':') != std::string_view::npos || hasBreak(name) || hasBreak(value)) {
        // The name is cut at its first line break so that it cannot start a new line in the log.
        Log::Warning("WEB: refused request header '" +
                     std::string(name.substr(0, name.find_first_of("\r\n"))) +
                     "': names must be non-empty without ':', and neither name nor value may hold CR or LF");
        return false;
    }
    auto& headers = data_->headers;
    // Setting "accept" and then "Accept" leaves one entry, with the first spelling, the first
    // position and the new value.
    auto it = std::find_if(headers.begin(), headers.end(), [&](auto& h) { return SameName(h.first, name); });
    if (it != headers.end())
        it->second = std::string(value);
    else
        headers.emplace_back(std::string(name), std::string(value));
    return true;
}

std::string WebRequest::RequestHeader(std::string_view name) const {
    return data_ ? FindHeader(data_->headers, name) : std::string();
}

float WebRequest::TimeoutSeconds() const {
    return data_ ? data_->timeoutSeconds : 0.f;
}

void WebRequest::SetTimeoutSeconds(float seconds) {
    if (CheckEditable("SetTimeoutSeconds")) data_->timeoutSeconds = seconds;
}

size_t WebRequest::MaxResponseBytes() const {
    return data_ ? data_->maxResponseBytes : 0;
}

void WebRequest::SetMaxResponseBytes(size_t bytes) {
    if (CheckEditable("SetMaxResponseBytes")) data_->maxResponseBytes = bytes;
}

WebRequest& WebRequest::Send(std::function<void(const WebRequest&)> onComplete) {
    WebClient* client = WebSystem::CurrentClient();
    if (!client) {
        Log::Error("WEB: Send with no world to run the request on (" + Url() + ")");
        // Without a client nothing would ever finish the request, so it ends here and Wait can
        // resume. The sent check protects a request that is already running or done.
        if (data_ && !data_->sent) {
            data_->sent = true;
            data_->done = true;
            data_->result = WebResult::ConnectionError;
            data_->error = "no world to run the request on";
        }
        return *this;
    }
    return Send(*client, std::move(onComplete));
}

WebRequest& WebRequest::Send(WebClient& client, std::function<void(const WebRequest&)> onComplete) {
    // Stored before Start, which may queue a refused request for delivery. A second Send must not
    // replace the callback of the first.
    if (data_ && !data_->sent) data_->onComplete = std::move(onComplete);
    client.Start(*this);
    return *this;
}

void WebRequest::Abort() {
    // Once the request has ended, its result stands and a callback still to be delivered will run.
    if (!data_ || data_->done) return;
    // The client pointer is set only while the request runs; the client's Abort then takes it off
    // the running list and marks it done.
    if (data_->client) data_->client->Abort(*this);
    if (!data_->done) {
        // not running on a client (not sent yet, or refused and waiting for delivery): end it here
        data_->sent = true;
        data_->done = true;
        data_->result = WebResult::ConnectionError;
        data_->error = "Request aborted";
        data_->onComplete = nullptr;
    }
}

WaitUntil WebRequest::Wait() const {
    std::shared_ptr<detail::WebRequestData> data = data_;
    if (data && !data->sent) Log::Warning("WEB: waiting on a request that was not sent (" + data->url + ")");
    // The lambda holds the shared state and not this handle, so the handle may go away during the
    // wait. Only a request that is sent and not yet done keeps the routine waiting.
    return WaitUntil{[data] { return !data || !data->sent || data->done; }};
}

bool WebRequest::IsSent() const {
    return data_ && data_->sent;
}
bool WebRequest::IsDone() const {
    return data_ && data_->done;
}
// An empty handle reads as InProgress although nothing will ever end it; Valid tells the two
// apart.
WebResult WebRequest::Result() const {
    return data_ ? data_->result : WebResult::InProgress;
}
const std::string& WebRequest::Error() const {
    return data_ ? data_->error : EMPTY;
}
long WebRequest::ResponseCode() const {
    return data_ ? data_->responseCode : 0;
}
const std::string& WebRequest::Text() const {
    return data_ ? data_->responseText : EMPTY;
}

std::string WebRequest::ResponseHeader(std::string_view name) const {
    // After redirects only the last answer's headers are found, because WriteHeader clears the
    // list at each new status line.
    return data_ ? FindHeader(data_->responseHeaders, name) : std::string();
}

} // namespace platform
