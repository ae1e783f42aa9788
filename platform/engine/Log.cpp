/*
 * Sends messages to the console through spdlog and to registered callbacks, with the settings and
 * callbacks held in one shared state behind a mutex. The level helpers funnel into Write, which
 * filters the console by level but hands the entry to the sinks regardless. LogCapture is itself
 * such a sink: it registers on construction, stores entries under its own mutex and unregisters on
 * destruction.
 */
#include "platform/engine/Log.h"

#include <spdlog/spdlog.h>

#include <map>

namespace platform {
namespace {

struct LogState {
    std::mutex mutex;
    // Ordered by id, and ids only grow, so sinks run in the order they were added.
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
};

LogState& State() {
    static LogState state;
    return state;
}

} // namespace

void Log::Debug(std::string_view message) { Write(LogLevel::Debug, message); }
void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    std::vector<Sink> sinks;
    bool console = false;
    {
        // The lock covers just the copying of sinks and settings. The mutex is not recursive, so a
        // sink that logs or removes itself would deadlock if it were called with the lock held.
        std::lock_guard lock(state.mutex);
        sinks.reserve(state.sinks.size());
        for (auto& [id, sink] : state.sinks) sinks.push_back(sink);
        console = state.consoleEnabled && level >= state.consoleLevel;
    }
    if (console) {
        switch (level) {
        case LogLevel::Debug: spdlog::debug("{}", message); break;
        case LogLevel::Info: spdlog::info("{}", message); break;
        case LogLevel::Warning: spdlog::warn("{}", message); break;
        case LogLevel::Error: spdlog::error("{}", message); break;
        }
    }
    LogEntry entry{level, std::string(message)};
    for (auto& sink : sinks) sink(entry);
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    int id = state.nextId++;
    state.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.erase(id);
}

void Log::SetConsoleLevel(LogLevel level) {
    LogState& state = State();
    {
        std::lock_guard lock(state.mutex);
        state.consoleLevel = level;
    }
    // spdlog filters by its own level too, so it must be lowered for debug lines to appear. For
    // Warning and Error it stays at info, as Write has already dropped the lower lines.
    spdlog::set_level(level == LogLevel::Debug ? spdlog::level::debug : spdlog::level::info);
}

void Log::SetConsoleEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.consoleEnabled = enabled;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, which is why copying is deleted and the destructor
    // must remove the sink.
    sinkId_ = Log::AddSink([this](const LogEntry& entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& e : entries_)
        if (e.message.find(text) != std::string::npos) ++n;
    return n;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& e : entries_)
        if (e.level == level && e.message.find(text) != std::string::npos) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

} // namespace platform
