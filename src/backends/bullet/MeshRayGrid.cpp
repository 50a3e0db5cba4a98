#include "backends/bullet/MeshRayGrid.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

namespace ch {

namespace {
constexpr float kCellMetres = 4.0f;
constexpr long kMaxCells = 1L << 18;  // a wide map gets coarser cells, not megabytes of them
}  // namespace

MeshRayGrid::MeshRayGrid(btBvhTriangleMeshShape& shape) {
    btOptimizedBvh* bvh = shape.getOptimizedBvh();
    if (!bvh || !bvh->isQuantized()) return;
    const QuantizedNodeArray& nodes = bvh->getQuantizedNodeArray();
    if (nodes.size() == 0) return;
    // The root's escape index is the size of the whole tree.
    const int count = nodes[0].isLeafNode() ? 1 : std::min(nodes[0].getEscapeIndex(), nodes.size());

    btStridingMeshInterface& mesh = *shape.getMeshInterface();
    scaling_ = mesh.getScaling();
    parts_.resize(size_t(std::max(mesh.getNumSubParts(), 0)));
    for (int p = 0; p < int(parts_.size()); ++p) {
        Part& part = parts_[size_t(p)];
        int vertexCount, faceCount;
        mesh.getLockedReadOnlyVertexIndexBase(&part.vertices, vertexCount, part.type, part.stride, &part.indices,
                                              part.indexStride, faceCount, part.indexType, p);
        mesh.unLockReadOnlyVertexBase(p);
    }
    uint16_t lo[3] = {0xffff, 0xffff, 0xffff}, hi[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
        const btQuantizedBvhNode& n = nodes[i];
        if (!n.isLeafNode()) continue;
        Leaf leaf;
        for (int k = 0; k < 3; ++k) {
            leaf.min[k] = n.m_quantizedAabbMin[k];
            leaf.max[k] = n.m_quantizedAabbMax[k];
            lo[k] = std::min(lo[k], leaf.min[k]);
            hi[k] = std::max(hi[k], leaf.max[k]);
        }
        leaf.part = n.getPartId();
        leaf.triangle = n.getTriangleIndex();
        if (leaf.part < 0 || leaf.part >= int(parts_.size())) {  // not a mesh this grid can read: use the walk
            leaves_.clear();
            return;
        }
        leaves_.push_back(leaf);
    }
    if (leaves_.empty()) return;

    // Cells in quantized units across x and z: a leaf and a ray whose
    // quantized boxes overlap always share a cell, with no rounding to doubt.
    const unsigned short origin[3] = {0, 0, 0}, unit[3] = {1, 1, 1};
    const btVector3 step = bvh->unQuantize(unit) - bvh->unQuantize(origin);
    auto units = [&](float metresPerUnit) { return std::max(1, int(kCellMetres / std::max(metresPerUnit, 1e-6f))); };
    unitX_ = units(step.getX());
    unitZ_ = units(step.getZ());
    auto cells = [&] { return long(hi[0] / unitX_ + 1) * long(hi[2] / unitZ_ + 1); };
    while (cells() > kMaxCells) {
        unitX_ *= 2;
        unitZ_ *= 2;
    }
    cellsX_ = hi[0] / unitX_ + 1;
    cellsZ_ = hi[2] / unitZ_ + 1;

    // Two passes: count each cell's leaves, then fill them in leaf order.
    cellStart_.assign(size_t(cellsX_) * size_t(cellsZ_) + 1, 0);
    auto eachCell = [&](const Leaf& l, auto&& fn) {
        int x0, z0, x1, z1;
        cellRange(l.min, l.max, x0, z0, x1, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) fn(size_t(z) * size_t(cellsX_) + size_t(x));
    };
    for (const Leaf& l : leaves_) eachCell(l, [&](size_t c) { ++cellStart_[c + 1]; });
    for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    cellLeaves_.resize(cellStart_.back());
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (uint32_t i = 0; i < leaves_.size(); ++i) eachCell(leaves_[i], [&](size_t c) { cellLeaves_[fill[c]++] = i; });
    bvh_ = bvh;
}

void MeshRayGrid::cellRange(const uint16_t* min, const uint16_t* max, int& x0, int& z0, int& x1, int& z1) const {
    x0 = std::min(int(min[0]) / unitX_, cellsX_ - 1);
    x1 = std::min(int(max[0]) / unitX_, cellsX_ - 1);
    z0 = std::min(int(min[2]) / unitZ_, cellsZ_ - 1);
    z1 = std::min(int(max[2]) / unitZ_, cellsZ_ - 1);
}

// The leaf's triangle read the way Bullet's node callback reads it.
void MeshRayGrid::corners(const Leaf& leaf, btVector3* out) const {
    const Part& p = parts_[size_t(leaf.part)];
    const unsigned char* face = p.indices + leaf.triangle * p.indexStride;
    for (int j = 2; j >= 0; --j) {
        const int index = p.indexType == PHY_SHORT     ? int(reinterpret_cast<const unsigned short*>(face)[j])
                          : p.indexType == PHY_INTEGER ? int(reinterpret_cast<const unsigned int*>(face)[j])
                                                       : int(face[j]);
        if (p.type == PHY_FLOAT) {
            const float* v = reinterpret_cast<const float*>(p.vertices + index * p.stride);
            out[j] = btVector3(v[0] * scaling_.getX(), v[1] * scaling_.getY(), v[2] * scaling_.getZ());
        } else {
            const double* v = reinterpret_cast<const double*>(p.vertices + index * p.stride);
            out[j] = btVector3(btScalar(v[0]) * scaling_.getX(), btScalar(v[1]) * scaling_.getY(),
                               btScalar(v[2]) * scaling_.getZ());
        }
    }
}

void MeshRayGrid::performRaycast(btTriangleCallback& callback, const btVector3& from, const btVector3& to) const {
    // A wheel of a body gone to NaN or infinity touches no ground.
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(from[k]) || !std::isfinite(to[k])) return;
    // The set-up of btQuantizedBvh::walkStacklessQuantizedTreeAgainstRay, step for step.
    const btVector3 zero(0, 0, 0);
    btVector3 rayDirection = to - from;
    rayDirection.normalize();
    const btScalar lambdaMax = rayDirection.dot(to - from);
    for (int k = 0; k < 3; ++k)
        rayDirection[k] = rayDirection[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDirection[k];
    const unsigned sign[3] = {rayDirection[0] < 0.0, rayDirection[1] < 0.0, rayDirection[2] < 0.0};
    btVector3 rayMin = from, rayMax = from;
    rayMin.setMin(to);
    rayMax.setMax(to);
    rayMin += zero;
    rayMax += zero;
    unsigned short qMin[3], qMax[3];
    bvh_->quantizeWithClamp(qMin, rayMin, 0);
    bvh_->quantizeWithClamp(qMax, rayMax, 1);

    // The leaves in the ray's cells, once each and in the walk's order. A
    // leaf passing both tests means its whole chain of parents passed them
    // too (their boxes hold it), so the walk would have reached it.
    int x0, z0, x1, z1;
    cellRange(qMin, qMax, x0, z0, x1, z1);
    const uint32_t* first;
    const uint32_t* last;
    if (x0 == x1 && z0 == z1) {
        const size_t c = size_t(z0) * size_t(cellsX_) + size_t(x0);
        first = cellLeaves_.data() + cellStart_[c];
        last = cellLeaves_.data() + cellStart_[c + 1];
    } else {
        scratch_.clear();
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const size_t c = size_t(z) * size_t(cellsX_) + size_t(x);
                scratch_.insert(scratch_.end(), cellLeaves_.begin() + cellStart_[c],
                                cellLeaves_.begin() + cellStart_[c + 1]);
            }
        std::sort(scratch_.begin(), scratch_.end());
        scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());
        first = scratch_.data();
        last = first + scratch_.size();
    }
    for (const uint32_t* it = first; it != last; ++it) {
        const Leaf& leaf = leaves_[*it];
        if (!testQuantizedAabbAgainstQuantizedAabb(qMin, qMax, leaf.min, leaf.max)) continue;
        // The quantized box unquantized, as the walk does it.
        btVector3 bounds[2] = {bvh_->unQuantize(leaf.min), bvh_->unQuantize(leaf.max)};
        bounds[0] -= zero;
        bounds[1] -= zero;
        btScalar param = 1.0;
        if (!btRayAabb2(from, rayDirection, sign, bounds, param, 0.0f, lambdaMax)) continue;
        btVector3 triangle[3];
        corners(leaf, triangle);
        callback.processTriangle(triangle, leaf.part, leaf.triangle);
    }
}

}  // namespace ch
