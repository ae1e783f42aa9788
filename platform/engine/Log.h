#pragma once
// The engine's log: tagged lines through spdlog, plus sinks that tests (and the debug overlay)
// can attach to capture what was logged.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

/// One line that reached the log.
struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    /// Writes a debug line (hidden unless the level is lowered).
    static void Debug(std::string_view message);
    /// Writes an informational line.
    static void Info(std::string_view message);
    /// Writes a warning: misuse or missing data the game survives.
    static void Warning(std::string_view message);
    /// Writes an error: something failed and was skipped.
    static void Error(std::string_view message);
    /// Writes a line at the given level.
    static void Write(LogLevel level, std::string_view message);

    /// Adds a sink that receives every line; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    /// Removes a sink added by AddSink; unknown ids are ignored.
    static void RemoveSink(int id);
    /// Sets the lowest level printed to the console (sinks receive everything).
    static void SetConsoleLevel(LogLevel level);
    /// Turns console output off or on (tests keep the console quiet).
    static void SetConsoleEnabled(bool enabled);
};

/// Captures every log line while alive; used by tests to check what was logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Every captured line, oldest first.
    std::vector<LogEntry> Entries() const;
    /// How many captured lines contain the text (at any level).
    int Count(std::string_view text) const;
    /// How many captured lines of the level contain the text.
    int Count(LogLevel level, std::string_view text) const;
    /// True when some captured line contains the text.
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    /// Drops what was captured so far.
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
    int sinkId_ = 0;
};

} // namespace platform
