#include "platform/traffic/TrafficSystem.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/runtime/Engine.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficLightGroup.h"

namespace vt {

namespace {
// How far ahead a car looks for the road it may take: beyond its braking distance at any speed
// the game's lanes allow.
constexpr float kLookahead = 60.0f;
// The blockers are looked for again this often (in steps): a bus shown by the level's set-up, a
// passenger who has come out.
constexpr int kBlockerRefreshSteps = 25;
}  // namespace

void TrafficSystem::SetLanes(const std::vector<TrafficLane>& lanes) {
    lanes_ = lanes;
    // A new road network: everything is worked out again at the next step, the cars put back on it.
    if (prepared_)
        for (std::size_t i = 0; i < cars_.size(); ++i) ReleaseAll(cars_[i], static_cast<int>(i));
    prepared_ = false;
    ready_ = false;
}

int TrafficSystem::CarCount() const {
    int n = 0;
    for (const Car& c : cars_) n += c.lane >= 0 && c.car.Get() != nullptr;
    return n;
}

TrafficLightGroup* TrafficSystem::LightOf(int lane) const {
    if (lane < 0 || static_cast<std::size_t>(lane) >= lightOf_.size()) return nullptr;
    const int g = lightOf_[static_cast<std::size_t>(lane)];
    if (g < 0) return nullptr;
    TrafficLightGroup* group = groups_[static_cast<std::size_t>(g)].Get();
    return group && group->IsActiveAndEnabled() ? group : nullptr;
}

TrafficCar* TrafficSystem::CarAt(std::size_t index) const { return index < cars_.size() ? cars_[index].car.Get() : nullptr; }

void TrafficSystem::FixedUpdate() { Step(GetTime().FixedDeltaTime(), GetTime().GameTime()); }

bool TrafficSystem::Prepare() {
    if (prepared_) return ready_;
    prepared_ = true;
    float widest = 1.9f, longest = 4.4f;
    cars_.clear();
    for (TrafficCar* car : Owner().GetComponentsInChildren<TrafficCar>(true)) {
        Car c;
        c.car = car;
        c.object = &car->Owner();
        c.half = 0.5f * car->length;
        c.top = car->topSpeed;
        widest = std::max(widest, car->width);
        longest = std::max(longest, car->length);
        cars_.push_back(c);
    }
    problem_ = graph_.Build(lanes_, cellLength, Clearance(longest, widest));
    if (!problem_.empty()) {
        GetEngine().GetLog().Write("TrafficSystem \"" + Owner().Name() + "\": " + problem_);
        for (Car& c : cars_)
            if (GameObject* o = c.car ? c.object : nullptr) o->SetActive(false);
        return false;
    }
    cellOwner_.assign(graph_.CellCount(), -1);
    blocked_.assign(graph_.CellCount(), 0);
    blockedBy_.assign(graph_.CellCount(), 0);
    lightOf_.assign(graph_.LaneCount(), -1);
    groups_.clear();
    for (TrafficLightGroup* g : GetEngine().FindObjectsOfType<TrafficLightGroup>(true)) {
        const int index = static_cast<int>(groups_.size());
        groups_.emplace_back(g);
        for (int lane : g->lanes)
            if (lane >= 0 && static_cast<std::size_t>(lane) < lightOf_.size()) lightOf_[static_cast<std::size_t>(lane)] = index;
    }
    random_ = GetEngine().FindService<Random>();
    if (!random_) random_ = &ownRandom_;
    KeepClear();
    RefreshBlockers();
    Spawn();
    ready_ = true;
    return true;
}

bool TrafficSystem::InPlay(int lane) const {
    if (!clear_.empty() && clear_[static_cast<std::size_t>(lane)]) return false;
    const GameObject* area = graph_.GetLane(lane).source.area.Get();
    return !area || area->Visible();
}

int TrafficSystem::Choose(int lane) {
    if (lane < 0) return -1;
    const std::vector<int>& next = graph_.GetLane(lane).source.next;
    int candidates[16];
    int n = 0;
    for (int k : next)
        if (n < 16 && InPlay(k) && !graph_.GetLane(k).source.fallback) candidates[n++] = k;
    if (n == 0)
        for (int k : next)
            if (n < 16 && InPlay(k)) candidates[n++] = k;
    if (n == 0) return -1;
    return candidates[random_->Range(0, n)];
}

bool TrafficSystem::BlockedFor(std::uint32_t cell) const {
    if (blocked_[cell] != stamp_) return false;
    if (!driving_) return true;
    const Blocker& b = blockers_[blockedBy_[cell]];
    const glm::vec2 way(drivingWay_.x, drivingWay_.z);
    const glm::vec2 to(b.at.x - drivingAt_.x, b.at.z - drivingAt_.z);
    if (glm::dot(to, way) < 0.0f) return false;
    // A car standing in front of the bus, across its way (caught in a junction as the bus came
    // up), only gets out of the way by driving on: the bus cannot pass it, so waiting for the
    // bus would keep both where they are for ever. Driving on takes it across the bus's front,
    // never into it; a car that would head into the bus, or that is beside it, still waits.
    const glm::vec2 forward(b.forward.x, b.forward.z);
    const glm::vec2 right(forward.y, -forward.x);
    const float ahead = -glm::dot(to, forward);
    const float beside = std::abs(glm::dot(to, right));
    const bool inFront = ahead > 0.0f && beside < b.half.x + drivingHalf_;
    const bool across = std::abs(glm::dot(way, forward)) < 0.5f;
    return !(inFront && across);
}

bool TrafficSystem::Enterable(std::uint32_t cell, int me) const {
    if (BlockedFor(cell)) return false;
    const int o = cellOwner_[cell];
    if (o != -1 && o != me) return false;
    const LaneGraph::Cell& c = graph_.GetCell(cell);
    const std::vector<std::uint32_t>& conflicts = graph_.Conflicts();
    for (std::uint32_t k = c.conflictBegin; k < c.conflictEnd; ++k) {
        const int other = cellOwner_[conflicts[k]];
        if (other != -1 && other != me) return false;
    }
    return true;
}

int TrafficSystem::NextLane(const Car& c, int lane) const {
    if (lane == c.lane) return c.route[0];
    if (lane == c.route[0]) return c.route[1];
    return -1;
}

bool TrafficSystem::Hold(Car& c, int me, std::uint32_t cell, double end) {
    if (c.heldCount == kMaxHeld) return false;
    c.held[static_cast<std::size_t>(c.heldCount++)] = Held{cell, end};
    cellOwner_[cell] = me;
    return true;
}

void TrafficSystem::ReleaseAll(Car& c, int me) {
    for (int k = 0; k < c.heldCount; ++k)
        if (c.held[static_cast<std::size_t>(k)].cell < cellOwner_.size() && cellOwner_[c.held[static_cast<std::size_t>(k)].cell] == me)
            cellOwner_[c.held[static_cast<std::size_t>(k)].cell] = -1;
    c.heldCount = 0;
    c.lane = -1;
}

void TrafficSystem::KeepClear() {
    clear_.assign(graph_.LaneCount(), 0);
    if (keepClearTag.empty()) return;
    std::vector<std::vector<glm::vec2>> ways;
    for (GameObject* o : GetEngine().FindAllWithTag(keepClearTag)) {
        std::vector<glm::vec2> way;
        for (std::size_t i = 0; i < o->ChildCount(); ++i) {
            const glm::vec3 p = o->Child(i)->Position();
            way.emplace_back(p.x, p.z);
        }
        if (way.size() >= 2) ways.push_back(std::move(way));
    }
    if (ways.empty()) return;
    // Along a way: a cell of the lane near one of its stretches, running with it or against it.
    auto along = [&](const LaneGraph::Cell& cell) {
        const glm::vec2 a(cell.a.x, cell.a.z), b(cell.b.x, cell.b.z);
        const glm::vec2 mid = 0.5f * (a + b);
        glm::vec2 dir = b - a;
        if (glm::length(dir) < 1e-4f) return false;
        dir = glm::normalize(dir);
        for (const auto& way : ways)
            for (std::size_t k = 0; k + 1 < way.size(); ++k) {
                const glm::vec2 ab = way[k + 1] - way[k];
                const float l2 = glm::dot(ab, ab);
                if (l2 < 1e-6f) continue;
                const float t = std::clamp(glm::dot(mid - way[k], ab) / l2, 0.0f, 1.0f);
                if (glm::length(mid - (way[k] + t * ab)) > keepClearWidth) continue;
                if (std::abs(glm::dot(dir, ab / std::sqrt(l2))) > 0.7f) return true;
            }
        return false;
    };
    for (std::size_t l = 0; l < graph_.LaneCount(); ++l) {
        const LaneGraph::Lane& lane = graph_.GetLane(static_cast<int>(l));
        if (lane.source.junction) continue;
        for (std::uint32_t k = 0; k < lane.cellCount && !clear_[l]; ++k) clear_[l] = along(graph_.GetCell(lane.firstCell + k));
    }
    // A way across a junction into or out of a cleared lane is cleared with it.
    for (std::size_t l = 0; l < graph_.LaneCount(); ++l) {
        const LaneGraph::Lane& lane = graph_.GetLane(static_cast<int>(l));
        if (!lane.source.junction) continue;
        for (int n : lane.source.next) clear_[l] = clear_[l] || clear_[static_cast<std::size_t>(n)];
        for (int p : lane.previous) clear_[l] = clear_[l] || clear_[static_cast<std::size_t>(p)];
    }
}

void TrafficSystem::Spawn() {
    // The cells a car may be put in: on lanes in play, not across a junction.
    std::vector<std::uint32_t> places;
    float length = 0.0f;
    for (std::size_t l = 0; l < graph_.LaneCount(); ++l) {
        const LaneGraph::Lane& lane = graph_.GetLane(static_cast<int>(l));
        if (lane.source.junction || !InPlay(static_cast<int>(l))) continue;
        length += lane.length;
        for (std::uint32_t k = 0; k < lane.cellCount; ++k) places.push_back(lane.firstCell + k);
    }
    const auto wanted = static_cast<std::size_t>(std::max(0.0, std::floor(static_cast<double>(density) * length / 1000.0)));
    std::size_t placed = 0;
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        Car& c = cars_[i];
        TrafficCar* car = c.car.Get();
        if (!car) continue;
        bool done = false;
        for (int attempt = 0; placed < wanted && attempt < 30 && !done && !places.empty(); ++attempt) {
            const std::uint32_t cell = places[static_cast<std::size_t>(random_->Range(0, static_cast<int>(places.size())))];
            const LaneGraph::Cell& at = graph_.GetCell(cell);
            const LaneGraph::Lane& lane = graph_.GetLane(at.lane);
            const float s = 0.5f * (at.s0 + at.s1);
            // The whole car and its gap on this one lane, every cell of it free.
            if (s - c.half < 0.0f || s + c.half + gap > lane.length) continue;
            const std::uint32_t first = graph_.CellAt(at.lane, s - c.half);
            const std::uint32_t last = graph_.CellAt(at.lane, s + c.half + gap);
            bool free = true;
            for (std::uint32_t k = first; k <= last && free; ++k) free = Enterable(k, static_cast<int>(i));
            if (!free) continue;
            Put(static_cast<int>(i), at.lane, s);
            done = true;
        }
        if (done) {
            ++placed;
        } else {
            c.lane = -1;
            car->lane_ = -1;
            car->Owner().SetActive(false);
        }
    }
}

void TrafficSystem::Put(int me, int lane, float s) {
    Car& c = cars_[static_cast<std::size_t>(me)];
    ReleaseAll(c, me);
    c.lane = lane;
    c.s = s;
    c.odo = 0.0;
    c.speed = 0.0f;
    const double base = c.odo - s;
    const std::uint32_t first = graph_.CellAt(lane, s - c.half);
    const std::uint32_t last = graph_.CellAt(lane, s + c.half + gap);
    for (std::uint32_t k = first; k <= last; ++k) Hold(c, me, k, base + graph_.GetCell(k).s1);
    c.route[0] = Choose(c.lane);
    c.route[1] = Choose(c.route[0]);
    TrafficCar* car = c.car.Get();
    car->lane_ = c.lane;
    car->along_ = c.s;
    car->speed_ = 0.0f;
    car->Owner().SetActive(true);
    glm::vec3 dir;
    const glm::vec3 p = graph_.PointAt(c.lane, c.s, &dir);
    car->Owner().SetPositionAndRotation(p + glm::vec3(0, rideHeight, 0), LookRotation(dir));
}

bool TrafficSystem::PlaceCar(TrafficCar& car, int lane, float along) {
    if (!Prepare()) return false;
    if (lane < 0 || static_cast<std::size_t>(lane) >= graph_.LaneCount()) return false;
    if (!car.Owner().IsDescendantOf(Owner())) return false;
    // A car made since the first step joins the others.
    if (std::none_of(cars_.begin(), cars_.end(), [&](const Car& c) { return c.car.Get() == &car; })) {
        Car c;
        c.car = &car;
        c.object = &car.Owner();
        c.half = 0.5f * car.length;
        c.top = car.topSpeed;
        cars_.push_back(c);
    }
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        if (cars_[i].car.Get() != &car) continue;
        const Car& c = cars_[i];
        const LaneGraph::Lane& l = graph_.GetLane(lane);
        if (along - c.half < 0.0f || along + c.half + gap > l.length) return false;
        const std::uint32_t first = graph_.CellAt(lane, along - c.half);
        const std::uint32_t last = graph_.CellAt(lane, along + c.half + gap);
        for (std::uint32_t k = first; k <= last; ++k)
            if (!Enterable(k, static_cast<int>(i))) return false;
        Put(static_cast<int>(i), lane, along);
        return true;
    }
    return false;
}

void TrafficSystem::RefreshBlockers() {
    std::vector<Blocker> found;
    std::unordered_set<std::string_view> tags(blockerTags.begin(), blockerTags.end());
    GetEngine().ForEachObject(
        [&](GameObject& o) {
            if (!tags.count(o.Tag())) return true;
            Blocker b;
            b.object = &o;
            // The body's own boxes give its size on the ground; a body without one (a passenger
            // with a capsule) is taken as a person's.
            glm::vec2 half(0.0f);
            const glm::vec3 scale = glm::abs(o.LossyScale());
            for (const BoxCollider* box : o.GetComponents<BoxCollider>()) {
                half.x = std::max(half.x, std::abs(box->center.x * scale.x) + 0.5f * box->size.x * scale.x);
                half.y = std::max(half.y, std::abs(box->center.z * scale.z) + 0.5f * box->size.z * scale.z);
            }
            b.half = glm::max(half, glm::vec2(0.4f));
            for (const Blocker& old : blockers_)
                if (old.object.Get() == &o) {
                    b.last = old.last;
                    b.seen = old.seen;
                }
            found.push_back(b);
            return true;
        },
        false);
    blockers_ = std::move(found);
}

void TrafficSystem::MarkBlocked(double dt) {
    ++stamp_;
    if (stamp_ == 0) {
        std::fill(blocked_.begin(), blocked_.end(), 0u);
        stamp_ = 1;
    }
    for (std::size_t index = 0; index < blockers_.size() && index < 0xffff; ++index) {
        Blocker& b = blockers_[index];
        GameObject* o = b.object.Get();
        if (!o || !o->Visible()) {
            b.seen = false;
            continue;
        }
        const glm::vec3 at = o->Position();
        glm::vec3 forward = o->Forward();
        forward.y = 0.0f;
        forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
        // Its speed along its heading: from the body when it has a moving one, else from its move.
        float ahead = 0.0f;
        const Rigidbody* rb = o->GetComponent<Rigidbody>();
        if (rb && !rb->IsKinematic()) ahead = glm::dot(rb->Velocity(), forward);
        else if (b.seen && dt > 0.0) ahead = glm::dot(at - b.last, forward) / static_cast<float>(dt);
        b.last = at;
        b.at = at;
        b.forward = forward;
        b.seen = true;
        const float reach = std::max(0.0f, ahead) * blockerLookahead;
        const glm::vec3 centre = at + forward * (0.5f * reach);
        glm::vec2 half(b.half.x + blockerMargin, b.half.y + blockerMargin + 0.5f * reach);
        if (rb && rb->IsKinematic() && o->GetComponent<VehicleController>()) half.x = std::max(half.x, standingReach);
        scratch_.clear();
        graph_.CellsNear(centre, forward, half, 1.0f, scratch_);
        for (std::uint32_t cell : scratch_) {
            blocked_[cell] = stamp_;
            blockedBy_[cell] = static_cast<std::uint16_t>(index);
        }
    }
}

void TrafficSystem::GivePriority(double now) {
    if (priorityTag.empty()) return;
    for (const Blocker& b : blockers_) {
        const GameObject* bus = b.object.Get();
        if (!bus || !bus->Visible() || !bus->CompareTag(priorityTag)) continue;
        glm::vec2 heading(bus->Forward().x, bus->Forward().z);
        if (glm::length(heading) < 1e-4f) continue;
        heading = glm::normalize(heading);
        for (const Handle<TrafficLightGroup>& h : groups_) {
            TrafficLightGroup* g = h.Get();
            if (!g || !g->IsActiveAndEnabled() || g->LightAt(now) != TrafficLightGroup::Light::Red) continue;
            bool coming = false;
            for (const Handle<GameObject>& l : g->stopLines) {
                const GameObject* line = l.Get();
                if (!line) continue;
                glm::vec2 way(line->Forward().x, line->Forward().z);
                if (glm::length(way) < 1e-4f) continue;
                way = glm::normalize(way);
                const glm::vec2 to(line->Position().x - bus->Position().x, line->Position().z - bus->Position().z);
                const float ahead = glm::dot(to, way);
                const float beside = std::abs(to.x * way.y - to.y * way.x);
                coming = coming || (glm::dot(way, heading) > 0.8f && ahead > 0.0f && ahead < priorityReach &&
                                    beside <= g->stopLineHalfWidth);
            }
            if (!coming) continue;
            // The other groups of its junction: their green ends now, when they have had enough.
            GameObject* junction = g->Owner().Parent();
            if (!junction) continue;
            double skip = 0.0;
            bool allowed = true;
            for (const Handle<TrafficLightGroup>& oh : groups_) {
                const TrafficLightGroup* other = oh.Get();
                if (!other || other == g || other->Owner().Parent() != junction) continue;
                if (other->LightAt(now) != TrafficLightGroup::Light::Green) continue;
                const double cycle = static_cast<double>(other->green) + other->yellow + other->red;
                double phase = std::fmod(now + other->offset, cycle);
                if (phase < 0.0) phase += cycle;
                if (phase < minimumGreen) allowed = false;
                skip = std::max(skip, static_cast<double>(other->green) - phase);
            }
            if (!allowed || skip <= 0.0) continue;
            // The junction's clock goes forward by what was left of that green, for every group
            // of it alike: the cycle stays one cycle.
            for (const Handle<TrafficLightGroup>& oh : groups_)
                if (TrafficLightGroup* other = oh.Get(); other && other->Owner().Parent() == junction)
                    other->offset = static_cast<float>(other->offset + skip);
        }
    }
}

bool TrafficSystem::Commit(Car& c, int me, int k, const int* path, const double* base) {
    // Everything from its front to the far side of the junction and room for it beyond, at once.
    const int into = path[k];
    const int beyond = k + 1 < 3 ? path[k + 1] : -1;
    if (beyond < 0) return false;
    const int before = c.heldCount;
    auto take = [&](int pathIndex, std::uint32_t cell) {
        if (!Enterable(cell, me)) return false;
        if (cellOwner_[cell] == me) return true;
        return Hold(c, me, cell, base[pathIndex] + graph_.GetCell(cell).s1);
    };
    bool ok = true;
    // The rest of the lane it is on up to the line, then the junction, then the room.
    const LaneGraph::Lane& lineLane = graph_.GetLane(path[k - 1]);
    std::uint32_t from = lineLane.firstCell;
    if (c.heldCount) {
        const std::uint32_t last = c.held[static_cast<std::size_t>(c.heldCount - 1)].cell;
        if (graph_.GetCell(last).lane == path[k - 1]) from = last + 1;
    }
    for (std::uint32_t cell = from; ok && cell < lineLane.firstCell + lineLane.cellCount; ++cell) ok = take(k - 1, cell);
    const LaneGraph::Lane& cross = graph_.GetLane(into);
    for (std::uint32_t i = 0; ok && i < cross.cellCount; ++i) ok = take(k, cross.firstCell + i);
    const LaneGraph::Lane& out = graph_.GetLane(beyond);
    const float room = 2.0f * c.half + gap + 1.0f;
    for (std::uint32_t i = 0; ok && i < out.cellCount && graph_.GetCell(out.firstCell + i).s0 < room; ++i)
        ok = take(k + 1, out.firstCell + i);
    if (ok) return true;
    for (int i = before; i < c.heldCount; ++i) cellOwner_[c.held[static_cast<std::size_t>(i)].cell] = -1;
    c.heldCount = before;
    return false;
}

void TrafficSystem::Drive(int me, double dt, double now) {
    Car& c = cars_[static_cast<std::size_t>(me)];
    TrafficCar* car = c.car.Get();
    if (!car || !c.object->Visible()) {
        if (c.lane >= 0) ReleaseAll(c, me);
        if (car) car->lane_ = -1;
        return;
    }
    if (c.lane < 0) return;

    // Its way: the lane it is on and the two it goes on to, each with the odometer at its start.
    const int path[3] = {c.lane, c.route[0], c.route[1]};
    double base[3];
    base[0] = c.odo - c.s;
    base[1] = base[0] + graph_.GetLane(path[0]).length;
    base[2] = path[1] >= 0 ? base[1] + graph_.GetLane(path[1]).length : base[1];
    const double front = c.odo + c.half;
    const double horizon = front + gap + kLookahead;
    const float v = c.speed;
    glm::vec3 way;
    drivingAt_ = graph_.PointAt(c.lane, c.s, &way);
    drivingWay_ = way;
    drivingHalf_ = c.half;
    driving_ = true;

    double wall = horizon;  // the odometer its front and gap may not pass
    // Something standing on the road it already holds ahead of it.
    for (int i = 0; i < c.heldCount; ++i) {
        const Held& h = c.held[static_cast<std::size_t>(i)];
        if (h.end > front && BlockedFor(h.cell)) {
            wall = std::min(wall, h.end - (graph_.GetCell(h.cell).s1 - graph_.GetCell(h.cell).s0));
            break;
        }
    }
    // Then the road beyond the cells it holds, cell by cell.
    int k = 0;
    std::uint32_t cell;
    if (c.heldCount) {
        const std::uint32_t last = c.held[static_cast<std::size_t>(c.heldCount - 1)].cell;
        const int lastLane = graph_.GetCell(last).lane;
        k = lastLane == path[0] ? 0 : lastLane == path[1] ? 1 : 2;
        cell = last + 1;
    } else {
        cell = graph_.CellAt(c.lane, c.s);
    }
    while (wall >= horizon) {
        const LaneGraph::Lane& lane = graph_.GetLane(path[k]);
        if (cell >= lane.firstCell + lane.cellCount) {
            // Over the lane's end.
            if (k == 2 || path[k + 1] < 0) {
                wall = base[k] + lane.length;
                break;
            }
            ++k;
            const LaneGraph::Lane& nextLane = graph_.GetLane(path[k]);
            cell = nextLane.firstCell;
            const TrafficLightGroup* light = LightOf(path[k - 1]);
            if ((light || nextLane.source.junction) && cellOwner_[cell] != me) {
                const double line = base[k];
                if (line > horizon) break;
                // Decided once it could still stop at the line braking gently; before that the
                // line is only the place to stop at.
                const double decide = front + gap + static_cast<double>(v * v) / (2.0 * deceleration) + 2.0;
                const bool green = !light || light->LightAt(now) == TrafficLightGroup::Light::Green;
                if (!green || line > decide || !Commit(c, me, k, path, base)) {
                    wall = line;
                    break;
                }
                // Committed: the walk goes on after what it now holds.
                const std::uint32_t held = c.held[static_cast<std::size_t>(c.heldCount - 1)].cell;
                const int heldLane = graph_.GetCell(held).lane;
                k = heldLane == path[k] ? k : k + 1;
                cell = held + 1;
            }
            continue;
        }
        const double start = base[k] + graph_.GetCell(cell).s0;
        if (start > horizon) break;
        if (!Enterable(cell, me)) {
            wall = start;
            break;
        }
        ++cell;
    }

    // Speed: the lane's and the car's own, slowing in time for a slower lane ahead and for the
    // wall, then eased towards.
    float target = std::min(c.top, graph_.GetLane(path[0]).source.speed);
    for (int i = 1; i < 3 && path[i] >= 0; ++i) {
        const float d = static_cast<float>(std::max(0.0, base[i] - front));
        const float limit = graph_.GetLane(path[i]).source.speed;
        target = std::min(target, std::sqrt(limit * limit + 2.0f * deceleration * d));
        if (base[i] > horizon) break;
    }
    const float room = static_cast<float>(wall - (front + gap));
    target = std::min(target, std::sqrt(2.0f * deceleration * std::max(0.0f, room - 0.3f)));
    if (car->brake) target = 0.0f;
    const auto fdt = static_cast<float>(dt);
    float speed = c.speed;
    if (target > speed) speed = std::min(target, speed + acceleration * fdt);
    else speed = std::max(target, speed - 2.0f * deceleration * fdt);
    float ds = speed * fdt;
    if (ds > room) {
        // Never into road it may not take, even when that means a harder stop than planned.
        ds = std::max(0.0f, room);
        speed = ds / fdt;
    }
    const bool braking = car->brake || speed < c.speed - 0.5f * acceleration * fdt || speed < 0.5f;

    // On along the way, onto the next lane at the end of one.
    c.speed = speed;
    c.odo += ds;
    c.s += ds;
    while (c.s > graph_.GetLane(c.lane).length && c.route[0] >= 0) {
        c.s -= graph_.GetLane(c.lane).length;
        c.lane = c.route[0];
        c.route[0] = c.route[1];
        c.route[1] = Choose(c.route[0]);
    }
    c.s = std::min(c.s, graph_.GetLane(c.lane).length);

    // Take the road its front and gap now cover; give back what its rear has left.
    const double reach = c.odo + c.half + gap;
    for (;;) {
        double start;
        std::uint32_t next;
        if (c.heldCount == 0) {
            next = graph_.CellAt(c.lane, c.s);
            start = c.odo - c.s + graph_.GetCell(next).s0;
        } else {
            const Held& last = c.held[static_cast<std::size_t>(c.heldCount - 1)];
            const LaneGraph::Cell& lc = graph_.GetCell(last.cell);
            const LaneGraph::Lane& ll = graph_.GetLane(lc.lane);
            if (last.cell + 1 < ll.firstCell + ll.cellCount) {
                next = last.cell + 1;
            } else {
                const int after = NextLane(c, lc.lane);
                if (after < 0) break;
                next = graph_.GetLane(after).firstCell;
            }
            start = last.end;
        }
        if (start >= reach) break;
        const LaneGraph::Cell& nc = graph_.GetCell(next);
        if (!Hold(c, me, next, start + (nc.s1 - nc.s0))) break;
    }
    int drop = 0;
    while (drop < c.heldCount - 1 && c.held[static_cast<std::size_t>(drop)].end <= c.odo - c.half) ++drop;
    if (drop) {
        for (int i = 0; i < drop; ++i) cellOwner_[c.held[static_cast<std::size_t>(i)].cell] = -1;
        std::copy(c.held.begin() + drop, c.held.begin() + c.heldCount, c.held.begin());
        c.heldCount -= drop;
    }

    driving_ = false;
    glm::vec3 dir;
    const glm::vec3 p = graph_.PointAt(c.lane, c.s, &dir);
    c.object->SetPositionAndRotation(p + glm::vec3(0, rideHeight, 0), LookRotation(dir));
    car->lane_ = c.lane;
    car->along_ = c.s;
    car->speed_ = c.speed;
    car->ShowBraking(braking);
}

void TrafficSystem::Step(double dt, double now) {
    if (!Prepare()) return;
    if (++blockerRefresh_ >= kBlockerRefreshSteps) {
        blockerRefresh_ = 0;
        RefreshBlockers();
    }
    MarkBlocked(dt);
    GivePriority(now);
    for (std::size_t i = 0; i < cars_.size(); ++i) Drive(static_cast<int>(i), dt, now);
}

}  // namespace vt
