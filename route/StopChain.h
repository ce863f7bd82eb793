#pragma once

// What would leave a level unable to end, or its passengers unable to board, in the chain of
// stops a route group holds: a stop whose next link is missing or no link at all, a chain that
// goes round or never reaches an end stand, a stand the bus cannot drive into, a walk with no
// waypoints, a collection level with fewer to collect than it asks. The same faults serve `vantrell check`, which reads them off a scene it never plays,
// and the stops themselves, which say them in the log as they come into play; each names the
// object and the field, and what the game does without them.

#include <string>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace vt {

class EndStand;
class pickupPoints;

struct StopFault {
    const GameObject* object = nullptr;
    std::string field;    // "pickupPoints.nextpoint", "EndStand", ...
    std::string message;  // what is wrong, then what the game does about it

    // "<object path>: <field>: <message>"
    std::string Line() const;
};

class StopChain {
public:
    // The links from `first` on, through each stop's nextpoint, to the end stand that closes the
    // chain; a link that is missing, no stop and no end stand, or one met before, ends the walk.
    static std::vector<StopFault> LinksFrom(const pickupPoints& first);
    // One stop by itself: the volume the bus drives into, the walks to the doors and, for a level
    // that boards here (`waitingGroup` >= 0, the child of StandPasengers the level shows), the
    // passengers waiting there.
    static std::vector<StopFault> OfStop(const pickupPoints& stop, int waitingGroup);
    static std::vector<StopFault> OfEndStand(const EndStand& stand);
    // A route group as a level shows it: the stops it starts with and every chain from them, each
    // of its stops and end stands.
    static std::vector<StopFault> OfRouteGroup(const GameObject& group, int waitingGroup);
    // A collection level's route group (Classic 9, 14 and 18) against what the level asks: with
    // fewer coins, cash notes or checkposts shown with it than that, the end stand waits for a
    // task no bus can finish. Nothing for any other level.
    static std::vector<StopFault> OfTask(const GameObject& group, int classicLevel);
    // The same task as it stands when the bus reaches the end stand first: the ones taken this
    // session and the ones still on the road together short of what the level asks.
    static std::vector<StopFault> TaskShortAt(const EndStand& stand, int classicLevel);
    // Every chain of a scene, whatever level shows it: from each stop no other stop leads to, and
    // from any stop left over (a chain that goes round with no way in); each stop and end stand.
    static std::vector<StopFault> OfScene(const Engine& engine);

    // Each fault a line of the log, after the name of the scene being played.
    static void Tell(Engine& engine, const std::vector<StopFault>& faults);

    // The names from the scene's top down to the object, "levelsdata/Classic3/stand 1".
    static std::string PathOf(const GameObject& object);
    // The walks a stop has, one for each door of each selectable bus.
    static constexpr int kWalks = 12;
};

}  // namespace vt
