/*
 * Runs an HTTP server on a background thread and shares its answer and its request list with the
 * test's thread. One handler serves POST and GET on every path, recording the request and replying
 * under a lock. The constructor returns only once the server is running, so a client can connect
 * straight away.
 */
#include "tests/services/ConversionServer.h"

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

struct ConversionServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Guards status, text and requests; port is written before the thread starts and needs no
    // lock. It is mutable so that the const Requests can take it.
    mutable std::mutex mutex;
    int status = 200;
    std::string text = "ok";
    std::vector<Received> requests;
};

ConversionServer::ConversionServer() : impl_(std::make_unique<Impl>()) {
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(impl_->mutex);
        impl_->requests.push_back({req.method, req.path, req.get_header_value("Content-Type"), req.body});
        res.status = impl_->status;
        res.set_content(impl_->text, "text/plain");
    };
    // one request per connection: a client's idle connection never holds up stopping the server
    impl_->server.set_keep_alive_max_count(1);
    impl_->server.Post(R"(/.*)", record);
    impl_->server.Get(R"(/.*)", record);
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    while (!impl_->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ConversionServer::~ConversionServer() {
    // The thread stays in its listen call until stop, so joining first would wait forever.
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::string ConversionServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

void ConversionServer::SetAnswer(int status, std::string text) {
    std::lock_guard lock(impl_->mutex);
    impl_->status = status;
    impl_->text = std::move(text);
}

std::vector<ConversionServer::Received> ConversionServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}
