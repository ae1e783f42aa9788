#pragma once
// WebClient: runs web requests side by side on libcurl's multi interface. Poll moves every
// transfer on without waiting (sockets are never waited on) and then runs the completion
// callbacks of the requests that ended, on the calling thread. The world's WebSystem owns one
// client and polls it once per frame.

#include "platform/web/WebRequest.h"

#include <memory>

namespace platform {

class WebClient {
public:
    /// Makes a client with no requests.
    WebClient();
    /// Aborts every running request (their callbacks do not run).
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    /// Starts a request. A refused one (not http or https, already sent, empty handle) is logged
    /// and ends with a connection error delivered by the next Poll; returns false then.
    bool Start(const WebRequest& request);
    /// Moves running transfers on without blocking, then runs the callbacks of finished requests.
    void Poll();
    /// Stops a running request of this client; it reads as aborted and its callback does not run.
    void Abort(const WebRequest& request);
    /// Stops every running request.
    void AbortAll();
    /// Requests started and not yet delivered.
    int PendingCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
