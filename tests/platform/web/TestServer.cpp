/*
 * Runs an HTTP server on a thread of its own so that web requests can be tested over a real
 * connection without leaving the machine. The constructor registers the routes, binds a port and
 * returns only once the server is listening, so an address from Url can be used at once. Handlers
 * run on the server's threads and share the release flag and the last headers with the test's
 * thread, both under one mutex. The destructor releases held answers before it stops and joins the
 * server.
 */
#include "tests/platform/web/TestServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// The mutex guards release and lastHeaders; port is written before the server thread starts and
// only read after that.
struct TestServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::string lastHeaders;
};

TestServer::TestServer() : impl_(std::make_unique<Impl>()) {
    auto& s = impl_->server;
    auto echo = [this](const httplib::Request& req, httplib::Response& res) {
        std::string headers;
        for (auto& [name, value] : req.headers)
            headers += name + ": " + value + "\n";
        {
            // The text is built before locking, so the mutex is held just for the copy.
            std::lock_guard lock(impl_->mutex);
            impl_->lastHeaders = headers;
        }
        res.set_content(req.method + "|" + req.get_header_value("X-Test") + "|" +
                            req.get_header_value("Content-Type") + "|" + req.body,
                        "text/plain");
    };
    s.Get("/echo", echo);
    s.Post("/echo", echo);
    s.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo"); });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("no such page", "text/plain");
    });
    s.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(impl_->mutex);
        // The predicate makes a Release that came before the request count too: the flag stays
        // set, and later calls answer at once.
        impl_->released.wait_for(lock, std::chrono::seconds(5), [this] { return impl_->release; });
        res.set_content("late", "text/plain");
    });
    s.Get(R"(/size/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    s.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        size_t total = std::stoul(req.matches[1]);
        res.set_chunked_content_provider("text/plain", [total](size_t offset, httplib::DataSink& sink) {
            // Also covers N = 0, which ends the answer without sending a chunk.
            if (offset >= total) {
                sink.done();
                return true;
            }
            // Sends 64 KiB at a time and the rest last: 1048577 bytes go out as 16 full chunks and
            // one of a single byte.
            std::string chunk(std::min<size_t>(64 * 1024, total - offset), 'y');
            return sink.write(chunk.data(), chunk.size());
        });
    });
    // Binding here and not on the thread means the port is known before anyone can ask for an
    // address.
    impl_->port = s.bind_to_any_port("127.0.0.1");
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // stop() only reaches a server that is already listening
    while (!impl_->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
    // Must come first: a handler still waiting in /hold would keep the join below waiting until
    // its 5 s ran out.
    Release();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::string TestServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

void TestServer::Release() {
    {
        // Setting the flag under the mutex keeps the waiting handler from missing the wake-up
        // between its check and its sleep.
        std::lock_guard lock(impl_->mutex);
        impl_->release = true;
    }
    impl_->released.notify_all();
}

std::string TestServer::LastEchoHeaders() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->lastHeaders;
}

std::string TestServer::ClosedUrl() {
    // a port that was just free: bind it without listening, note it and let it go
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one, which getsockname then reads back.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}
