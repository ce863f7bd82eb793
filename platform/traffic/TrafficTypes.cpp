/*
 * Lists the traffic components' fields under the names scene files and scripts use, with bounds
 * for their numbers, and turns a lane record into JSON and back. Loading a lane goes key by key,
 * and the first key that fails ends it with an error text; an empty text means success. Whether
 * the lanes fit together is judged apart from that, over the whole list, by the validator of the
 * traffic system.
 */
#include "platform/traffic/TrafficTypes.h"

#include "platform/runtime/Reflection.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficLightGroup.h"
#include "platform/traffic/TrafficSystem.h"

namespace vt {

namespace {
// A lane's numbers, bounded where they are read (a lane is one record of the "lanes" list).
constexpr FieldRange kLanePoint{-1e5, 1e5};  // metres
// Zero lies outside the range, so a lane cannot be closed to cars by giving it no speed.
constexpr FieldRange kLaneSpeed{0.5, 100.0};  // m/s
}  // namespace

// Lanes are written {"points": [[x, y, z], ...], "next": [lane, ...], "speed": m/s,
// "junction": bool, "fallback": bool, "area": "path"}; all but the points may be left out.
template <>
struct FieldTraits<TrafficLane> {
    static constexpr FieldKind kind = FieldKind::Record;
    // Writes the same six keys that Set accepts, defaults included, so a lane saved here can be
    // read back. A new lane field needs a line in both.
    static Json Get(const TrafficLane& l) {
        Json points = Json::array();
        for (const glm::vec3& p : l.points) points.push_back({p.x, p.y, p.z});
        return Json{{"points", points},
                    {"next", l.next},
                    {"speed", l.speed},
                    {"junction", l.junction},
                    {"fallback", l.fallback},
                    {"area", detail::PathOf(l.area.Get())}};
    }
    // Changes only the fields whose keys are present; the rest keep what l already held. Values
    // are stored as the loop reaches them, so those stored before a failing key stay in l.
    static std::string Set(TrafficLane& l, const Json& j, const RefResolver& r) {
        if (!j.is_object()) return detail::Expected("a lane {...}", j);
        for (const auto& [key, value] : j.items()) {
            std::string error;
            if (key == "points") {
                // Bounds are checked on the JSON before anything is stored: a coordinate of 200000
                // is past 1e5 and leaves l.points as it was.
                error = kLanePoint.Check(value, FieldKind::List, FieldKind::Vec3);
                if (error.empty()) error = FieldTraits<std::vector<glm::vec3>>::Set(l.points, value, r);
            } else if (key == "next") {
                // Successor numbers are not compared with the lane count here, since one record
                // cannot know how long the list is.
                error = FieldTraits<std::vector<int>>::Set(l.next, value, r);
            } else if (key == "speed") {
                error = kLaneSpeed.Check(value, FieldKind::Float);
                if (error.empty()) error = FieldTraits<float>::Set(l.speed, value, r);
            } else if (key == "junction") {
                error = FieldTraits<bool>::Set(l.junction, value, r);
            } else if (key == "fallback") {
                error = FieldTraits<bool>::Set(l.fallback, value, r);
            } else if (key == "area") {
                error = FieldTraits<Handle<GameObject>>::Set(l.area, value, r);
            } else {
                // A misspelt key fails the load instead of being skipped, which would quietly
                // leave the field at its old value.
                error = "unknown lane key \"" + key + "\"";
            }
            if (!error.empty()) return key + ": " + error;
        }
        return "";
    }
};

void RegisterTrafficTypes(TypeRegistry& types) {
    // The lanes go through a getter and setter because the list is private; the fields after them
    // are bound straight to public members.
    types.Add<TrafficSystem>("TrafficSystem")
        .Property("lanes", &TrafficSystem::Lanes, &TrafficSystem::SetLanes)
        .Field("density", &TrafficSystem::density).Range(0, 200)
        .Field("cellLength", &TrafficSystem::cellLength).Range(1, 50)
        .Field("gap", &TrafficSystem::gap).Range(0, 20)
        .Field("acceleration", &TrafficSystem::acceleration).Range(0.1, 20)
        .Field("deceleration", &TrafficSystem::deceleration).Range(0.5, 20)
        .Field("rideHeight", &TrafficSystem::rideHeight).Range(-10, 10)
        .Field("blockerTags", &TrafficSystem::blockerTags)
        .Field("blockerLookahead", &TrafficSystem::blockerLookahead).Range(0, 10)
        .Field("blockerMargin", &TrafficSystem::blockerMargin).Range(0, 20)
        .Field("standingReach", &TrafficSystem::standingReach).Range(0, 50)
        .Field("keepClearTag", &TrafficSystem::keepClearTag)
        .Field("keepClearWidth", &TrafficSystem::keepClearWidth).Range(0, 100)
        .Field("priorityTag", &TrafficSystem::priorityTag)
        .Field("priorityReach", &TrafficSystem::priorityReach).Range(0, 1000)
        .Field("minimumGreen", &TrafficSystem::minimumGreen).Range(0, 3600)
        .ReadOnly("carCount", &TrafficSystem::CarCount)
        // The lanes must make a road network: a scene whose lanes do not is named by its check,
        // not found out when its traffic first moves.
        .Validate([](const TrafficSystem& t) {
            // A local graph keeps the check from touching the one the cars drive on, and the lanes
            // are judged at the cell length this component is set to.
            LaneGraph graph;
            std::string problem = graph.Build(t.Lanes(), t.cellLength, 3.0f);
            return problem.empty() ? std::vector<std::string>{} : std::vector<std::string>{"lanes: " + problem};
        });
    types.Add<TrafficCar>("TrafficCar")
        .Field("length", &TrafficCar::length).Range(0.5, 30)
        .Field("width", &TrafficCar::width).Range(0.5, 5)
        .Field("topSpeed", &TrafficCar::topSpeed).Range(0.5, 100)
        .Field("brake", &TrafficCar::brake)
        .Field("brakeLights", &TrafficCar::brakeLights)
        .ReadOnly("lane", &TrafficCar::Lane)
        .ReadOnly("speed", &TrafficCar::Speed)
        .ReadOnly("braking", &TrafficCar::Braking);
    // The current light is handed out as a plain integer, so renumbering the values behind
    // Current() would change what scripts read.
    types.Add<TrafficLightGroup>("TrafficLightGroup")
        .Field("green", &TrafficLightGroup::green).Range(0, 3600)
        .Field("yellow", &TrafficLightGroup::yellow).Range(0, 3600)
        .Field("red", &TrafficLightGroup::red).Range(0, 3600)
        .Field("offset", &TrafficLightGroup::offset).Range(-1e6, 1e6)
        .Field("lanes", &TrafficLightGroup::lanes)
        .Field("stopLines", &TrafficLightGroup::stopLines)
        .Field("stopLineHalfWidth", &TrafficLightGroup::stopLineHalfWidth).Range(0, 100)
        .Field("greenLamps", &TrafficLightGroup::greenLamps)
        .Field("yellowLamps", &TrafficLightGroup::yellowLamps)
        .Field("redLamps", &TrafficLightGroup::redLamps)
        .ReadOnly("light", [](const TrafficLightGroup& g) { return static_cast<int>(g.Current()); });
}

}  // namespace vt
