#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Random.h"
#include "platform/traffic/LaneGraph.h"

namespace vt {

class TrafficCar;
class TrafficLightGroup;

// The traffic of a scene: its lanes (the lane graph, written in the scene with the roads), the
// cars under its object (TrafficCar), and the light groups of its junctions (TrafficLightGroup,
// anywhere in the scene). At its first step it puts as many cars on the lanes in play as its
// `density` asks (cars per kilometre of lane), at places drawn from the engine's seeded random,
// and hides the rest. Then every physics step it drives them all, in one pass:
// - a car goes on along its lane at a speed that eases up to the lane's and its own top speed;
// - it takes a cell of the road only when no other car holds it or a cell overlapping it, and it
//   keeps `gap` metres of free road in front of it, so it never drives into the car ahead;
// - at a lane's end it goes on to one of its successors, drawn at random;
// - over a stop line it goes only on green, and only when it can hold the whole way across the
//   junction and room beyond it, so a car never stands in a crossing;
// - the bodies tagged with one of `blockerTags` (the bus, walking passengers, the robber car)
//   hold the road they cover and the road they are about to drive over: the cars brake and wait,
//   all but one already standing in front of such a body across its way, which drives on out of it;
// - a car whose brake flag is set brakes to a standstill.
class TrafficSystem : public Component {
public:
    float density = 12.0f;      // cars per kilometre of lane in play
    float cellLength = 5.0f;    // metres
    float gap = 2.0f;           // metres of free road a car keeps in front of it
    float acceleration = 2.5f;  // m/s²
    float deceleration = 4.0f;  // m/s², the braking planned for; it may brake twice as hard
    float rideHeight = 0.0f;    // the car object's height over the lane
    std::vector<std::string> blockerTags{"Player", "Passenger", "RobberCar", "car1", "bus1", "AI"};
    float blockerLookahead = 1.5f;  // seconds of a blocker's way ahead that it holds too
    float blockerMargin = 1.0f;     // metres of room kept round a blocker
    // A vehicle held where it stands (its body frozen: the bus at a stop while its riders get on
    // and off) holds the road this far either side of it too, so no car drives past its doors.
    float standingReach = 7.0f;
    // The ways kept free of cars: the visible objects with this tag, their children the points
    // of the way (the level's route). A lane that runs along one of them, either way, within
    // `keepClearWidth` metres of it, gets no car, and no car turns into it: the bus has its
    // street to itself and meets the traffic where it crosses. Worked out at the first step.
    std::string keepClearTag = "Route";
    float keepClearWidth = 9.0f;
    // The bus has priority at the lights: a body with this tag coming up to a stop line whose
    // light is red (within `priorityReach` metres, facing its way) cuts short the green of the
    // other groups of that junction (the groups under the same object), once they have had
    // `minimumGreen` seconds of it: they go to yellow at once, and its own green follows as it
    // would after their yellow. Nothing else of the cycle changes, so no car that took a green
    // finds the crossing closed on it.
    std::string priorityTag = "Player";
    float priorityReach = 60.0f;
    float minimumGreen = 8.0f;

    const std::vector<TrafficLane>& Lanes() const { return lanes_; }
    void SetLanes(const std::vector<TrafficLane>& lanes);

    // The graph once built (at the first step); what was wrong with the lanes, if anything.
    const LaneGraph& Graph() const { return graph_; }
    const std::string& Problem() const { return problem_; }
    bool Ready() const { return ready_; }
    int CarCount() const;  // on the road now
    // The car holding a cell, or -1.
    int CellOwner(std::uint32_t cell) const { return cellOwner_[cell]; }
    // Whether cars drive a lane: not along a way kept free, its district shown.
    bool LaneInPlay(int lane) const { return InPlay(lane); }
    // The light group whose stop line is at the end of a lane, if any.
    TrafficLightGroup* LightOf(int lane) const;
    TrafficCar* CarAt(std::size_t index) const;
    std::size_t CarSlots() const { return cars_.size(); }

    // Puts one of its cars on a lane, its middle `along` metres from the lane's start, standing:
    // false (and the car left where it was) when the lanes are not built, the car is not one of
    // its own, or the road there is not free.
    bool PlaceCar(TrafficCar& car, int lane, float along);

    // One step of `dt` seconds at game time `now`: what every physics step does. Tests and
    // benchmarks drive it directly at a step of their choosing.
    void Step(double dt, double now);

    void FixedUpdate() override;

private:
    static constexpr int kMaxHeld = 40;
    // How far apart two stretches of lane must be for two cars to pass on them at any angle: half
    // a car's length and width, from a middle to a corner, and a little room.
    static float Clearance(float length, float width) { return 0.5f * (length + width) + 0.2f; }
    struct Held {
        std::uint32_t cell;
        double end;  // the car's odometer at the cell's end
    };
    struct Car {
        Handle<TrafficCar> car;
        GameObject* object = nullptr;
        int lane = -1;
        int route[2] = {-1, -1};  // the lanes it goes on to next
        float s = 0.0f;
        float speed = 0.0f;
        float half = 2.2f;
        float top = 13.0f;
        double odo = 0.0;  // metres driven, at its middle
        int heldCount = 0;
        std::array<Held, kMaxHeld> held;
    };
    struct Blocker {
        Handle<GameObject> object;
        glm::vec2 half{0.6f};
        glm::vec3 last{0.0f};
        glm::vec3 at{0.0f};       // where it is this step
        glm::vec3 forward{0.0f};  // its heading on the ground this step
        bool seen = false;
    };

    bool Prepare();
    void Spawn();
    void KeepClear();
    void Put(int me, int lane, float s);
    void RefreshBlockers();
    void MarkBlocked(double dt);
    void GivePriority(double now);
    void Drive(int index, double dt, double now);
    int Choose(int lane);
    bool InPlay(int lane) const;
    bool Enterable(std::uint32_t cell, int me) const;
    // Whether a blocker holds the cell for the car being driven: one behind the car (the bus
    // coming up after it, or turning in behind it) does not, nor one the car stands in front of
    // and drives across; the car drives on out of its way.
    bool BlockedFor(std::uint32_t cell) const;
    int NextLane(const Car& c, int lane) const;
    bool Hold(Car& c, int me, std::uint32_t cell, double end);
    void ReleaseAll(Car& c, int me);
    bool Commit(Car& c, int me, int k, const int* path, const double* base);

    std::vector<TrafficLane> lanes_;
    LaneGraph graph_;
    std::string problem_;
    bool ready_ = false;
    bool prepared_ = false;
    std::vector<Car> cars_;
    std::vector<int> cellOwner_;
    std::vector<std::uint32_t> blocked_;
    std::vector<std::uint16_t> blockedBy_;  // the blocker of a cell blocked this step
    glm::vec3 drivingAt_{0.0f}, drivingWay_{0.0f};  // the car being driven, while one is
    float drivingHalf_ = 0.0f;
    bool driving_ = false;
    std::uint32_t stamp_ = 1;  // blocked_ holds 0 for "never blocked"
    std::vector<char> clear_;  // per lane: kept clear of cars
    std::vector<int> lightOf_;  // per lane: its group in groups_, or -1
    std::vector<Handle<TrafficLightGroup>> groups_;
    std::vector<Blocker> blockers_;
    int blockerRefresh_ = 0;
    std::vector<std::uint32_t> scratch_;
    Random ownRandom_;
    Random* random_ = nullptr;
};

}  // namespace vt
