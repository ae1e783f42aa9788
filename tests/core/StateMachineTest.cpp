/*
 * Checks the order of calls and the bookkeeping of StateManager, the component that switches
 * between registered states by an enum key. The fixture registers two JournalStates that write
 * their calls into one shared vector, so a test compares that vector with the sequence it expects.
 * Log captures cover the messages for changes and refusals, with keys shown by name or by number.
 */
#include "core/IntroState.h"
#include "core/StateManager.h"
#include "tests/support/WorldTest.h"

#include <string>
#include <vector>

using namespace platform;

namespace {

// The fixture registers no state for Over, which makes it the unknown key in the failure tests.
enum class Phase { Intro, Play, Over };

// Supplies the key text for the manager's log lines, such as "Change state to: Intro".
const char* EnumName(Phase phase) {
    switch (phase) {
    case Phase::Intro:
        return "Intro";
    case Phase::Play:
        return "Play";
    case Phase::Over:
        return "Over";
    }
    return "?";
}

enum class Unnamed { First, Second };

/// Writes every call into a shared journal, with the data Enter received.
class JournalState : public State {
public:
    // The journal is held by reference, so it must be alive whenever the state is called. The
    // optional entered pointer receives the argument of the latest Enter.
    JournalState(std::string name, std::vector<std::string>& journal, Object** entered = nullptr)
        : name_(std::move(name)), journal_(journal), entered_(entered) {}
    void Enter(Object* data) override {
        journal_.push_back(name_ + ".Enter");
        // Null is written through as well, which the test with the destroyed owner depends on.
        if (entered_) *entered_ = data;
    }
    void Exit() override { journal_.push_back(name_ + ".Exit"); }
    void Execute() override { journal_.push_back(name_ + ".Execute"); }

private:
    std::string name_;
    std::vector<std::string>& journal_;
    Object** entered_;
};

class StateMachine : public WorldTest {
protected:
    StateMachine() {
        owner = GameObject::Create("Owner");
        states = owner->AddComponent<StateManager<Phase>>();
        states->Configure(owner);
        auto intro = std::make_unique<JournalState>("Intro", journal, &enteredWith);
        auto play = std::make_unique<JournalState>("Play", journal);
        // The raw pointer is taken before the move below hands the state to the manager;
        // afterwards the unique_ptr is empty. It is kept only to compare identities.
        intro_ = intro.get();
        play_ = play.get();
        states->AddState(Phase::Intro, std::move(intro));
        states->AddState(Phase::Play, std::move(play));
    }
    GameObject* owner = nullptr;
    StateManager<Phase>* states = nullptr;
    std::vector<std::string> journal;
    // Only the Intro state reports here; entering Play leaves the value as it was.
    Object* enteredWith = nullptr;
    State* intro_ = nullptr;
    State* play_ = nullptr;
};

TEST_F(StateMachine, FirstChangeEntersWithTheOwnerAndExitsNothing) {
    LogCapture log;
    EXPECT_TRUE(states->ChangeState(Phase::Intro));
    EXPECT_EQ(journal, (std::vector<std::string>{"Intro.Enter"}));
    EXPECT_EQ(enteredWith, owner);
    EXPECT_EQ(states->CurrentState(), intro_);
    EXPECT_EQ(states->LastState(), nullptr);
    EXPECT_EQ(states->CurrentStateKey(), Phase::Intro);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Change state to: Intro"), 1);
}

TEST_F(StateMachine, ChangeExitsTheOldStateBeforeEnteringTheNew) {
    states->ChangeState(Phase::Intro);
    states->ChangeState(Phase::Play);
    EXPECT_EQ(journal, (std::vector<std::string>{"Intro.Enter", "Intro.Exit", "Play.Enter"}));
    // LastState holds the state that was left, here Intro, which the manager still owns and can
    // enter again.
    EXPECT_EQ(states->LastState(), intro_);
    EXPECT_EQ(states->CurrentState(), play_);
    EXPECT_EQ(states->CurrentStateKey(), Phase::Play);
}

TEST_F(StateMachine, ChangingToTheCurrentStateExitsAndReentersIt) {
    states->ChangeState(Phase::Play);
    // The same key is not short-circuited: the state leaves and enters again, and then counts as
    // both last and current state.
    states->ChangeState(Phase::Play);
    EXPECT_EQ(journal, (std::vector<std::string>{"Play.Enter", "Play.Exit", "Play.Enter"}));
    EXPECT_EQ(states->LastState(), play_);
    EXPECT_EQ(states->CurrentState(), play_);
}

TEST_F(StateMachine, UnregisteredKeyFailsAndChangesNothing) {
    states->ChangeState(Phase::Intro);
    journal.clear();
    LogCapture log;
    // The key is looked up before anything is touched. If Exit ran first, a refused change would
    // leave the machine without an entered state.
    EXPECT_FALSE(states->ChangeState(Phase::Over));
    EXPECT_EQ(log.Count(LogLevel::Error, "State Over selectionMode exist in state stack"), 1);
    EXPECT_FALSE(log.Contains("Change state to:"));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(states->CurrentState(), intro_);
    EXPECT_EQ(states->CurrentStateKey(), Phase::Intro);
    EXPECT_EQ(states->LastState(), nullptr);
}

TEST_F(StateMachine, SecondStateUnderOneKeyIsRefused) {
    LogCapture log;
    EXPECT_FALSE(states->AddState(Phase::Intro, std::make_unique<IntroState>()));
    // A null state is refused under a free key too, so the two calls log one error each.
    EXPECT_FALSE(states->AddState(Phase::Over, nullptr));
    EXPECT_EQ(log.Count(LogLevel::Error, "STATE:"), 2);
    EXPECT_FALSE(states->HasState(Phase::Over));
    // the first registration stays in place
    states->ChangeState(Phase::Intro);
    EXPECT_EQ(states->CurrentState(), intro_);
}

TEST_F(StateMachine, UpdateExecuteRunsOnlyTheCurrentState) {
    // No state has been entered yet, and the call has to pass without doing anything.
    states->UpdateExecute();
    EXPECT_TRUE(journal.empty());
    states->ChangeState(Phase::Play);
    states->UpdateExecute();
    states->UpdateExecute();
    EXPECT_EQ(journal, (std::vector<std::string>{"Play.Enter", "Play.Execute", "Play.Execute"}));
}

TEST_F(StateMachine, KeysWithoutANameAreLoggedByNumber) {
    // A second manager on the same object, with an enum that has no EnumName. Second has the value
    // 1 and First the value 0, hence the numbers in the log.
    auto* plain = owner->AddComponent<StateManager<Unnamed>>();
    plain->AddState(Unnamed::Second, std::make_unique<IntroState>());
    LogCapture log;
    EXPECT_TRUE(plain->ChangeState(Unnamed::Second));
    EXPECT_FALSE(plain->ChangeState(Unnamed::First));
    EXPECT_TRUE(log.Contains("Change state to: 1"));
    EXPECT_TRUE(log.Contains("State 0 selectionMode exist in state stack"));
}

TEST_F(StateMachine, DestroyedOwnerReachesEnterAsNull) {
    GameObject* gone = GameObject::Create("Gone");
    states->Configure(gone);
    DestroyImmediate(gone);
    // enteredWith starts out null, so it is set to something else first; otherwise the check would
    // pass even if Enter had never run.
    enteredWith = owner;
    states->ChangeState(Phase::Intro);
    EXPECT_EQ(enteredWith, nullptr);
}

} // namespace
