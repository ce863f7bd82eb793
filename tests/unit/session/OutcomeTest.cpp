// What a won level pays and unlocks, row by row, on a session built in code (the scene scripts
// cover the screens and their timing); and the feedback mail's exact link.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "SessionFixture.h"

namespace vt::outcome_test {
namespace {

// Wins a level on a hand-built session and checks at once what LevelComp and levelUnlockCheck left
// in the preferences, the texts and the panels; the mail link comes from a static function and
// needs no session. The constructor picks mode and level through the run-wide values, then wires a
// controller to two hidden panels and two texts. A test seeds the balance, the notes or the
// arrival key, makes its call and reads the results. No frame is run here, so a routine started by
// the call is still waiting when the checks look for it.
struct Session : testing::SessionFixture {
    GameObject* complete = nullptr;
    GameObject* rate = nullptr;
    Text* score = nullptr;
    Text* arrival = nullptr;

    Session(int mode, int level) {
        // Has to follow the base constructor, which resets the run-wide values; chosen any
        // earlier, mode and level would be wiped.
        ChooseLevel(mode, level);
        engine.Build([&] {
            GameObject& root = engine.CreateObject("Session");
            gm = &root.AddComponent<GameManagerU>();
            complete = MakeObject("Complete", &root, false);
            rate = MakeObject("Rate", &root, false);
            score = &engine.CreateObject("Score", &root).AddComponent<Text>();
            // A marker that differs from the paid amounts: a row that still expects it shows that
            // the level left the score text alone.
            score->text = "untouched";
            arrival = &engine.CreateObject("Arrival", &root).AddComponent<Text>();
            gm->levelCompletePanel = complete;
            gm->RateUSPanel = rate;
            gm->AcievedScore = score;
            gm->ArrivalTimeText = arrival;
        });
    }
};

struct RewardCase {
    int level;
    int notes;                       // cash notes collected
    std::optional<int> lateArrival;  // "lateArrival" as the arrival detectors left it
    int paid;                        // the whole rise of "TotalCash", bonus included
    const char* text;                // on the level-complete screen
};

TEST(OutcomeRewards, EveryClassicRowPaysItsAmountAndTheBonus) {
    // The rise is the level's own amount plus a 5000 bonus. Level 14 with 37 notes adds 100 a
    // note: 40000 + 5000 + 3700 = 48700, while the text stays at 40000. Level 4 depends on the
    // arrival key, and value 2 leaves the bonus alone, as do levels 0 and 21. Level 16 pays 45000
    // of its own without writing the text.
    const RewardCase cases[] = {
        {1, 0, {}, 10000, "5000"},     {2, 0, {}, 13000, "8000"},     {3, 0, {}, 15000, "10000"},
        {4, 0, 0, 17000, "12000"},     {4, 0, 1, 15000, "10000"},     {4, 0, 2, 5000, "untouched"},
        {5, 0, {}, 22000, "17000"},    {6, 0, {}, 25000, "20000"},    {7, 0, {}, 27000, "22000"},
        {8, 0, {}, 30000, "25000"},    {9, 0, {}, 32000, "27000"},    {10, 0, {}, 35000, "30000"},
        {11, 0, {}, 38000, "33000"},   {12, 0, {}, 40000, "35000"},   {13, 0, {}, 42000, "37000"},
        {14, 37, {}, 48700, "40000"},  {14, 0, {}, 45000, "40000"},   {15, 0, {}, 47000, "42000"},
        {16, 0, {}, 50000, "untouched"}, {17, 0, {}, 52000, "47000"}, {18, 0, {}, 55000, "50000"},
        {19, 0, {}, 57000, "52000"},   {20, 0, {}, 60000, "55000"},   {0, 0, {}, 5000, "untouched"},
        {21, 0, {}, 5000, "untouched"},
    };
    for (const RewardCase& c : cases) {
        SCOPED_TRACE("Classic level " + std::to_string(c.level) + " late " +
                     std::to_string(c.lateArrival.value_or(-1)));
        Session s(1, c.level);
        // Starting above zero tells adding from overwriting: level 1 must end at 10250, not 10000.
        s.prefs.SetInt("TotalCash", 250);
        // Set once the session exists, because the fixture's constructor puts this static counter
        // back to 0.
        PassengerTrigger::cashcount = c.notes;
        if (c.lateArrival) s.prefs.SetInt("lateArrival", *c.lateArrival);
        s.gm->LevelComp();
        EXPECT_EQ(s.prefs.GetInt("TotalCash"), 250 + c.paid);
        EXPECT_EQ(s.score->text, c.text);
        // Levels divisible by five, 0 included, start the rate routine and keep the complete panel
        // hidden.
        const bool ratePanelLevel = c.level % 5 == 0;
        EXPECT_EQ(s.complete->ActiveSelf(), !ratePanelLevel);
        EXPECT_EQ(s.gm->IsRoutineRunning("RateUsPanel"), ratePanelLevel);
    }
}

TEST(OutcomeRewards, AMissingBalanceStartsAtZero) {
    Session s(1, 7);
    s.gm->LevelComp();
    // Level 7 pays 22000 plus the 5000 bonus, here with no "TotalCash" key written beforehand.
    EXPECT_EQ(s.prefs.GetInt("TotalCash"), 27000);
}

TEST(OutcomeRewards, HighwayAndMultiplayerPayTheBonusOnly) {
    for (int mode : {2, 3}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        // Level 3 would add 10000 of its own in Classic, so a rise of exactly 5000 shows that the
        // Classic amounts stay out of these modes.
        Session s(mode, 3);
        s.prefs.SetInt("TotalCash", 100);
        s.gm->LevelComp();
        EXPECT_EQ(s.prefs.GetInt("TotalCash"), 5100);
        EXPECT_EQ(s.score->text, "untouched");
        EXPECT_TRUE(s.complete->ActiveSelf());
        EXPECT_FALSE(s.gm->IsRoutineRunning("RateUsPanel"));
    }
}

TEST(OutcomeRewards, LevelSixteenAtOnceShowsTheTimeLeft) {
    Session s(1, 16);
    s.gm->LevelTime = 127.75f;
    s.gm->LevelComp();
    // The two times add up to 300 seconds: ArrivalTime1 keeps LevelTime and ArrivalTime takes the
    // rest. The text drops the fraction, so 127 s reads as 2 * 60 + 7.
    EXPECT_FLOAT_EQ(s.gm->ArrivalTime, 172.25f);
    EXPECT_FLOAT_EQ(s.gm->ArrivalTime1, 127.75f);
    EXPECT_EQ(s.arrival->text, "02:07");
}

struct UnlockCase {
    int mode;
    int level;
    const char* unlocked;
    const char* lastKey;
    int last;  // the last-selected key after the unlock
};

TEST(OutcomeUnlocks, TheNextLevelOfTheModeUnlocksAndTheLastStaysOffered) {
    // The unlock key may go one past the last level, but the last-selected key stops at 20 in
    // Classic and at 5 in the other modes: Classic 20 writes "ClassicLevel_21" and still offers
    // 20.
    const UnlockCase cases[] = {
        {1, 1, "ClassicLevel_2", "ClassicLastSelectedLevel_", 2},
        {1, 19, "ClassicLevel_20", "ClassicLastSelectedLevel_", 20},
        {1, 20, "ClassicLevel_21", "ClassicLastSelectedLevel_", 20},
        {2, 4, "HighwayLevel_5", "HighwayLastSelectedLevel_", 5},
        {2, 5, "HighwayLevel_6", "HighwayLastSelectedLevel_", 5},
        {3, 2, "MultiplayerLevel_3", "MultiLastSelectedLevel_", 3},
        {3, 5, "MultiplayerLevel_6", "MultiLastSelectedLevel_", 5},
    };
    for (const UnlockCase& c : cases) {
        SCOPED_TRACE(std::string(c.unlocked));
        Session s(c.mode, c.level);
        s.gm->levelUnlockCheck();
        EXPECT_EQ(s.prefs.GetInt(c.unlocked), 1);
        EXPECT_EQ(s.prefs.GetInt(c.lastKey), c.last);
        // No other mode's keys move.
        for (const char* other : {"ClassicLastSelectedLevel_", "HighwayLastSelectedLevel_", "MultiLastSelectedLevel_"})
            if (std::string(other) != c.lastKey) {
                EXPECT_FALSE(s.prefs.HasKey(other)) << other;
            }
    }
}

TEST(OutcomeMail, TheFeedbackLinkEscapesEverySpaceAsPercentTwenty) {
    // The plus in the model name matters: it must become %2B, since a bare plus in a query is
    // often read as a space.
    const std::string url = GameManagerU::FeedbackMailUrl("help@vantrell.example", "Pixel 7+ Pro", "Linux 6.1 x86_64");
    EXPECT_EQ(url,
              "mailto:help@vantrell.example?subject=FEEDBACK%2FSUGGESTION&body="
              "Please%20Enter%20your%20message%20here%0A%0A%0A%0A________%0A%0A"
              "Please%20Do%20Not%20Modify%20This%0A%0AModel%3A%20Pixel%207%2B%20Pro"
              "%0A%0AOS%3A%20Linux%206.1%20x86_64%0A%0A________");
    EXPECT_TRUE(Application::IsOpenableUrl(url));
}

}  // namespace
}  // namespace vt::outcome_test
