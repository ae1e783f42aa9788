#pragma once
// A local HTTP server standing in for the attribution endpoint: it records every request it
// gets and answers with the status and text the test chose.

#include <memory>
#include <string>
#include <vector>

class ConversionServer {
public:
    /// One request as the server saw it.
    struct Received {
        std::string method;
        std::string path;
        std::string contentType;
        std::string body;
    };

    /// Starts listening on a free port of 127.0.0.1, answering 200 "ok".
    ConversionServer();
    /// Stops the server.
    ~ConversionServer();
    ConversionServer(const ConversionServer&) = delete;
    ConversionServer& operator=(const ConversionServer&) = delete;

    /// "http://127.0.0.1:PORT".
    std::string BaseUrl() const;
    /// Sets the status and text of later answers.
    void SetAnswer(int status, std::string text);
    /// Every request so far, oldest first.
    std::vector<Received> Requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
