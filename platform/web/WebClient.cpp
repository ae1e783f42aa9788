/*
 * Drives HTTP transfers through one libcurl multi handle and records how each request ended. Start
 * sets up an easy handle and puts the request on the running list; Poll advances the transfers,
 * moves ended ones to the finished list and then runs their callbacks. The running list shares
 * ownership of the request data, which matters because libcurl holds raw pointers into it. No lock
 * guards the lists, so calls on one client must not overlap between threads.
 */
#include "platform/web/WebClient.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/web/WebRequestData.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {

namespace {

using Data = detail::WebRequestData;

// Global setup belongs before any other libcurl call and is needed once per process, however many
// clients are made.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsWebAddress(const std::string& url) {
    auto starts = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

std::string Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

size_t WriteBody(char* ptr, size_t size, size_t count, void* user) {
    auto* data = static_cast<Data*>(user);
    size_t n = size * count;
    // Checked before appending, so the stored text never exceeds the cap: with a cap of 1000 and
    // 900 bytes held, a chunk of 100 fits and one of 101 stops the transfer.
    if (data->responseText.size() + n > data->maxResponseBytes) {
        // returning less than given makes libcurl stop with a write error
        data->overCap = true;
        return 0;
    }
    data->responseText.append(ptr, n);
    return n;
}

size_t WriteHeader(char* ptr, size_t size, size_t count, void* user) {
    auto* data = static_cast<Data*>(user);
    std::string_view line(ptr, size * count);
    if (line.substr(0, 5) == "HTTP/") {
        // a new answer starts (after a redirect or an interim 100): forget the earlier one
        data->statusLine = Trim(line);
        data->responseHeaders.clear();
    } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
        // Splitting at the first colon leaves later colons in the value, as in a Location address.
        // The blank line that ends the headers has no colon and adds nothing.
        data->responseHeaders.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return size * count;
}

} // namespace

struct WebClient::Impl {
    CURLM* multi = nullptr;
    std::vector<std::shared_ptr<Data>> running;
    std::vector<std::shared_ptr<Data>> finished; // ended, callbacks not yet run

    // Gives back what Configure made. The easy handle must leave the multi handle before its
    // cleanup, and the header list goes last because libcurl does not copy it. Cleared pointers
    // make a second call harmless.
    void Release(Data& data) {
        if (data.easy) {
            curl_multi_remove_handle(multi, static_cast<CURL*>(data.easy));
            curl_easy_cleanup(static_cast<CURL*>(data.easy));
            data.easy = nullptr;
        }
        if (data.headerList) {
            curl_slist_free_all(static_cast<curl_slist*>(data.headerList));
            data.headerList = nullptr;
        }
        data.client = nullptr;
    }

    // Only records the outcome; a caller that wants the callback to run must also put the request
    // on the finished list.
    void End(Data& data, WebResult result, std::string error) {
        data.done = true;
        data.result = result;
        data.error = std::move(error);
    }

    // Turns libcurl's verdict into a result.
    void Finish(Data& data, CURLcode code) {
        // The status has to be read before Release destroys the easy handle. The error buffer
        // belongs to the request data, so it can still be read afterwards.
        long status = 0;
        curl_easy_getinfo(static_cast<CURL*>(data.easy), CURLINFO_RESPONSE_CODE, &status);
        data.responseCode = status;
        Release(data);
        // Tested first because a stop by WriteBody reaches here as a write error and would
        // otherwise be reported as a connection error.
        if (data.overCap || code == CURLE_FILESIZE_EXCEEDED) {
            data.responseText.clear();
            End(data, WebResult::DataProcessingError,
                "answer larger than " + std::to_string(data.maxResponseBytes) + " bytes");
        } else if (code != CURLE_OK) {
            std::string detail = data.errorBuffer;
            std::string error = curl_easy_strerror(code);
            if (!detail.empty()) error += ": " + detail;
            End(data, WebResult::ConnectionError, std::move(error));
        } else if (status >= 400) {
            // To libcurl a 404 is a completed transfer, so the status decides here; the body stays
            // in responseText.
            End(data, WebResult::ProtocolError,
                data.statusLine.empty() ? "HTTP " + std::to_string(status) : data.statusLine);
        } else {
            End(data, WebResult::Success, {});
        }
        Log::Debug("WEB: " + data.method + " " + data.url + " ended: " + WebResultName(data.result) +
                   (data.error.empty() ? "" : " (" + data.error + ")"));
    }

    // Sets up the libcurl handle of a request; false when libcurl refuses it.
    bool Configure(Data& data) {
        CURL* easy = curl_easy_init();
        if (!easy) return false;
        data.easy = easy;
        // Lets Poll get from a finished easy handle back to its request.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &data);
        curl_easy_setopt(easy, CURLOPT_URL, data.url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
        // the machine's own services never go through a proxy
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, data.errorBuffer);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, ("Knockabout/" + Application::Version()).c_str());
        // With 0 or less the option stays unset and libcurl sets no limit. The floor of 1 ms
        // matters because 0.0005 s would truncate to 0, which libcurl takes as no timeout.
        if (data.timeoutSeconds > 0)
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                             std::max(1L, static_cast<long>(data.timeoutSeconds * 1000)));
        // Refuses an answer whose announced length is over the cap; WriteBody catches those that
        // grow past it unannounced.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(data.maxResponseBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &data);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, WriteHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &data);

        bool post = data.method == "POST";
        if (post) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.body.size()));
            // libcurl keeps this pointer without copying the body, so the body must not change
            // while the transfer runs. The explicit size above lets it hold NUL bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, data.body.data());
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }

        // headers: "Name;" sends a header with an empty value ("Name:" would remove it)
        curl_slist* list = nullptr;
        bool hasContentType = false;
        for (auto& [name, value] : data.headers) {
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            list = curl_slist_append(list, line.c_str());
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            hasContentType = hasContentType || lower == "content-type";
        }
        if (post && !hasContentType) list = curl_slist_append(list, "Content-Type: application/octet-stream");
        // no 100-continue round trip before the body
        list = curl_slist_append(list, "Expect:");
        data.headerList = list;
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
        // On failure the handle and header list stay in data, and Start frees them through
        // Release.
        return curl_multi_add_handle(multi, easy) == CURLM_OK;
    }

    void Deliver() {
        // callbacks may start or abort requests: run them from a list of our own
        std::vector<std::shared_ptr<Data>> ready;
        // Anything that joins the finished list during a callback, such as a refused request,
        // waits for the next Poll.
        ready.swap(finished);
        for (auto& data : ready) {
            // Taking the callback out means it runs once, and that a callback capturing its own
            // request does not keep that request alive for ever.
            auto callback = std::move(data->onComplete);
            data->onComplete = nullptr;
            if (callback) callback(WebRequest(data));
        }
    }
};

WebClient::WebClient() : impl_(std::make_unique<Impl>()) {
    GlobalInit();
    impl_->multi = curl_multi_init();
    if (!impl_->multi) Log::Error("WEB: libcurl could not make a multi handle; every request will fail");
}

WebClient::~WebClient() {
    // Easy handles have to be released before the multi handle is cleaned up. Requests that ended
    // but were not delivered lose their callbacks too.
    AbortAll();
    for (auto& data : impl_->finished)
        data->onComplete = nullptr;
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

bool WebClient::Start(const WebRequest& request) {
    const auto& data = request.Data();
    if (!data) {
        Log::Warning("WEB: Send on an empty request handle");
        return false;
    }
    if (data->sent) {
        Log::Warning("WEB: request to " + data->url + " was already sent; a request is sent once");
        return false;
    }
    // Set before the checks, so a refused request also counts as sent and can be neither edited
    // nor sent again.
    data->sent = true;
    std::string refusal;
    if (!IsWebAddress(data->url))
        refusal = "refused address '" + data->url + "': only http and https are allowed";
    else if (!impl_->multi)
        refusal = "no web client";
    else if (!impl_->Configure(*data))
        refusal = "libcurl refused the request";
    if (!refusal.empty()) {
        impl_->Release(*data);
        Log::Warning("WEB: " + refusal);
        impl_->End(*data, WebResult::ConnectionError, refusal);
        // A refusal goes through the finished list, so its callback runs from Poll and not inside
        // the caller's Send.
        impl_->finished.push_back(data);
        return false;
    }
    data->client = this;
    impl_->running.push_back(data);
    return true;
}

void WebClient::Poll() {
    if (impl_->multi && !impl_->running.empty()) {
        int stillRunning = 0;
        curl_multi_perform(impl_->multi, &stillRunning);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Data* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            // Copied now because the message is no longer valid once Finish removes the handle.
            CURLcode code = msg->data.result;
            auto it = std::find_if(impl_->running.begin(), impl_->running.end(),
                                   [&](auto& d) { return d.get() == raw; });
            if (it == impl_->running.end()) continue;
            // This copy keeps the request alive after it is erased from the running list.
            std::shared_ptr<Data> data = *it;
            impl_->running.erase(it);
            impl_->Finish(*data, code);
            impl_->finished.push_back(std::move(data));
        }
    }
    impl_->Deliver();
}

void WebClient::Abort(const WebRequest& request) {
    const auto& data = request.Data();
    // A request that has ended but awaits delivery is already done, so aborting it changes nothing
    // and its callback still runs.
    if (!data || data->done) return;
    auto it = std::find(impl_->running.begin(), impl_->running.end(), data);
    if (it == impl_->running.end()) return;
    impl_->running.erase(it);
    impl_->Release(*data);
    data->onComplete = nullptr;
    impl_->End(*data, WebResult::ConnectionError, "Request aborted");
}

void WebClient::AbortAll() {
    // Works on a copy because Abort erases from the running list.
    auto running = impl_->running;
    for (auto& data : running)
        Abort(WebRequest(data));
}

int WebClient::PendingCount() const {
    return static_cast<int>(impl_->running.size() + impl_->finished.size());
}

} // namespace platform
