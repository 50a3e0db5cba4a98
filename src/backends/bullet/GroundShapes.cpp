/*
 * Turns a scene's terrains, roads and road junctions into Bullet collision shapes and tells which
 * surface a hit on them has. collectGroundShapes walks the object tree and yields entries that
 * know only their source and owner. build then makes the shape from the source's current data and
 * records its revision, which stale later compares with the source's own. Bullet's shapes point
 * into the vectors held here instead of copying them, so those must stay untouched while a shape
 * is in use.
 */
#include "backends/bullet/GroundShapes.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

#include "core/Object.h"
#include "core/Scene.h"
#include "backends/bullet/BulletPhysicsWorld.h"
#include "core/render/Road.h"
#include "core/render/RoadJunction.h"
#include "core/render/Terrain.h"

namespace ch {

bool GroundShape::live() const { return owner && (terrain || road || junction); }

const Component* GroundShape::source() const {
    if (const Terrain* t = terrain.get()) return t;
    if (const Road* r = road.get()) return r;
    return junction.get();
}

// False also when the source is gone, so only live() tells that case apart.
bool GroundShape::stale() const {
    if (const Terrain* t = terrain.get()) return t->revision() != revision;
    if (const Road* r = road.get()) return r->revision() != revision;
    if (const RoadJunction* j = junction.get()) return j->revision() != revision;
    return false;
}

// Clears from the top down, since the shape points into the mesh and the mesh into the vectors.
// Empty source data leaves shape null, yet the revision is already recorded, so the entry is not
// stale until the source changes again.
void GroundShape::build() {
    rays.reset();
    shape.reset();
    mesh.reset();
    heights.clear();
    vertices.clear();
    indices.clear();
    triangleSurfaces.clear();
    local = btTransform::getIdentity();
    if (const Terrain* t = terrain.get()) {
        const HeightGrid& g = t->grid();
        revision = t->revision();
        heights = g.heights;
        if (heights.empty()) return;
        const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
        // Keeps the height range above zero: flat ground at 5 gets 5 to 5.01.
        const float minH = *lo, maxH = std::max(*hi, *lo + 0.01f);
        // Bullet centres the field on its bounds; the grid is centred on its
        // object in x and z. Quads split (x0,z0)-(x1,z1), as the grid's own.
        auto field = std::make_unique<btHeightfieldTerrainShape>(g.cellsX + 1, g.cellsZ + 1, heights.data(), 1.0f,
                                                                  minH, maxH, 1, PHY_FLOAT, true);
        // The field has one sample per unit, so this stretches it to size: 100 across 50 cells
        // puts its 51 samples 2 apart.
        field->setLocalScaling(btVector3(g.size.x / float(g.cellsX), 1.0f, g.size.y / float(g.cellsZ)));
        // Undoes Bullet's vertical centring: heights from 2 to 10 need the origin at 6.
        local.setOrigin(btVector3(0, 0.5f * (minH + maxH), 0));
        shape = std::move(field);
    } else if (road || junction) {
        // A road's ribbon or a junction's patch: the triangles as drawn.
        const Road* r = road.get();
        const RoadJunction* j = junction.get();
        const MeshData& m = r ? r->mesh() : j->mesh();
        revision = r ? r->revision() : j->revision();
        if (m.empty()) return;
        vertices.reserve(m.positions.size() * 3);
        for (const vec3& p : m.positions) {
            vertices.push_back(p.x);
            vertices.push_back(p.y);
            vertices.push_back(p.z);
        }
        indices.assign(m.indices.begin(), m.indices.end());
        // The ribbon marks its shoulders' vertices with u < 0, as Road colours them.
        // A junction is paved as the first road it joins.
        const Road* paved = r;
        if (!paved && !j->roads.empty() && j->roads.front()) paved = j->roads.front()->get<Road>();
        const Surface top = paved ? paved->carriageway() : Surface::Asphalt;
        triangleSurfaces.reserve(indices.size() / 3);
        // A triangle's first vertex alone decides its surface. One entry per triangle keeps the
        // list indexed by the triangle number a ray reports.
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            triangleSurfaces.push_back(m.uvs[size_t(indices[i])].x < 0 ? Surface::Gravel : top);
        mesh = std::make_unique<btTriangleIndexVertexArray>(int(indices.size() / 3), indices.data(),
                                                            int(3 * sizeof(int)), int(m.positions.size()),
                                                            vertices.data(), int(3 * sizeof(float)));
        auto bvh = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        rays = std::make_unique<MeshRayGrid>(*bvh);
        // rays stays null when the grid can't be used, while the shape is kept regardless.
        if (!rays->usable()) rays.reset();
        shape = std::move(bvh);
    }
}

// Takes the point in world space. Terrain ignores the triangle, and without mud areas it skips
// inverting the matrix.
Surface GroundShape::surfaceAt(int triangle, const btVector3& point) const {
    if (const Terrain* t = terrain.get()) {
        if (t->mudAreas.empty()) return Surface::Grass;
        const Object* o = owner.get();
        const vec3 local = o ? vec3(glm::inverse(o->worldMatrix()) * vec4(fromBt(point), 1.0f)) : fromBt(point);
        return t->surfaceAt(local.x, local.z);
    }
    // A triangle of -1 or out of range falls through to the road's carriageway, or asphalt for a
    // junction.
    if (triangle >= 0 && size_t(triangle) < triangleSurfaces.size()) return triangleSurfaces[size_t(triangle)];
    if (const Road* r = road.get()) return r->carriageway();
    return Surface::Asphalt;
}

btTransform GroundShape::worldTransform() const {
    const Object* o = owner.get();
    if (!o) return local;
    // local applies first, so a terrain's height offset turns with its object.
    return btTransform(toBt(o->rotation()), toBt(o->position())) * local;
}

namespace {
void collect(const Object& o, std::vector<GroundShape>& out) {
    // Leaves out the whole subtree, children included.
    if (o.destroyed()) return;
    for (const auto& c : o.components()) {
        GroundShape g;
        if (auto* t = dynamic_cast<Terrain*>(c.get())) {
            g.terrain = t;
        } else if (auto* r = dynamic_cast<Road*>(c.get())) {
            g.road = r;
        } else if (auto* j = dynamic_cast<RoadJunction*>(c.get())) {
            g.junction = j;
        } else {
            continue;
        }
        g.owner = const_cast<Object*>(&o);
        out.push_back(std::move(g));
    }
    for (const auto& child : o.children()) collect(*child, out);
}
}  // namespace

// Appends to out without clearing it.
void collectGroundShapes(const Scene& scene, std::vector<GroundShape>& out) {
    for (const auto& r : scene.roots()) collect(*r, out);
}

}  // namespace ch
