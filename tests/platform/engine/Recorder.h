/*
 * Turns callbacks into text entries of the form "id:call", which tests then count, locate or
 * compare as a whole list. Recorders given the same Journal append to one list, so the order
 * between objects can be checked as well.
 */
#pragma once
// A component that writes every lifecycle call into a shared journal.

#include "platform/engine/Engine.h"

#include <memory>
#include <string>
#include <vector>

struct Journal {
    std::vector<std::string> calls;
    // Matches whole entries: "a:Update" does not count "a:FixedUpdate".
    int Count(const std::string& call) const {
        int n = 0;
        for (auto& c : calls)
            if (c == call) ++n;
        return n;
    }
    // Gives the first match, or -1 when the call never came, so a test should rule out -1 before
    // comparing positions.
    int IndexOf(const std::string& call) const {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == call) return static_cast<int>(i);
        return -1;
    }
};

class Recorder : public platform::Component {
    PLATFORM_COMPONENT(Recorder)
    Recorder() = default;
    Recorder(std::shared_ptr<Journal> j, std::string tag) : journal(j), id(std::move(tag)) {}

    std::shared_ptr<Journal> journal; // shared: the world may outlive the test body
    std::string id;
    // Does nothing without a journal, which is the state a default-constructed Recorder starts in.
    void Note(const char* what) {
        if (journal) journal->calls.push_back(id + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }
};
