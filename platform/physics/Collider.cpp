/*
 * Enters colliders into the physics world while they are enabled and turns their dimensions into
 * Bullet shapes. Enabling registers the collider and disabling withdraws it; MakeShape bakes the
 * given scale into a new shape. The centre offset is not part of any shape built here.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Engine.h"

namespace vt {

GameObject& Collision::gameObject() const { return collider->Owner(); }

// A disabled Rigidbody is passed over and the climb goes on, so the result can change as bodies
// are switched on and off.
Rigidbody* Collider::AttachedRigidbody() const {
    for (GameObject* o = &Owner(); o; o = o->Parent())
        for (Rigidbody* rb : o->GetComponents<Rigidbody>())
            if (rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::OnEnable() {
    if (auto* world = GetEngine().FindService<PhysicsWorld>()) world->Register(*this);
}

void Collider::OnDisable() {
    // Null when enabling found no physics world, so there is nothing to withdraw from.
    if (world_) world_->Unregister(*this);
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const glm::vec3& scale) const {
    // Bullet takes half extents, which must not be negative even under a mirroring scale: size 2
    // at scale -3 gives 3.
    const glm::vec3 half = glm::abs(size * scale) * 0.5f;
    return std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(scale);
    // A sphere cannot be stretched, so the largest axis decides and the shape never falls short of
    // the scaled object.
    return std::make_unique<btSphereShape>(radius * std::max({s.x, s.y, s.z}));
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(scale);
    const int axis = std::clamp(direction, 0, 2);
    const float along = s[axis];
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = radius * across;
    // Bullet's capsule height leaves out the caps. Height 2 and radius 0.5 at scale 1 give a
    // cylinder of 1; doubling only the scale across gives radius 1 and cylinder 0, a plain sphere.
    const float cylinder = std::max(0.0f, height * along - 2.0f * r);
    switch (axis) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default: return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

namespace {
// Bullet's mesh shape points into its vertex and index arrays; this shape carries them along.
struct MeshData {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
};

class OwningMeshShape final : public btBvhTriangleMeshShape {
public:
    // The base reads the array while building its tree, before `data_` takes ownership; the move
    // leaves the heap object where it is.
    explicit OwningMeshShape(std::unique_ptr<MeshData> data)
        : btBvhTriangleMeshShape(&data->array, true), data_(std::move(data)) {}

private:
    std::unique_ptr<MeshData> data_;
};
}  // namespace

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const glm::vec3& scale) const {
    auto data = std::make_unique<MeshData>();
    std::size_t triangles = indices.size() / 3;
    // Zeroing the count also ends this loop.
    for (std::size_t i = 0; i < triangles * 3; ++i)
        if (indices[i] >= vertices.size()) triangles = 0;  // a bad index: no mesh rather than a wild read
    if (triangles == 0 || vertices.empty()) {
        GetEngine().GetLog().Write("mesh collider on \"" + Owner().Name() + "\" has no usable triangles");
        return std::make_unique<btEmptyShape>();
    }
    for (const glm::vec3& v : vertices) {
        data->vertices.push_back(v.x * scale.x);
        data->vertices.push_back(v.y * scale.y);
        data->vertices.push_back(v.z * scale.z);
    }
    // Leftover indices are dropped: 7 indices make 2 triangles and 6 are copied.
    data->indices.assign(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(triangles * 3));
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(triangles);
    // These are raw pointers into the vectors, so neither may grow from here on.
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int);
    mesh.m_numVertices = static_cast<int>(vertices.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
    mesh.m_vertexStride = 3 * sizeof(btScalar);
    data->array.addIndexedMesh(mesh, PHY_INTEGER);
    return std::make_unique<OwningMeshShape>(std::move(data));
}

}  // namespace vt
