// Creation and start-up of a level session: which route group, where the bus stands, which
// per-session flags start again, which screen comes first; and the panel switch every screen of
// the session goes through.

#include "session/GameManagerU.h"

#include <string>

#include "core/Prefs.h"
#include "core/RunValues.h"
#include "platform/app/Application.h"
#include "platform/physics/ComputerDriver.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/runtime/Camera.h"
#include "race/PositionManager.h"
#include "route/EnemyAI.h"
#include "route/PassengerTrigger.h"
#include "route/RouteStatics.h"
#include "route/WheelRotation.h"
#include "session/RoadNavigation.h"
#include "services/AdsManager.h"

namespace vt {

namespace {

using LevelPlaces = GameManagerU::LevelPlaces;

// Where the bus starts, per level of a mode: the marker whose pose it takes (level 12 stands on
// one marker facing the way another does).
constexpr LevelPlaces kClassic[RunValues::kClassicLevels] = {
    {0, 0},  {1, 1},      {2, 1},  {3, 2},  {4, 2},  {5, 4},  {6, 22}, {7, 6},  {8, 7},   {9, 22},
    {10, 6}, {11, 5, 20}, {12, 10}, {13, 0}, {14, 0}, {15, 21}, {16, 12}, {17, 13}, {18, 14}, {19, 14},
};

// One row per Multiplayer level. The route is an index into LevelAIBusPAthsData, and the two pairs
// of speeds are the choice between a player on bus 0 and a player on another bus.
struct OpponentSpeeds {
    int route;
    float withBus0Opponent;  // AI_BUS_1 races a player on bus 0
    float withBus0Player;    // 0: the player's top speed stays
    float otherOpponent;     // AI_BUS_0 races any other bus
    float otherPlayer;
};

// Read at level - 1. On level 4 a player on bus 0 gets 113 against an opponent at 106, while
// another bus gets 106 against 110. Level 5 drives the same course 3 and differs only in the last
// number, 102.
constexpr OpponentSpeeds kOpponents[RunValues::kMultiplayerLevels] = {
    {0, 106, 0, 115, 0}, {1, 106, 0, 115, 0}, {2, 103, 0, 110, 0}, {3, 106, 113, 110, 106}, {3, 106, 113, 110, 102},
};

constexpr float kHighwayTopSpeed = 110.0f;

// Yields null for an unset parent and for an index below zero or past the last child. SetActive
// and PlaceAt ignore null, so a gap in the scene skips that one step instead of stopping the
// set-up.
GameObject* ChildAt(const ObjectRef& parent, int index) {
    GameObject* p = parent.Get();
    if (!p || index < 0 || static_cast<std::size_t>(index) >= p->ChildCount()) return nullptr;
    return p->Child(static_cast<std::size_t>(index));
}

// The list counterpart of ChildAt. An entry that lies inside the list but refers to nothing also
// comes back as null.
GameObject* EntryAt(const ObjectList& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(index)].Get();
}

void SetActive(GameObject* o, bool active) {
    if (o) o->SetActive(active);
}

void SetTopSpeed(GameObject* bus, float kmh) {
    if (!bus) return;
    if (auto* vehicle = bus->GetComponent<VehicleController>()) vehicle->topSpeed = kmh;
}

// Halting the robber car: its agent and its wheels stop together.
void SetRobberCarMoving(Engine& engine, bool moving) {
    // The car is looked up by tag on each call, so nothing happens when the scene has none.
    if (GameObject* car = engine.FindWithTag("RobberCar")) EnemyAI::SetCarMoving(*car, moving);
}

// Copies marker k's world pose to the bus.
void PlaceAt(GameObject* bus, GameObject* marker) {
    if (!bus || !marker) return;
    bus->SetPositionAndRotation(marker->Position(), marker->Rotation());
    // The physics body gets the same pose as the transform; otherwise the two would disagree about
    // where the bus stands.
    if (auto* rb = bus->GetComponent<Rigidbody>()) rb->Teleport(marker->Position(), marker->Rotation());
}

// Takes position and heading separately, for level 12, where they come from two different markers.
void PlaceAt(GameObject* bus, const glm::vec3& position, const glm::quat& rotation) {
    if (!bus) return;
    bus->SetPositionAndRotation(position, rotation);
    if (auto* rb = bus->GetComponent<Rigidbody>()) rb->Teleport(position, rotation);
}

// The body follows a pose set on the transform, at rest.
void SyncBody(GameObject* bus) {
    // The bus must not be null here; both callers test it before they set the transform.
    if (auto* rb = bus->GetComponent<Rigidbody>()) rb->Teleport(bus->Position(), bus->Rotation());
}

// Classic and Highway share the MissionTexts list: Classic level n shows entry n - 1, Highway
// level n shows entry 19 + n.
void ShowMission(GameManagerU& gm, int entry) { SetActive(EntryAt(gm.MissionTexts, entry), true); }

// A negative volume, the default, leaves the source's volume as it is. The clip is assigned before
// Play so that the new music is what starts.
void PlayMusic(GameManagerU& gm, const AudioClipRef& clip, float volume = -1.0f) {
    AudioSource* music = gm.Music.Get();
    if (!music) return;
    music->clip = clip;
    if (volume >= 0.0f) music->volume = volume;
    music->Play();
}

void ShowLevelNumber(GameManagerU& gm, int level) {
    if (Text* t = gm.LevelNmbr.Get()) t->text = std::to_string(level);
}

void SetUpClassic(GameManagerU& gm) {
    PlayMusic(gm, gm.OldGameplaySound);
    const int level = RunValues::currentLevel;
    ShowLevelNumber(gm, level);
    // A level outside the table still gets its music and number, but no route, start position or
    // mission text.
    if (level < 1 || level > RunValues::kClassicLevels) return;
    // Level 12, for example, reads row 11, {11, 5, 20}: route group 11, position from marker 5,
    // heading from marker 20.
    const LevelPlaces& p = kClassic[level - 1];
    SetActive(ChildAt(gm.levelsdata, p.routeGroup), true);
    // Group 0 is level 1's own route, so hiding it there would undo the line above.
    if (level != 1) SetActive(ChildAt(gm.levelsdata, 0), false);
    GameObject* bus = gm.playerNew.Get();
    // Level 11 takes only the position of its marker; the heading is a fixed yaw of -90 degrees.
    // SyncBody comes last because it copies the finished transform to the body.
    if (level == 11) {
        if (GameObject* marker = ChildAt(gm.playerPositions, p.marker); marker && bus) {
            bus->SetPosition(marker->Position());
            bus->SetLocalEulerAngles({0.0f, -90.0f, 0.0f});
            SyncBody(bus);
        }
    } else if (level == 12) {
        GameObject* from = ChildAt(gm.playerPositions, p.marker);
        GameObject* facing = ChildAt(gm.playerPositions, p.facing);
        // Both markers are required: with one missing, the bus is not moved at all.
        if (from && facing) PlaceAt(bus, from->Position(), facing->Rotation());
    } else if (level == 18) {
        if (GameObject* marker = ChildAt(gm.playerPositions, p.marker); marker && bus) {
            // Level 18 keeps the marker's pitch and roll but turns the yaw to 0.
            const glm::vec3 e = marker->LocalEulerAngles();
            bus->SetPosition(marker->Position());
            bus->SetLocalEulerAngles({e.x, 0.0f, e.z});
            SyncBody(bus);
        }
    } else {
        PlaceAt(bus, ChildAt(gm.playerPositions, p.marker));
    }
    ShowMission(gm, level - 1);
    switch (level) {
        case 3:
            // The robber car waits while the description is open. OnClickOK clears this flag and
            // sets the car moving again.
            gm.StoredPrefs().SetInt("StopRobberCar", 1);
            SetRobberCarMoving(gm.GetEngine(), false);
            break;
        case 4:
        case 10:
            if (GameObject* cam = gm.MainCamera.Get())
                if (auto* camera = cam->GetComponent<Camera>()) camera->farClipPlane = 300.0f;
            break;
        case 12: GameManagerU::SetShown(gm.ManualDriveBtn, true); break;
        case 18: GameManagerU::SetShown(gm.checkpointBg, true); break;
        default: break;
    }
}

void SetUpHighway(GameManagerU& gm) {
    Engine& engine = gm.GetEngine();
    // Each bus carries its own intro, and a Highway level opens with none of them.
    engine.ForEachObject(
        [](GameObject& o) {
            if (o.Name() == "StartingCamera") o.SetActive(false);
            return true;
        },
        true);
    // The motorway is no race: the buses keep no place, whichever of them is shown.
    for (PositionManager* racer : engine.FindObjectsOfType<PositionManager>(true)) racer->SetEnabled(false);
    PlayMusic(gm, gm.NewGameplaySound);
    const int level = RunValues::currentLevelHighwayMode;
    ShowLevelNumber(gm, level);
    // The marker sits on the HUD, which the level description has hidden by now: the search must
    // look at hidden objects too, or the "1st" of the races stays over the coin counter.
    if (GameObject* display = engine.Find("PositionDisplay", true); display && display->ActiveSelf())
        display->SetActive(false);
    // Outside this range the route, start and mission steps are skipped, while the top speed below
    // is still applied.
    if (level >= 1 && level <= RunValues::kHighwayLevels) {
        // Highway level 1 gives route group 20 and marker 15, and its mission text is entry 20.
        const LevelPlaces p = GameManagerU::PlacesOf(2, level);
        SetActive(ChildAt(gm.levelsdata, 0), false);
        SetActive(ChildAt(gm.levelsdata, p.routeGroup), true);
        PlaceAt(gm.playerNew.Get(), ChildAt(gm.playerPositions, p.marker));
        ShowMission(gm, 19 + level);
    }
    SetTopSpeed(engine.FindWithTag("Player"), kHighwayTopSpeed);
}

void SetUpMultiplayer(GameManagerU& gm) {
    Engine& engine = gm.GetEngine();
    GameManagerU::SetShown(gm.UIGrp, false);
    PlayMusic(gm, gm.RacingModeMusic, 0.1f);
    const int level = RunValues::currentLevelMultiMode;
    ShowLevelNumber(gm, level);
    if (level < 1 || level > RunValues::kMultiplayerLevels) return;
    const LevelPlaces p = GameManagerU::PlacesOf(3, level);
    SetActive(ChildAt(gm.levelsdata, 0), false);
    SetActive(ChildAt(gm.levelsdata, p.routeGroup), true);
    PlaceAt(gm.playerNew.Get(), ChildAt(gm.playerPositions, p.marker));
    // The search includes hidden objects, and the result is kept in a field of the session as well
    // as used below to place the opponent.
    gm.AIBUSTransform = engine.Find("AIStartPoint", true);
    const OpponentSpeeds& speeds = kOpponents[level - 1];
    SetActive(EntryAt(gm.LevelAIBusPAthsData, speeds.route), true);
    GameObject* firstBus = EntryAt(gm.BusesToEnable, 0);
    // Start has already switched on the selected bus, so entry 0 being active means the player
    // drives bus 0. This one answer picks both the opponent and the pair of speeds.
    const bool onBus0 = firstBus && firstBus->ActiveSelf();
    GameObject* opponent = onBus0 ? gm.AI_BUS_1.Get() : gm.AI_BUS_0.Get();
    // Without an opponent the set-up ends here, so the player's top speed is not changed either.
    if (!opponent) return;
    opponent->SetActive(true);
    if (GameObject* start = gm.AIBUSTransform.Get()) PlaceAt(opponent, start);
    if (auto* driver = opponent->GetComponent<ComputerDriver>()) {
        // The course switched on for this level is the one the opponent drives.
        if (GameObject* course = EntryAt(gm.LevelAIBusPAthsData, speeds.route)) driver->waypoints = course;
        // Enabled only after the waypoints are assigned, so the driver does not start on another
        // course.
        driver->SetEnabled(true);
    }
    SetTopSpeed(opponent, onBus0 ? speeds.withBus0Opponent : speeds.otherOpponent);
    const float player = onBus0 ? speeds.withBus0Player : speeds.otherPlayer;
    // Zero in the table means no change: on levels 1 to 3 only the opponent's speed is set, on
    // levels 4 and 5 both are.
    if (player > 0.0f) SetTopSpeed(gm.playerNew.Get(), player);
}

void SetUpMode(GameManagerU& gm) {
    // A level the scene cannot hold is set up as far as it goes, but never silently.
    for (std::string& line : gm.MissingForLevel(GameManagerU::Mode(), GameManagerU::Level()))
        gm.GetEngine().GetLog().Write(std::move(line));
    switch (GameManagerU::Mode()) {
        case 1: SetUpClassic(gm); break;
        case 2: SetUpHighway(gm); break;
        case 3: SetUpMultiplayer(gm); break;
        default: break;
    }
}

// Any mode other than 1 and 2 reads as Multiplayer, so the mode has to be checked beforehand;
// MissingForLevel returns early when there is no route group.
const char* ModeName(int mode) { return mode == 1 ? "Classic" : mode == 2 ? "Highway" : "Multiplayer"; }

}  // namespace

// Classic reads the table, while the other modes count on from fixed offsets: Highway level 3
// gives group 22 and marker 17, Multiplayer level 2 gives group 26 and marker 21. The set-up and
// MissingForLevel must agree on these places, or the log would report the wrong gaps.
GameManagerU::LevelPlaces GameManagerU::PlacesOf(int mode, int level) {
    switch (mode) {
        case 1:
            if (level >= 1 && level <= RunValues::kClassicLevels) return kClassic[level - 1];
            break;
        case 2:
            if (level >= 1 && level <= RunValues::kHighwayLevels) return {19 + level, 14 + level};
            break;
        case 3:
            if (level >= 1 && level <= RunValues::kMultiplayerLevels) return {24 + level, 19 + level};
            break;
        default: break;
    }
    return {};
}

// Only looks and reports: it changes nothing in the scene and returns one line per gap, so it can
// run before the set-up.
std::vector<std::string> GameManagerU::MissingForLevel(int mode, int level) const {
    std::vector<std::string> missing;
    const LevelPlaces p = PlacesOf(mode, level);
    // A negative route group means there is no such level, so there is nothing to check.
    if (p.routeGroup < 0) return missing;
    const std::string at = std::string(ModeName(mode)) + " level " + std::to_string(level) + ": ";
    // Uses the same lookup as the set-up. With 20 children in levelsdata, Highway level 2 yields
    // "Highway level 2: levelsdata has no child 21 to show as the level's route group (it has 20),
    // so no route of the level is shown".
    auto child = [&](const ObjectRef& parent, const char* field, int index, const char* what, const char* without) {
        if (ChildAt(parent, index)) return;
        const std::string has = parent ? "it has " + std::to_string(parent->ChildCount()) : "it is not set";
        missing.push_back(at + field + " has no child " + std::to_string(index) + " " + what + " (" + has + "), so " +
                          without);
    };
    child(levelsdata, "levelsdata", p.routeGroup, "to show as the level's route group", "no route of the level is shown");
    child(playerPositions, "playerPositions", p.marker, "for the bus to start at", "the bus starts where the scene put it");
    // Only a level that takes its heading from a second marker has this index, which in the table
    // is Classic level 12.
    if (p.facing >= 0)
        child(playerPositions, "playerPositions", p.facing, "for the bus to take its heading from",
              "the bus starts where the scene put it");
    if (mode == 3) {
        // The table is indexed without a range check, so the early return above must already have
        // stopped unknown levels.
        const OpponentSpeeds& speeds = kOpponents[level - 1];
        if (!EntryAt(LevelAIBusPAthsData, speeds.route))
            missing.push_back(at + "LevelAIBusPAthsData has no entry " + std::to_string(speeds.route) +
                              " for the opponent to drive, so the opponent stands still");
        if (!GetEngine().Find("AIStartPoint", true))
            missing.push_back(at + "no object \"AIStartPoint\" for the opponent to start at, so it starts where the scene put it");
        // Both opponents are checked whichever bus was selected, so a line may concern a race that
        // is not being run now.
        if (!AI_BUS_1) missing.push_back(at + "AI_BUS_1 is not set, so a player on the first bus races no one");
        if (!AI_BUS_0) missing.push_back(at + "AI_BUS_0 is not set, so a player on any other bus races no one");
    }
    return missing;
}

GameManagerU::GameManagerU() {
    // The routines and delayed calls are registered under their names at construction, because
    // later code starts them by name, as RefillOnCash does with "NotEnoughCash".
    InitLoop();
    InitOutcome();
    InitVideos();
    InitControls();
    InitMenus();
    InitDoors();
}

// ---------------------------------------------------------------- shared helpers

Prefs& GameManagerU::StoredPrefs() const { return GetEngine().Service<Prefs>(); }

// Can be null, so callers test the result before using it.
adsManager* GameManagerU::Ads() { return adsManager::Instance.Get(); }

int GameManagerU::Mode() { return RunValues::CurrentModeSelected; }

int GameManagerU::Level() { return RunValues::CurrentLevelOfMode(); }

// Null until Start has found the bus, and also when the bus has no VehicleController.
VehicleController* GameManagerU::PlayerBus() const {
    GameObject* bus = playerNew.Get();
    return bus ? bus->GetComponent<VehicleController>() : nullptr;
}

void GameManagerU::SetShown(const ObjectRef& o, bool shown) {
    if (GameObject* obj = o.Get()) obj->SetActive(shown);
}

// Asks whether the object is visible, not merely whether its own switch is on. An unset reference
// counts as not shown.
bool GameManagerU::Shown(const ObjectRef& o) {
    GameObject* obj = o.Get();
    return obj && obj->Visible();
}

void GameManagerU::ShowTotalCash() {
    // The text does not follow the stored cash by itself; it changes only when this runs, as in
    // Start and showGameplay.
    if (Text* t = TotalScore.Get()) t->text = std::to_string(StoredPrefs().GetInt("TotalCash"));
}

// ---------------------------------------------------------------- creation

void GameManagerU::Awake() {
    Prefs& prefs = StoredPrefs();
    // The last level is remembered under a separate key for each mode, so playing one mode leaves
    // the others' choice alone.
    switch (Mode()) {
        case 1: prefs.SetInt("ClassicLastSelectedLevel_", RunValues::currentLevel); break;
        case 2: prefs.SetInt("HighwayLastSelectedLevel_", RunValues::currentLevelHighwayMode); break;
        case 3: prefs.SetInt("MultiLastSelectedLevel_", RunValues::currentLevelMultiMode); break;
        default: break;
    }
    prefs.SetInt("TimeStart", 0);
    if (Mode() == 1) {
        const int level = RunValues::currentLevel;
        if (level == 15 || level == 16) {
            SetShown(TimerText, false);
        } else if (level == 3) {
            // Shown already in Awake, so the car is there when SetUpClassic looks for it by tag
            // during Start.
            SetShown(RobbersCar, true);
        } else if (level == 18) {
            SetActive(EntryAt(cityEnterance, 0), false);
            SetActive(EntryAt(cityEnterance, 1), false);
        }
        // City2 has to be switched on before the road navigation below is provided, since that
        // works from the shown districts.
        if (level >= 11 && level <= 20) SetShown(City2, true);
    }
    // The districts are set: the roads the level's agents drive on are the shown ones.
    RoadNavigation::ProvideFor(Owner());
    femaleTalkingBool = false;
    instance = this;
    LevelSession::MakeCurrent(*this);
    IntroSession::MakeCurrent(*this);
    // The grants capture this session, so OnDestroy removes them again; left behind, they would
    // call into a destroyed object.
    RegisterRewardGrants();
    LevelTime = RunValues::currentTime;
    if (adsManager* ads = Ads()) ads->HideBannerAd();
}

// An unregistered name returns false without trying to start anything.
bool GameManagerU::StartSessionRoutine(std::string_view name) { return HasRoutine(name) && StartRoutine(name); }

// Finds an object field by its registered name. The result is null when the registry, the type or
// the field is missing, or when the field does not hold objects.
GameObject* GameManagerU::SessionObject(std::string_view field) const {
    const TypeRegistry* types = GetEngine().FindService<TypeRegistry>();
    const TypeDecl* self = types ? types->Of(*this) : nullptr;
    const FieldDecl* decl = self ? self->Field(field) : nullptr;
    return decl && decl->objectAt ? decl->objectAt(*this, 0) : nullptr;
}

// ---------------------------------------------------------------- start-up

void GameManagerU::Start() {
    // These counters are static and outlive a session, so without the reset a new level would
    // begin with the previous level's totals.
    count = 0;
    PassengerTrigger::cashcount = 0;
    PassengerTrigger::CheckpostCount = 0;
    PassengerTrigger::CoinsCount = 0;
    ClearLevelRouteStatics();

    if (auto* app = GetEngine().FindService<Application>()) app->SetKeepScreenAwake(true);
    HideMiniMapCanvas();
    SetShown(UIGrp, false);

    Prefs& prefs = StoredPrefs();
    // The flags live in the stored preferences and would carry over from the last session. They
    // are cleared before SetUpMode runs, because level 3 sets StopRobberCar to 1 there.
    for (const char* flag : {"OK", "EngineStarted", "CoinsTask", "CashTask", "checkpostTask", "EndStand", "TimeBomb",
                             "automode", "lateArrival", "StopRobberCar", "AutoSelected"})
        prefs.SetInt(flag, 0);
    ShowTotalCash();

    // Multiplayer, or a scene without a description panel, goes straight to the gameplay screen.
    if (levelDescriptionPanel && Mode() != 3) {
        ShowLevelDescription();
    } else {
        showGameplay();
        HideMiniMapCanvas();
        // showGameplay has just switched this group on, so it must be hidden after that call, not
        // before.
        SetShown(UIGrp, false);
    }

    // The selected bus is switched on before the tag search on the next line, and before
    // SetUpMode, which places the found bus and reads which entry is active.
    SetActive(EntryAt(BusesToEnable, prefs.GetInt("SelectedPlayer")), true);
    playerNew = GetEngine().FindWithTag("Player");

    ChangeController(prefs.GetInt("ControlSelected"));
    SetUpMode(*this);

    SetShown(InteriorImage, false);
    GameObject* bus = playerNew.Get();
    // Exactly one of the two camera buttons is shown: entry 1 for a bus named "BUS", entry 0 for
    // another name or when no bus was found.
    const bool namedBus = bus && bus->Name() == "BUS";
    SetActive(EntryAt(CameraButtons, 0), !namedBus);
    SetActive(EntryAt(CameraButtons, 1), namedBus);

    if (adsManager* ads = Ads()) {
        if (Mode() == 3) ads->HideBannerAd();
        else ads->ShowBannerAdRight();
        ads->HideRectBannerAd();
    }
}

// ---------------------------------------------------------------- screens

void GameManagerU::SetActivePanel(bool g, bool p, bool d, bool c, bool f, bool l, bool w) {
    // The arguments are, in order, gameplay, pause, description, complete, failed, loading and
    // watch-video. Each call sets all seven panels, so passing a single true closes the rest.
    // UIGrp, the minimap and the time scale are left to the caller.
    SetShown(GamePlayPanel, g);
    isGamePlay = g;
    SetShown(PausePanel, p);
    isPause = p;
    SetShown(levelDescriptionPanel, d);
    isLevelDescription = d;
    SetShown(levelCompletePanel, c);
    SetShown(levelFailedPanel, f);
    SetShown(loadingPanel, l);
    SetShown(WatchVideoPanel, w);
}

void GameManagerU::showGameplay() {
    SetActivePanel(true, false, false, false, false, false, false);
    SetShown(UIGrp, true);
    ShowTotalCash();
    // Sets time running again after a screen that changed the scale, such as watchVideo.
    GetEngine().GetTime().SetTimeScale(1.0);
    if (adsManager* ads = Ads()) ads->HideRectBannerAd();
}

void GameManagerU::ShowLevelDescription() {
    SetActivePanel(false, false, true, false, false, false, false);
    // The world runs on behind the description.
    GetEngine().GetTime().SetTimeScale(1.0);
}

void GameManagerU::OnClickOK() {
    SetShown(engineBtn, true);
    Prefs& prefs = StoredPrefs();
    // Only the presence of the key counts, not its value. It is written as soon as the tutorial
    // opens, so the tutorial is not offered again even if the player leaves halfway.
    if (prefs.HasKey("ShowTutorial")) {
        SetShown(UItoHide, false);
        HideMiniMapCanvas();
    } else {
        // The first level ever played: the tutorial takes the player through the controls.
        SetShown(engineBtn, false);
        SetShown(MinimaPCanvasCity, true);
        prefs.SetInt("ShowTutorial", 1);
        SetShown(TutorialPanel, true);
        SetActive(EntryAt(TutorialObjects, 0), true);
    }
    if (Mode() == 1) {
        const int level = RunValues::currentLevel;
        PassengerTrigger* trigger = PassengerTrigger::instance.Get();
        if (trigger) {
            // Level 9 ends up with the coins counter and the health bar, level 14 with the cash
            // counter, and levels 15 and 16 with the background alone.
            if (level == 9 || level == 14 || level == 15 || level == 16) {
                SetShown(trigger->MainBG, true);
                if (level == 9) SetShown(trigger->CoinsBG, true);
                if (level == 14) SetShown(trigger->CashBg, true);
            }
            if (level == 9) {
                SetShown(trigger->MainBG, true);
                SetShown(trigger->HealthBar, true);
            }
            if (level == 18) {
                SetShown(trigger->MainBG, true);
                SetShown(trigger->CheckpointsCounterObj, true);
            }
        }
        if (level == 3) {
            // Releases the robber car that SetUpClassic held; the stored flag and the car's motion
            // have to change together.
            prefs.SetInt("StopRobberCar", 0);
            SetRobberCarMoving(GetEngine(), true);
        }
    }
    prefs.SetInt("OK", 1);
    showGameplay();
    // SetActivePanel does not cover the engine panel, so it is opened separately here and closed
    // in OnClickOKk.
    SetShown(enginePanel, true);
}

void GameManagerU::OnClickOKk() {
    showGameplay();
    if (PassengerTrigger* trigger = PassengerTrigger::instance.Get()) SetShown(trigger->warmingPanel, false);
    SetShown(enginePanel, false);
}

// Only the canvas belonging to the current mode is touched: the city one for Classic, the other
// for the remaining modes.
void GameManagerU::HideMiniMapCanvas() { SetShown(Mode() == 1 ? MinimaPCanvasCity : MiniMapCanvasKestrune, false); }

void GameManagerU::ShowMiniMapCanvas() {
    SetShown(Mode() == 1 ? MinimaPCanvasCity : MiniMapCanvasKestrune, true);
    // Showing the minimap also brings UIGrp back, but hiding it leaves UIGrp alone, so
    // showTapPanel and Start hide that group themselves.
    SetShown(UIGrp, true);
}

void GameManagerU::RegisterSetup(TypeBuilder<GameManagerU>& type) {
    // Operations are bound by these strings, so renaming a method in C++ must leave its string
    // unchanged for whatever calls it by name.
    type.Operation("showGameplay", &GameManagerU::showGameplay)
        .Operation("ShowLevelDescription", &GameManagerU::ShowLevelDescription)
        .Operation("OnClickOK", &GameManagerU::OnClickOK)
        .Operation("OnClickOKk", &GameManagerU::OnClickOKk)
        .Operation("HideMiniMapCanvas", &GameManagerU::HideMiniMapCanvas)
        .Operation("ShowMiniMapCanvas", &GameManagerU::ShowMiniMapCanvas)
        .Operation("SetActivePanel", &GameManagerU::SetActivePanel);
}

}  // namespace vt
