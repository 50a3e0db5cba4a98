#pragma once
// Triangle meshes on the CPU, shared by the renderers and the physics
// colliders, and the generators for every shape the game builds from data.
// Winding: counter-clockwise seen from the side the normal points to, so
// cross(b - a, c - a) is the outward face normal.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Math.h"

namespace ch {

struct MeshData {
    std::vector<vec3> positions;
    std::vector<vec3> normals;
    std::vector<vec2> uvs;
    std::vector<vec4> colors;  // per vertex; multiplied with the object's colour
    std::vector<uint32_t> indices;

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }
    // Appends `other` moved by `m` (normals by its inverse transpose).
    void append(const MeshData& other, const mat4& m = mat4(1.0f));
    // The same mesh in another space.
    MeshData transformed(const mat4& m) const;
    void setColor(const vec4& c);
    // Axis-aligned bounds; both zero for an empty mesh.
    void bounds(vec3& lo, vec3& hi) const;
};

// Heights on a regular grid centred on the origin of its object, rows along
// +z. Each cell is split along its (x0,z0)-(x1,z1) diagonal, the same split
// the mesh uses, so heightAt() is exactly the rendered surface.
struct HeightGrid {
    int cellsX = 1, cellsZ = 1;
    vec2 size{1.0f, 1.0f};
    std::vector<float> heights;  // (cellsX + 1) * (cellsZ + 1), index iz * (cellsX + 1) + ix

    float at(int ix, int iz) const { return heights[size_t(iz) * size_t(cellsX + 1) + size_t(ix)]; }
    vec3 vertex(int ix, int iz) const;
    // Surface height at local (x, z); outside the grid the edge is extended.
    float heightAt(float x, float z) const;
};

namespace mesh {
// Unit-free generators; every shape is centred on its origin unless said.
MeshData box(const vec3& size);
// Along +y, `height` tall, with caps.
MeshData cylinder(float radius, float height, int segments = 16);
// Base at -height/2, tip at +height/2.
MeshData cone(float radius, float height, int segments = 12);
MeshData sphere(float radius, int segments = 16, int rings = 10);
// In the xz plane facing +y.
MeshData plane(const vec2& size, int divisions = 1);
// A ramp: full height at -z, down to nothing at +z (roofs, loading ramps).
MeshData wedge(const vec3& size);
// Faceted terrain: every triangle has its own vertices, face normal and the
// colour `faceColor` gives for its centre and normal (white if empty).
MeshData heightfield(const HeightGrid& grid,
                     const std::function<vec4(const vec3& centre, const vec3& normal)>& faceColor = {});
// The cells [x0, x1) x [z0, z1) of the grid, sampling every `step`-th grid
// line (the last line of the range always), split and coloured as
// heightfield(). A skirt hangs `skirt` metres down round the edge, so a
// neighbour drawn coarser leaves no gap to see through.
MeshData heightfieldPart(const HeightGrid& grid, int x0, int z0, int x1, int z1, int step, float skirt,
                         const std::function<vec4(const vec3& centre, const vec3& normal)>& faceColor = {});
// The triangles sorted into square cells of `cell` metres in xz by their
// centres; cells with no triangle are left out.
std::vector<MeshData> splitIntoCells(const MeshData& m, float cell);
// A flat ribbon of `width` along the polyline: cross-section level, u from 0
// (left) to 1 (right), v = distance along / width. Optional shoulders slope
// down `shoulderDrop` over `shoulderWidth` on both sides with u = -1.
MeshData roadRibbon(const std::vector<vec3>& points, float width, float shoulderWidth = 0,
                    float shoulderDrop = 0, bool loop = false);
// Catmull-Rom through the points, in segments of about `maxSegment`.
std::vector<vec3> smoothPolyline(const std::vector<vec3>& points, float maxSegment, bool loop = false);
// Distance in xz from p to the polyline, and the height of the line there.
float distanceToPolylineXZ(const std::vector<vec3>& line, const vec3& p, float* heightThere = nullptr,
                           bool loop = false);
}  // namespace mesh

}  // namespace ch
