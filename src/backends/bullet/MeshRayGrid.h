#pragma once
// A faster way to the triangles a short ray meets in a long road mesh. The
// BVH walk from the root costs tens of node tests for a wheel's one metre of
// ray; a flat grid over the BVH's own quantized leaf boxes goes straight to
// the few leaves under it. Each leaf is then put to the same two tests as
// Bullet's walk, and the ones that pass are handed over in the walk's order,
// so a ray finds exactly the hit (fraction, normal, point) it did before.
#include "backends/bullet/Layer.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace ch {

class MeshRayGrid {
public:
    // Over the shape's quantized BVH; empty (use Bullet's walk) for another kind.
    explicit MeshRayGrid(btBvhTriangleMeshShape& shape);
    bool usable() const { return bvh_ != nullptr; }

    // As btBvhTriangleMeshShape::performRaycast, in the shape's own space.
    void performRaycast(btTriangleCallback& callback, const btVector3& from, const btVector3& to) const;

private:
    // 20 bytes: a level's road has a few hundred thousand of them. The box
    // and corners are worked out again for the few leaves a ray reaches.
    struct Leaf {
        uint16_t min[3], max[3];
        int part, triangle;
    };
    // Where a mesh part's arrays are: the ground mesh does not change while
    // its shape (and this grid) lives.
    struct Part {
        const unsigned char* vertices = nullptr;
        const unsigned char* indices = nullptr;
        int stride = 0, indexStride = 0;
        PHY_ScalarType type = PHY_FLOAT, indexType = PHY_INTEGER;
    };
    void cellRange(const uint16_t* min, const uint16_t* max, int& x0, int& z0, int& x1, int& z1) const;
    void corners(const Leaf& leaf, btVector3* out) const;

    const btQuantizedBvh* bvh_ = nullptr;
    std::vector<Part> parts_;
    btVector3 scaling_{1, 1, 1};
    std::vector<Leaf> leaves_;           // in the walk's order
    std::vector<uint32_t> cellStart_;    // cell -> its run in cellLeaves_
    std::vector<uint32_t> cellLeaves_;   // leaf indices, ascending within a cell
    int cellsX_ = 0, cellsZ_ = 0;
    int unitX_ = 1, unitZ_ = 1;  // quantized units a cell spans
    mutable std::vector<uint32_t> scratch_;
};

}  // namespace ch
