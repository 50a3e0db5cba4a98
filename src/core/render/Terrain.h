#pragma once
// Rolling ground on a height grid centred on its object: procedural hills
// (seed, amplitude, feature size), rising to a rim at the edges, plus an
// optional authored heights list; flattened under its roads and flat areas.
// Faceted and coloured by height and slope.
#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/Ref.h"
#include "core/mesh/MeshData.h"
#include "core/vehicle/Surface.h"

namespace ch {

class Road;

class Terrain : public Component {
public:
    vec2 size{600.0f, 600.0f};            // metres along x and z
    int resolution = 96;                  // cells along each side
    int seed = 1;
    float amplitude = 10.0f;              // height of the hills, metres
    float featureSize = 110.0f;           // metres between hills
    float baseHeight = -0.5f;             // height of the flat ground
    float rimHeight = 35.0f;              // hills rising toward the edges; 0: none
    std::vector<float> heights;           // optional n x n grid over the area, added (row by row along +z)
    std::vector<vec3> flatAreas;          // (x, z, radius) in object space, levelled to baseHeight
    std::vector<vec3> mudAreas;           // (x, z, radius) in object space: mud instead of grass
    std::vector<Ref<Object>> roads;       // objects with a Road or a RoadJunction: the ground is levelled under them
    float roadMargin = 6.0f;              // level ground beyond the road's edge, metres
    float roadBlend = 22.0f;              // distance over which the hills come back
    vec4 lowColor{0.7f, 0.63f, 0.45f, 1.0f};
    vec4 grassColor{0.4f, 0.58f, 0.27f, 1.0f};
    vec4 highColor{0.6f, 0.6f, 0.38f, 1.0f};
    vec4 rockColor{0.52f, 0.47f, 0.42f, 1.0f};
    vec4 mudColor{0.33f, 0.25f, 0.17f, 1.0f};
    int chunkCells = 16;                  // cells along a drawn chunk's side
    float detailDistance = 260.0f;        // full detail this near, halved per band beyond

    // What the renderer draws: square chunks at three levels of detail (cells
    // every 1, 2 and 4 grid lines) and a far field of coarse tiles of
    // kTileChunks x kTileChunks chunks. Bounds are in object space.
    static constexpr int kTileChunks = 4;
    static constexpr int kChunkLevels = 3;
    struct Piece {
        MeshData mesh;    // empty once dropDrawnCopies() ran
        long triangles = 0;
        vec3 lo{0}, hi{0};
        int level = 0;  // 0..kChunkLevels-1 for chunks, kChunkLevels for a far tile
        int tile = 0;   // the far tile it belongs to (a tile: itself)
    };
    const std::vector<Piece>& pieces() const;
    // Frees the pieces' vertices once a renderer holds its own copies (the
    // ground is the biggest mesh of a level); their bounds and counts stay.
    // Changed ground builds them again, as does asking for them here.
    void dropDrawnCopies() const;
    const std::vector<Piece>& piecesWithVertices() const;

    // Ground height under the world point (x, z) (the object may be moved
    // and turned about y). Outside the area the edge height continues.
    float heightAt(float x, float z) const;
    const HeightGrid& grid() const;       // object space
    // What a wheel at (x, z) in object space rolls on: grass, or mud in a mud area.
    Surface surfaceAt(float x, float z) const;
    const MeshData& mesh() const;         // object space, coloured
    MeshData worldMesh() const;
    uint64_t revision() const;

private:
    void ensureBuilt() const;
    float naturalHeight(float x, float z) const;
    struct Inputs {
        vec2 size{0};
        int resolution = 0, seed = 0;
        float amplitude = 0, featureSize = 0, baseHeight = 0, rimHeight = 0, roadMargin = 0, roadBlend = 0;
        std::vector<float> heights;
        std::vector<vec3> flatAreas, mudAreas;
        std::vector<uint64_t> roadStamps;  // revision and transform of each road
        vec4 low{0}, grass{0}, high{0}, rock{0}, mud{0};
        bool operator==(const Inputs&) const = default;
    };
    Inputs inputs() const;
    bool sameInputs() const;
    mutable Inputs built_;
    mutable bool haveBuilt_ = false;
    mutable HeightGrid grid_;
    mutable MeshData mesh_;
    mutable uint64_t revision_ = 0;
    mutable long checkedFrame_ = -1;
    mutable HeightGrid levelled_;  // how much each vertex was levelled, 0..1
    mutable bool haveMesh_ = false;
    mutable std::vector<Piece> pieces_;
    mutable uint64_t piecesRevision_ = 0;
    mutable int piecesChunk_ = 0;
    mutable bool piecesDropped_ = false;
    vec4 faceColor(const vec3& centre, const vec3& normal) const;
};

}  // namespace ch
