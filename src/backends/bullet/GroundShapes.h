#pragma once
// Static collision built from what the scene draws: each Terrain becomes a
// heightfield and each Road and RoadJunction a triangle mesh, on the same geometry the
// renderer shows, so wheels roll on the picture.
#include "backends/bullet/Layer.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "core/Ref.h"
#include "backends/bullet/MeshRayGrid.h"
#include "core/vehicle/Surface.h"

namespace ch {

class Component;
class Object;
class Road;
class RoadJunction;
class Scene;
class Terrain;

struct GroundShape {
    Ref<Object> owner;
    Ref<Terrain> terrain;
    Ref<Road> road;
    Ref<RoadJunction> junction;
    uint64_t revision = 0;  // of the source geometry this was built from
    std::vector<float> heights;
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btCollisionShape> shape;
    btTransform local = btTransform::getIdentity();  // shape in its object's frame
    std::unique_ptr<MeshRayGrid> rays;  // a road's quick way to its triangles; goes before the shape
    std::vector<Surface> triangleSurfaces;  // a road's, by triangle: carriageway or gravel shoulder

    bool live() const;
    const Component* source() const;
    // The source geometry has changed since the shape was built.
    bool stale() const;
    void build();
    // What a wheel touching this ground at `point` (world space) rolls on;
    // `triangle` is the road triangle the ray hit (-1 if unknown).
    Surface surfaceAt(int triangle, const btVector3& point) const;
    btTransform worldTransform() const;
};

// Every Terrain, Road and RoadJunction in the scene, switched on or not.
void collectGroundShapes(const Scene& scene, std::vector<GroundShape>& out);

}  // namespace ch
