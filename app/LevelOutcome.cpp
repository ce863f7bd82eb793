#include "app/LevelOutcome.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "core/Prefs.h"
#include "platform/physics/Collider.h"
#include "platform/physics/VehicleController.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Image.h"
#include "race/PositionCounter.h"
#include "route/PassengerTrigger.h"
#include "route/PosDetect.h"
#include "session/GameManagerU.h"

namespace vt {

// Rides on the player's bus for the watch: what the bus drove into that the session's rules
// fail a level for, and that the session itself does not keep.
class TouchWitness : public Component {
public:
    bool inWater = false;
    void OnTriggerEnter(Collider& other) override {
        if (other.Owner().CompareTag("water")) inWater = true;
    }
};

namespace {

bool Up(const Handle<GameObject>& o) { return o.Get() && o->ActiveSelf(); }

// The session has finished the level: paid it, unlocked the next, and shows the complete screen
// (or, first, the rate panel every fifth Classic level asks with).
bool Finished(const GameManagerU& gm) {
    return Up(gm.levelCompletePanel) || Up(gm.RateUSPanel) || gm.IsRoutineRunning("RateUsPanel");
}

bool WinShown(const GameManagerU& gm) {
    return Up(gm.RewardPanel) || gm.IsRoutineRunning("LevelCompleted") || Finished(gm);
}

int Cash(Engine& engine) {
    const Prefs* prefs = engine.FindService<Prefs>();
    return prefs ? prefs->GetInt("TotalCash") : 0;
}

std::string Seconds(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

}  // namespace

std::string ModeName(int mode) {
    switch (mode) {
        case 1: return "classic";
        case 2: return "highway";
        case 3: return "multiplayer";
        default: return "mode " + std::to_string(mode);
    }
}

std::string DescribeOutcome(const LevelOutcome& outcome) {
    switch (outcome.result) {
        case LevelOutcome::Result::Won: {
            const long whole = static_cast<long>(std::floor(std::max(0.0, outcome.seconds)));
            char clock[32];
            std::snprintf(clock, sizeof clock, "%ld:%02ld", whole / 60, whole % 60);
            return std::string("won in ") + clock + ", paid " + std::to_string(outcome.paid);
        }
        case LevelOutcome::Result::Failed: return "failed: " + outcome.why;
        case LevelOutcome::Result::None: break;
    }
    return "none after " + Seconds(outcome.seconds) + " s";
}

std::string OutcomeLine(const LevelOutcome& outcome) { return "outcome: " + DescribeOutcome(outcome); }

std::string LevelOutcomeLine(int mode, int level, const LevelOutcome& outcome) {
    return ModeName(mode) + " " + std::to_string(level) + ": " + DescribeOutcome(outcome);
}

std::string OutcomeTotalLine(int won, int failed, int none) {
    return "total: " + std::to_string(won) + " won, " + std::to_string(failed) + " failed, " + std::to_string(none) +
           " none";
}

OutcomeWatch::OutcomeWatch(Engine& engine) : engine_(engine) {
    start_ = engine.GetTime().GameTime();
    lastCash_ = Cash(engine);
    if (VehicleController* bus = VehicleController::Current(engine)) witness_ = &bus->Owner().AddComponent<TouchWitness>();
}

void OutcomeWatch::Look() {
    const int cash = Cash(engine_);
    const GameManagerU* gm = GameManagerU::instance.Get();
    if (gm && !won_ && !failed_) {
        if (WinShown(*gm)) {
            won_ = true;
            wonAt_ = engine_.GetTime().GameTime() - start_;
        } else if (Up(gm->levelFailedPanel)) {
            failed_ = true;
            const TouchWitness* witness = witness_.Get();
            why_ = FailureReason(witness && witness->inWater);
        }
    }
    // The whole pay comes in the one frame the session finishes the level.
    if (gm && won_ && !paid_ && Finished(*gm)) {
        paid_ = true;
        paidCash_ = cash - lastCash_;
    }
    lastCash_ = cash;
}

LevelOutcome OutcomeWatch::Outcome(double played) const {
    LevelOutcome outcome;
    if (won_) {
        outcome.result = LevelOutcome::Result::Won;
        outcome.seconds = wonAt_;
        outcome.paid = paidCash_;
    } else if (failed_) {
        outcome.result = LevelOutcome::Result::Failed;
        outcome.why = why_;
    } else {
        outcome.seconds = played;
    }
    return outcome;
}

std::string OutcomeWatch::FailureReason(bool inWater) {
    // The flags a failing rule sets as it fails the level first; the gauges after them.
    if (inWater) return "fell in the water";
    if (const GameManagerU* gm = GameManagerU::instance.Get()) {
        if (gm->LevelFailBool) return "ran out of fuel";
        // The clock's run-out offers a revive first; declined or let go, the level is lost.
        if (!gm->IsFailed) return "ran out of time";
    }
    if (const GameManagerU* gm = GameManagerU::instance.Get())
        if (const auto* finish = gm->GetEngine().FindObjectOfType<PositionCounter>(); finish && finish->PlayerPlace() >= 2)
            return "the opponent crossed the finish line first";
    if (PosDetect::CountForLateArrivals >= 2 || PosDetect1::CountForLateArrivals >= 2)
        return "reached the stops after the rival bus twice";
    if (const PassengerTrigger* trigger = PassengerTrigger::instance.Get())
        if (const Image* health = trigger->HealthBarforBus.Get(); health && health->FillAmount() == 0.0f)
            return "the bus was wrecked";
    return "for a reason the session does not keep";
}

}  // namespace vt
