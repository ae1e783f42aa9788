#pragma once
// A local HTTP server on its own thread for the web tests, with a few fixed routes:
//   GET/POST /echo   answers "METHOD|X-Test header|Content-Type header|body"
//   GET /moved       a redirect to /echo
//   GET /missing     404 with the text "no such page"
//   GET /hold        answers "late" once Release() is called (or after 5 s)
//   GET /size/N      an answer of N bytes with a Content-Length
//   GET /chunked/N   an answer of N bytes sent in chunks, with no Content-Length

#include <memory>
#include <string>

class TestServer {
public:
    /// Starts listening on a free port of 127.0.0.1.
    TestServer();
    /// Releases held answers and stops the server.
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    /// "http://127.0.0.1:PORT" followed by the path.
    std::string Url(const std::string& path) const;
    /// Lets held answers go out.
    void Release();
    /// The headers of the last request to /echo, one "Name: value" per line.
    std::string LastEchoHeaders() const;

    /// An address on this machine where nothing listens.
    static std::string ClosedUrl();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
