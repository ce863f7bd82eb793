#pragma once

// How a level played headless ended, as its session showed it: won (and what the win paid),
// failed (and why, in words), or neither by the end of the run. The demo prints it; tools read
// the lines, so their form is kept exactly:
//   won in 2:14, paid 10000
//   failed: ran out of time
//   none after 600 s

#include <string>

#include "platform/runtime/Handle.h"

namespace vt {

class Engine;
class GameObject;
class TouchWitness;

struct LevelOutcome {
    enum class Result { None, Won, Failed };
    Result result = Result::None;
    double seconds = 0.0;  // won: game time from the start to the win; none: the game time played
    int paid = 0;          // won: what the win added to "TotalCash"
    std::string why;       // failed
};

// "won in 2:14, paid 10000", "failed: ran out of fuel", "none after 600 s".
std::string DescribeOutcome(const LevelOutcome& outcome);
// "outcome: " and the description: the demo's last line.
std::string OutcomeLine(const LevelOutcome& outcome);
// "classic 9: " and the description, for a run of every level.
std::string LevelOutcomeLine(int mode, int level, const LevelOutcome& outcome);
// "total: 12 won, 3 failed, 15 none".
std::string OutcomeTotalLine(int won, int failed, int none);
// "classic", "highway", "multiplayer".
std::string ModeName(int mode);

// Watches the loaded level's session from its start, one look after each frame. A win is the
// session showing its reward screen or the level complete (the moment is the win's); its pay is
// what "TotalCash" gains in the frame the session finishes the level. A failure is the failed
// screen shown, and its reason is read from what the session and the bus's rules keep then.
class OutcomeWatch {
public:
    explicit OutcomeWatch(Engine& engine);

    void Look();
    // Won and paid, or failed: nothing more will change.
    bool Settled() const { return failed_ || paid_; }
    // Won, the pay still to come.
    bool Paying() const { return won_ && !paid_; }
    // The outcome so far; `played` is the game time to report when there is none yet.
    LevelOutcome Outcome(double played) const;

    // Why the session's level failed, in words, from what the session and the bus's rules keep
    // now; `inWater` when the bus has driven into the water.
    static std::string FailureReason(bool inWater);

private:
    Engine& engine_;
    double start_ = 0.0;
    int lastCash_ = 0;
    bool won_ = false, paid_ = false, failed_ = false;
    double wonAt_ = 0.0;
    int paidCash_ = 0;
    std::string why_;
    Handle<TouchWitness> witness_;
};

}  // namespace vt
