// The traffic of the Classic city as its scene has it: its lanes, its light groups, cars on them.
#include <gtest/gtest.h>

#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Random.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficLightGroup.h"
#include "platform/traffic/TrafficSystem.h"
#include "tests/support/ScratchApp.h"

namespace vt::test {
namespace {

// The city loaded, every district open, and the traffic given `cars` cars in all (more car
// objects made beside the scene's own where it has too few), put on the lanes at the first step.
struct City {
    ScratchApp scratch;
    TrafficSystem* traffic = nullptr;
    std::string problem;

    City(int cars, std::uint32_t seed) {
        const auto problems = scratch.app.LoadAssets(VANTRELL_TEST_ASSETS);
        if (!problems.empty()) {
            problem = problems.front();
            return;
        }
        scratch.app.GetRandom().Seed(seed);
        if (!scratch.engine.LoadScene("Gameplay")) {
            problem = "the Classic scene did not load";
            return;
        }
        if (GameObject* east = scratch.engine.Find("City2", true)) east->SetActive(true);
        traffic = scratch.engine.FindObjectOfType<TrafficSystem>();
        if (!traffic) {
            problem = "the Classic scene has no traffic";
            return;
        }
        GameObject* parent = traffic->Owner().FindChild("Cars");
        const auto have = static_cast<int>(traffic->Owner().GetComponentsInChildren<TrafficCar>(true).size());
        for (int k = have; k < cars; ++k) {
            GameObject& o = scratch.engine.CreateObject("SoakCar" + std::to_string(k), parent);
            o.AddComponent<TrafficCar>();
        }
        // Enough density for every car: the lanes' length is known once the graph is built, so
        // ask for more than the objects there are; the cars there are are all put out.
        traffic->density = 200.0f;
        // All of the lanes: none kept clear for the level's route.
        traffic->keepClearTag.clear();
    }

    std::vector<TrafficCar*> Cars() const {
        std::vector<TrafficCar*> out;
        for (std::size_t i = 0; i < traffic->CarSlots(); ++i)
            if (TrafficCar* c = traffic->CarAt(i); c && c->OnRoad()) out.push_back(c);
        return out;
    }
};

// Two cars' boxes on the ground overlap (separating axes of two rectangles).
bool Overlap(const TrafficCar& a, const TrafficCar& b) {
    struct Box {
        glm::vec2 c, f, r;
        float hl, hw;
    };
    auto box = [](const TrafficCar& car) {
        const GameObject& o = car.Owner();
        glm::vec3 f3 = o.Forward();
        const glm::vec2 f = glm::normalize(glm::vec2(f3.x, f3.z));
        return Box{glm::vec2(o.Position().x, o.Position().z), f, glm::vec2(f.y, -f.x), 0.5f * car.length, 0.5f * car.width};
    };
    const Box p = box(a), q = box(b);
    const glm::vec2 d = q.c - p.c;
    for (glm::vec2 axis : {p.f, p.r, q.f, q.r}) {
        const float rp = p.hl * std::abs(glm::dot(p.f, axis)) + p.hw * std::abs(glm::dot(p.r, axis));
        const float rq = q.hl * std::abs(glm::dot(q.f, axis)) + q.hw * std::abs(glm::dot(q.r, axis));
        if (std::abs(glm::dot(d, axis)) > rp + rq) return false;
    }
    return true;
}

// Ten minutes of the city's traffic with 200 cars, at a coarse step (0.1 s) so that it runs in
// seconds. Counted: two cars whose bodies overlap (one drove into another's road), and a car
// whose nose went over a stop line while its light was red. Both must be zero; and the traffic
// must keep flowing to the end, not lock itself up.
TEST(CityTraffic, TenMinutesOf200CarsWithoutACollisionOrARunRedLight) {
    City city(200, 1);
    ASSERT_EQ(city.problem, "");
    TrafficSystem& traffic = *city.traffic;
    const double dt = 0.1;
    double t = 0.0;
    traffic.Step(dt, t);
    ASSERT_EQ(traffic.Problem(), "");
    const std::vector<TrafficCar*> cars = city.Cars();
    ASSERT_EQ(cars.size(), 200u);

    struct Was {
        int lane;
        float front;
    };
    std::vector<Was> was(cars.size());
    for (std::size_t i = 0; i < cars.size(); ++i) was[i] = {cars[i]->Lane(), cars[i]->Along() + 0.5f * cars[i]->length};
    int overlaps = 0, redRuns = 0, lightsMet = 0;
    std::vector<double> driven(cars.size(), 0.0), lastMinutes(cars.size(), 0.0);
    std::unordered_map<long long, std::vector<std::size_t>> grid;
    const int steps = static_cast<int>(600.0 / dt);
    for (int step = 1; step <= steps; ++step) {
        t += dt;
        traffic.Step(dt, t);
        grid.clear();
        for (std::size_t i = 0; i < cars.size(); ++i) {
            TrafficCar& car = *cars[i];
            ASSERT_TRUE(car.OnRoad());
            // Over the end of a lane with lights: the light must not have been red.
            const float front = car.Along() + 0.5f * car.length;
            const float end = traffic.Graph().GetLane(was[i].lane).length;
            const bool over = (car.Lane() != was[i].lane) || (was[i].front <= end && front > end);
            if (over && was[i].front <= end + 1e-3f) {
                if (const TrafficLightGroup* light = traffic.LightOf(was[i].lane)) {
                    ++lightsMet;
                    if (light->LightAt(t) == TrafficLightGroup::Light::Red) ++redRuns;
                }
            }
            const double moved = car.Speed() * dt;
            driven[i] += moved;
            if (step > steps - static_cast<int>(120.0 / dt)) lastMinutes[i] += moved;
            if (car.Lane() != was[i].lane) was[i] = {car.Lane(), -1e9f};
            else was[i].front = std::max(was[i].front, front);
            if (car.Lane() == was[i].lane && was[i].front < -1e8f) was[i].front = front;
            const glm::vec3 p = car.Owner().Position();
            const long long key = (static_cast<long long>(std::floor(p.x / 10.0f)) << 32) ^
                                  static_cast<unsigned>(static_cast<int>(std::floor(p.z / 10.0f)));
            grid[key].push_back(i);
        }
        for (const auto& [key, in] : grid) {
            const int gx = static_cast<int>(key >> 32), gz = static_cast<int>(static_cast<unsigned>(key & 0xffffffff));
            for (int dx = -1; dx <= 1; ++dx)
                for (int dz = -1; dz <= 1; ++dz) {
                    const long long other = (static_cast<long long>(gx + dx) << 32) ^ static_cast<unsigned>(gz + dz);
                    auto it = grid.find(other);
                    if (it == grid.end()) continue;
                    for (std::size_t a : in)
                        for (std::size_t b : it->second)
                            if (a < b && Overlap(*cars[a], *cars[b])) ++overlaps;
                }
        }
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(redRuns, 0);
    EXPECT_GT(lightsMet, 1000) << "the cars hardly met the lights";
    // Still flowing: in the last two minutes nearly every car got somewhere.
    int moving = 0;
    for (double d : lastMinutes) moving += d > 100.0;
    EXPECT_GE(moving, 180) << "the traffic has locked itself up";
    double total = 0.0;
    for (double d : driven) total += d;
    EXPECT_GT(total / static_cast<double>(cars.size()), 2000.0) << "metres per car in ten minutes";
}

// The same seed puts the cars in the same places and drives them the same way; another seed
// does not.
TEST(CityTraffic, TheSameSeedGivesTheSameTraffic) {
    auto run = [](std::uint32_t seed) {
        City city(0, seed);  // the scene's own cars
        EXPECT_EQ(city.problem, "");
        std::vector<glm::vec3> at;
        if (!city.traffic) return at;
        for (int k = 0; k < 600; ++k) city.traffic->Step(0.05, 0.05 * k);
        for (TrafficCar* c : city.Cars()) at.push_back(c->Owner().Position());
        return at;
    };
    const auto a = run(11), b = run(11), c = run(12);
    ASSERT_GT(a.size(), 50u);
    ASSERT_EQ(b.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
    std::size_t same = 0;
    for (std::size_t i = 0; i < std::min(a.size(), c.size()); ++i) same += a[i] == c[i];
    EXPECT_LT(same, a.size() / 4);
}

}  // namespace
}  // namespace vt::test
