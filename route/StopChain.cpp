/*
 * Checks that a route can be driven to its end and describes, as StopFault entries, each place
 * where it would get stuck. LinksFrom follows the nextpoint chain, OfStop and OfEndStand look at
 * one place each, and OfTask and TaskShortAt compare collectable objects with a level's target.
 * OfScene and OfRouteGroup combine these for a whole scene or for one level's group. The checks
 * only read the objects and return their findings; Tell writes them to the log.
 */
#include "route/StopChain.h"

#include <map>
#include <set>

#include "platform/paths/PathFollower.h"
#include "platform/physics/Collider.h"
#include "route/EndStand.h"
#include "route/PassengerTrigger.h"
#include "route/pickupPoints.h"

namespace vt {

namespace {

// The bus arrives by entering the stand's volume; a solid collider or a switched-off one never
// reports an entry.
bool HasVolume(const GameObject& o) {
    // One enabled trigger is enough, whatever other colliders the object carries.
    for (const Collider* c : o.GetComponents<Collider>())
        if (c->isTrigger && c->Enabled()) return true;
    return false;
}

// Climbs from the object and stops short of the group, so the group's own switch is not
// considered: the answer is whether the object would show once the group does.
bool ShownWith(const GameObject& o, const GameObject& group) {
    for (const GameObject* at = &o; at && at != &group; at = at->Parent())
        if (!at->ActiveSelf()) return false;
    return true;
}

// Entries 0, 3 and 5 give "entries 0, 3, 5", and a single 2 gives "entry 2".
std::string Entries(const std::vector<std::size_t>& entries) {
    std::string out = entries.size() == 1 ? "entry " : "entries ";
    for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? ", " : "") + std::to_string(entries[i]);
    return out;
}

}  // namespace

std::string StopFault::Line() const {
    std::string line = object ? StopChain::PathOf(*object) : std::string("(no object)");
    if (!field.empty()) line += ": " + field;
    return line + ": " + message;
}

void StopChain::Tell(Engine& engine, const std::vector<StopFault>& faults) {
    const std::string& scene = engine.ActiveSceneName();
    for (const StopFault& f : faults) engine.GetLog().Write((scene.empty() ? "" : scene + ": ") + f.Line());
}

// Each parent's name goes in front of what is there, so the path reads from the root down, as in
// "Level/Stops/Stop1".
std::string StopChain::PathOf(const GameObject& object) {
    std::string path = object.Name();
    for (const GameObject* p = object.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

// Yields one fault at most, as each kind of break also ends the walk; an empty result means the
// chain reaches an end stand.
std::vector<StopFault> StopChain::LinksFrom(const pickupPoints& first) {
    std::vector<StopFault> faults;
    // The first stop is in the set from the outset, so a link back to it, or a stop that points at
    // itself, is caught at once. Each pass adds a new object or leaves the loop, which is what
    // makes the walk finish.
    std::set<const GameObject*> met{&first.Owner()};
    const pickupPoints* at = &first;
    for (;;) {
        const GameObject* next = at->nextpoint.Get();
        const GameObject* self = &at->Owner();
        if (!next) {
            faults.push_back({self, "pickupPoints.nextpoint",
                              "is not set, so when its passengers are aboard nothing more comes out: the route "
                              "stops here, short of any end stand"});
            break;
        }
        // Tested before the stop component, so an end stand closes the chain even if it carries
        // pickupPoints too.
        if (next->GetComponent<EndStand>()) break;
        if (met.count(next)) {
            faults.push_back({self, "pickupPoints.nextpoint",
                              "points back at " + (next == self ? std::string("this stop itself") : PathOf(*next)) +
                                  ", which the bus has already been through, so the chain goes round and never "
                                  "reaches an end stand: the passed stop is not brought back and nothing more "
                                  "comes out"});
            break;
        }
        const pickupPoints* stop = next->GetComponent<pickupPoints>();
        if (!stop) {
            faults.push_back({self, "pickupPoints.nextpoint",
                              "points at " + PathOf(*next) +
                                  ", which is neither a stop (pickupPoints) nor an end stand (EndStand), so when "
                                  "its passengers are aboard that object is shown and the route stops there, short "
                                  "of any end stand"});
            break;
        }
        met.insert(next);
        at = stop;
    }
    return faults;
}

// A negative waitingGroup means the level's passengers are not known, and the checks of who waits
// here are left out.
std::vector<StopFault> StopChain::OfStop(const pickupPoints& stop, int waitingGroup) {
    std::vector<StopFault> faults;
    const GameObject& self = stop.Owner();
    if (!HasVolume(self))
        faults.push_back({&self, "pickupPoints",
                          "its object has no trigger volume (an enabled collider with isTrigger), so no bus ever "
                          "arrives here and the route stops at this stop"});

    // The walks, gathered by what is wrong with them: the six buses share the same two walks.
    if (stop.paths.size() < static_cast<std::size_t>(kWalks))
        faults.push_back({&self, "pickupPoints.paths",
                          "holds " + std::to_string(stop.paths.size()) + " walks of the " + std::to_string(kWalks) +
                              " (one to each door of each of the six buses), so passengers boarding by a door "
                              "without one are given no walk and stay where they wait"});
    // Missing walks are listed by entry, while empty ones are grouped by the object they share: if
    // entries 0 and 2 both point at one walk without waypoints, a single fault names "entries 0,
    // 2".
    std::vector<std::size_t> unset;
    std::map<const GameObject*, std::vector<std::size_t>> empty;
    for (std::size_t k = 0; k < stop.paths.size(); ++k) {
        const GameObject* walk = stop.paths[k].Get();
        if (!walk)
            unset.push_back(k);
        else if (walk->ChildCount() == 0)
            empty[walk].push_back(k);
    }
    if (!unset.empty())
        faults.push_back({&self, "pickupPoints.paths",
                          Entries(unset) + (unset.size() == 1 ? " is" : " are") +
                              " not set, so passengers given that walk are given none and stay where they wait"});
    for (const auto& [walk, entries] : empty)
        faults.push_back({&self, "pickupPoints.paths",
                          Entries(entries) + " (" + PathOf(*walk) + ") " + (entries.size() == 1 ? "has" : "have") +
                              " no waypoints, so passengers given that walk stay where they wait"});

    // This must come before the casts to an unsigned size below, where -1 would turn into a huge
    // index.
    if (waitingGroup < 0) return faults;
    const GameObject* groups = stop.StandPasengers.Get();
    if (!groups) {
        faults.push_back({&self, "pickupPoints.StandPasengers", "is not set, so no one waits at this stop"});
        return faults;
    }
    // Children count from 0, so with 3 children group 2 is the last that passes and group 3 is
    // reported.
    if (static_cast<std::size_t>(waitingGroup) >= groups->ChildCount()) {
        faults.push_back({&self, "pickupPoints.StandPasengers",
                          "has no child " + std::to_string(waitingGroup) + " for this level's passengers (it has " +
                              std::to_string(groups->ChildCount()) + "), so no one waits at this stop"});
        return faults;
    }
    const GameObject& waiting = *groups->Child(static_cast<std::size_t>(waitingGroup));
    // A list of objects still to visit stands in for recursion and begins with the waiting group
    // itself, so a tagged passenger is found at any depth.
    std::vector<const GameObject*> todo{&waiting};
    while (!todo.empty()) {
        const GameObject* o = todo.back();
        todo.pop_back();
        if (o->CompareTag("station1") && !o->GetComponent<PathFollower>())
            faults.push_back({o, "",
                              "waits at the stop (tagged \"station1\") but has no PathFollower, so it never walks to "
                              "the bus"});
        // Children go on last to first, so that the first is taken off next and faults come out in
        // scene order. Testing before the decrement keeps the unsigned index from wrapping: 3
        // children give 2, 1, 0, and none gives no step.
        for (std::size_t i = o->ChildCount(); i-- > 0;) todo.push_back(o->Child(i));
    }
    return faults;
}

std::vector<StopFault> StopChain::OfEndStand(const EndStand& stand) {
    std::vector<StopFault> faults;
    if (!HasVolume(stand.Owner()))
        faults.push_back({&stand.Owner(), "EndStand",
                          "its object has no trigger volume (an enabled collider with isTrigger), so the bus never "
                          "arrives here and the level cannot end at it"});
    return faults;
}

namespace {

// What a collection level counts, and how many it asks for; none for any other level.
struct Task {
    // A null tag marks a level that collects nothing, and callers test it before using the rest.
    const char* tag = nullptr;
    const char* what = nullptr;
    int target = 0;
    int taken = 0;  // so far this session
};

// The taken count is copied from the PassengerTrigger statics at the time of the call, so a Task
// should be used straight away and not kept.
Task TaskOf(int classicLevel) {
    switch (classicLevel) {
        case 9: return {"coin", "coins", PassengerTrigger::kTaskTarget, PassengerTrigger::CoinsCount};
        case 14: return {"cash", "cash notes", PassengerTrigger::kTaskTarget, PassengerTrigger::cashcount};
        case 18: return {"checkpoint", "checkposts", PassengerTrigger::kCheckpostTarget, PassengerTrigger::CheckpostCount};
        default: return {};
    }
}

}  // namespace

// Asks in the middle of a session whether the task can still be finished. With a target of 10, 6
// taken and 4 left is still enough and gives no fault, while 6 and 3 is reported.
std::vector<StopFault> StopChain::TaskShortAt(const EndStand& stand, int classicLevel) {
    const Task task = TaskOf(classicLevel);
    if (!task.tag) return {};
    // What is left to take: shown, its volume still on (a coin or a checkpost taken keeps showing
    // with its volume off, a note taken is hidden).
    int left = 0;
    stand.GetEngine().ForEachObject([&](GameObject& o) {
        if (o.Visible() && o.CompareTag(task.tag) && HasVolume(o)) ++left;
        return true;
    });
    if (task.taken + left >= task.target) return {};
    return {{&stand.Owner(), "EndStand",
             "Classic level " + std::to_string(classicLevel) + " asks for " + std::to_string(task.target) + " " +
                 task.what + ": " + std::to_string(task.taken) + " taken and " + std::to_string(left) +
                 " left on the road, so this end stand waits for a task that cannot be finished"}};
}

// Judges the group as it is laid out, before anything is collected, so task.taken plays no part
// here, unlike in TaskShortAt.
std::vector<StopFault> StopChain::OfTask(const GameObject& group, int classicLevel) {
    const Task task = TaskOf(classicLevel);
    if (!task.tag) return {};
    // Each counts once, when the bus drives through its volume; the group itself is shown by the
    // level.
    int count = 0;
    std::vector<const GameObject*> todo;
    for (std::size_t i = 0; i < group.ChildCount(); ++i) todo.push_back(group.Child(i));
    while (!todo.empty()) {
        const GameObject* o = todo.back();
        todo.pop_back();
        // Skipping a switched-off object also skips everything under it, since its children are
        // never put on the list.
        if (!o->ActiveSelf()) continue;
        if (o->CompareTag(task.tag) && HasVolume(*o)) ++count;
        for (std::size_t i = 0; i < o->ChildCount(); ++i) todo.push_back(o->Child(i));
    }
    if (count >= task.target) return {};
    return {{&group, "",
             "shows " + std::to_string(count) + " " + task.what + " (objects tagged \"" + task.tag +
                 "\" with a trigger volume) of the " + std::to_string(task.target) +
                 " the level asks for, so a bus at its end stand waits for a task it cannot finish and the level "
                 "cannot be won"}};
}

// Looks at all stops and end stands in the scene, with no level in mind. Chains are walked from
// their beginnings so that a break is told from the stop where the route starts.
std::vector<StopFault> StopChain::OfScene(const Engine& engine) {
    std::vector<StopFault> faults;
    const std::vector<pickupPoints*> stops = engine.FindObjectsOfType<pickupPoints>(true);
    // ledTo holds what some nextpoint points at, and a stop outside it begins a chain. walked
    // holds the stops already covered by a walk.
    std::set<const GameObject*> ledTo, walked;
    for (const pickupPoints* stop : stops)
        if (const GameObject* next = stop->nextpoint.Get()) ledTo.insert(next);
    auto walk = [&](const pickupPoints& first) {
        // The insert both marks the stop and ends the loop when it was marked before, so a ring
        // cannot hold it here.
        for (const pickupPoints* at = &first; at && walked.insert(&at->Owner()).second;) {
            const GameObject* next = at->nextpoint.Get();
            at = next && !next->GetComponent<EndStand>() ? next->GetComponent<pickupPoints>() : nullptr;
        }
        for (StopFault& f : LinksFrom(first)) faults.push_back(std::move(f));
    };
    for (const pickupPoints* stop : stops)
        if (!ledTo.count(&stop->Owner())) walk(*stop);
    // Rings have no beginning: in A to B to A both are led to, so the loop above passes them over.
    // Starting at A marks B as well, and the ring is reported once.
    for (const pickupPoints* stop : stops)
        if (!walked.count(&stop->Owner())) walk(*stop);
    // No level is chosen here, so -1 leaves out the passenger checks.
    for (const pickupPoints* stop : stops)
        for (StopFault& f : OfStop(*stop, -1)) faults.push_back(std::move(f));
    for (const EndStand* stand : engine.FindObjectsOfType<EndStand>(true))
        for (StopFault& f : OfEndStand(*stand)) faults.push_back(std::move(f));
    return faults;
}

// Checks one level's group with its passengers. Without a stop there is nothing further to check,
// so that fault is returned alone.
std::vector<StopFault> StopChain::OfRouteGroup(const GameObject& group, int waitingGroup) {
    std::vector<StopFault> faults;
    const std::vector<pickupPoints*> stops = group.GetComponentsInChildren<pickupPoints>(true);
    if (stops.empty()) {
        faults.push_back({&group, "",
                          "holds no stop (no object with pickupPoints), so the level has no passengers to pick up "
                          "and no chain of stops to an end stand: it cannot end"});
        return faults;
    }
    // Several shown stops can lead to the same break: if A and B both show and A leads to B, whose
    // nextpoint is unset, both walks end in the same line, and it is kept once.
    std::set<std::string> told;
    auto add = [&](std::vector<StopFault> more) {
        for (StopFault& f : more)
            if (told.insert(f.Line()).second) faults.push_back(std::move(f));
    };
    bool anyShown = false;
    // Only stops that show with the group are starting places; the others are reached through the
    // links.
    for (const pickupPoints* stop : stops)
        if (ShownWith(stop->Owner(), group)) {
            anyShown = true;
            add(LinksFrom(*stop));
        }
    if (!anyShown)
        faults.push_back({&group, "",
                          "none of its " + std::to_string(stops.size()) +
                              " stops shows with it, so the level starts with no stop to drive to and cannot end"});
    // Hidden stops are checked too, since a nextpoint may bring them out later in the route.
    for (const pickupPoints* stop : stops) add(OfStop(*stop, waitingGroup));
    for (const EndStand* stand : group.GetComponentsInChildren<EndStand>(true)) add(OfEndStand(*stand));
    return faults;
}

}  // namespace vt
