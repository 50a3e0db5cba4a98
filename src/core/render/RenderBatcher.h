#pragma once
// What a frame draws, sorted into batches, without any graphics API: the GL
// renderer uploads and draws the batches, the headless one counts them.
//
// Every mesh renderer, terrain and road on an object active in the hierarchy
// becomes instances of a shared geometry (the unit primitives, or a terrain's
// or road's own mesh). Instances are grouped by geometry, texture and
// transparency, so a scene of thousands of objects is a few dozen groups.
// The batcher remembers last frame's list: a frame where nothing moved only
// walks the objects and compares; a moved object rewrites its own instances
// and marks that range of its group dirty; objects appearing, disappearing or
// changing shape rebuild the groups.
//
// Each frame then picks what is drawn: every instance has a world box, and
// only those inside the camera's frustum and short of the fog's end are kept,
// nearest first (opaque groups front to back, transparent ones back to
// front). Terrain comes as chunks at levels of detail and far tiles, the
// level picked by distance; roads come cut into cells. The sun's shadow pass
// keeps its own pick: casters inside the shadow box fitted to the near part
// of the camera's view.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/Math.h"
#include "core/Ref.h"
#include "core/mesh/MeshData.h"
#include "core/render/RenderQuality.h"
#include "core/ui/UIDrawList.h"

namespace ch {

class Object;
class Component;

// Per-instance data as the GPU reads it: model matrix columns, colour,
// uv offset (xy) and scale (zw), and the surface pattern (x: 0 plain,
// 1 road markings; y: road width in metres).
struct InstanceData {
    vec4 m0, m1, m2, m3;
    vec4 color;
    vec4 uv;
    vec4 params;
};

struct RenderGeometry {
    const MeshData* mesh = nullptr;  // nullptr: the slot is free
    uint64_t serial = 0;             // changes whenever the mesh does
    long triangles = 0;
    vec3 lo{0}, hi{0};               // the mesh's own bounds
};

// Where an instance is and when it is drawn. Distances are from the camera
// to the nearest point of a box; the level-of-detail bands scale with the
// quality tier.
struct InstanceBounds {
    vec3 lo{0}, hi{0};          // world box
    float lodNear = 0, lodFar = -1;    // drawn while the own box is this far; far < 0: no limit
    int32_t gate = -1;                 // a far tile whose distance must also fall in the gate band
    float gateNear = 0, gateFar = -1;
    bool casts = true;                 // in the shadow pass
};

struct RenderGroup {
    uint32_t geometry = 0;
    uint32_t texture = 0;  // TextureCache handle, 0 for none
    bool transparent = false;
    std::vector<InstanceData> instances;
    std::vector<InstanceBounds> bounds;  // one per instance
    // This frame's picks, as indices into instances (nearest first), and
    // whether they differ from the last frame's.
    std::vector<uint32_t> drawn, shadowDrawn;
    bool drawnChanged = true, shadowChanged = true;
    float sortKey = 0;
    // Instances changed since the backend last took them: [dirtyBegin, dirtyEnd).
    size_t dirtyBegin = 0, dirtyEnd = 0;
    bool dirty() const { return dirtyEnd > dirtyBegin; }
    void markDirty(size_t i) {
        if (!dirty()) {
            dirtyBegin = i;
            dirtyEnd = i + 1;
        } else {
            dirtyBegin = std::min(dirtyBegin, i);
            dirtyEnd = std::max(dirtyEnd, i + 1);
        }
    }
    void clearDirty() { dirtyBegin = dirtyEnd = 0; }
};

// Camera, sun, sky and fog of the frame.
struct FrameLook {
    bool hasCamera = false;
    mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
    vec3 cameraPosition{0.0f};
    vec3 cameraForward{0.0f, 0.0f, 1.0f};
    vec3 sunDirection{-0.35f, -0.8f, 0.48f};  // where the light travels
    vec3 sunColor{1.0f, 0.96f, 0.88f};
    vec3 ambient{0.46f, 0.5f, 0.58f};
    vec3 skyTop{0.30f, 0.52f, 0.85f}, skyHorizon{0.78f, 0.86f, 0.93f}, fogColor{0.76f, 0.84f, 0.91f};
    float fogStart = 150.0f, fogEnd = 900.0f;
    // The sun's shadow map: a box fitted round the near part of the view.
    bool shadows = false;
    int shadowSize = 0;
    mat4 lightViewProj{1.0f};
};

class RenderBatcher {
public:
    RenderBatcher();
    // Walks the roots (scene order), brings the groups up to date and picks
    // what this frame draws.
    void gather(const std::vector<Object*>& roots, glm::ivec2 size);
    void setQuality(const RenderQuality& q) { quality_ = q; }
    const RenderQuality& quality() const { return quality_; }

    const FrameLook& look() const { return look_; }
    std::vector<RenderGroup>& groups() { return groups_; }
    const std::vector<RenderGeometry>& geometries() const { return geometries_; }
    // Groups in drawing order: opaque nearest first, then transparent farthest first.
    const std::vector<uint32_t>& drawOrder() const { return drawOrder_; }
    // Groups with instances drawn: one draw call each.
    int sceneDrawCalls() const { return drawCalls_; }
    long sceneTriangles() const { return triangles_; }
    // The sun's shadow pass draws the casters it picked.
    int shadowDrawCalls() const { return shadowDrawCalls_; }
    long shadowTriangles() const { return shadowTriangles_; }
    // The renderer has its own copies of every geometry: the ground's own go.
    void dropUploadedCopies();
    // True when the last gather had to rebuild the groups (tests, profiling).
    bool rebuilt() const { return rebuilt_; }

private:
    enum class Kind : uint8_t { Mesh, Terrain, Road, Junction };
    struct Item {
        const Component* comp = nullptr;
        LifeToken life;  // held, so a new component never shares its address with a gone one
        Kind kind = Kind::Mesh;
        uint64_t transformVersion = 0;
        vec4 color{0};
        vec2 offset{0}, scale{0};
        // Shape: a change here rebuilds the groups.
        std::string mesh, model, texture;
        vec3 size{0};
        bool transparent = false;
        uint64_t revision = 0;   // terrain / road geometry
        uint32_t geometry = 0;   // terrain / road geometry slot
        uint32_t firstPlacement = 0, placementCount = 0;
        int32_t firstGate = -1;  // terrain: its far tiles' boxes in gates_
    };
    struct Placement {
        uint32_t group = 0, index = 0;
        mat4 local{1.0f};
        vec4 color{1.0f};
        bool tint = true;
        int32_t tileGate = -1;  // a far tile: its box is this gate
    };
    struct Unique {
        LifeToken life;
        uint32_t geometry = 0;
        bool seen = false;
    };
    struct RoadCells {
        LifeToken life;
        uint64_t revision = 0;
        std::vector<MeshData> cells;
        bool seen = false;
    };

    bool update(const std::vector<Object*>& roots, bool rebuild);
    void addItem(const Component& c, Kind kind);
    bool sameShape(const Item& it, const Component& c) const;
    void writeInstances(const Item& it, const Component& c);
    uint32_t groupFor(uint32_t geometry, uint32_t texture, bool transparent);
    // `triangles`: the mesh's count, given where its vertices may have been dropped.
    uint32_t uniqueGeometry(const Component& c, uint32_t part, const MeshData& mesh, long triangles = -1);
    const std::vector<MeshData>& roadCells(const Component& c, const MeshData& mesh, uint64_t revision);
    void freeUnseenUniques();
    void finishLook(glm::ivec2 size);
    void fitShadows();
    void pick();
    void countStats();

    std::vector<RenderGeometry> geometries_;
    std::vector<uint32_t> freeGeometries_;
    std::map<std::pair<const Component*, uint32_t>, Unique> uniques_;
    std::map<const Component*, RoadCells> roadCells_;
    std::vector<std::pair<vec3, vec3>> gates_;
    std::vector<uint32_t> drawOrder_;
    std::vector<uint32_t> scratch_;
    std::vector<float> scratchDist_;
    RenderQuality quality_;
    std::vector<RenderGroup> groups_;
    std::map<std::tuple<uint32_t, uint32_t, bool>, uint32_t> groupIndex_;
    std::vector<Item> items_;
    std::vector<Placement> placements_;
    std::vector<const Object*> stack_;

    // The frame's camera, light and look as found by the walk.
    const Component* camera_ = nullptr;
    const Component* light_ = nullptr;
    const Component* sceneLook_ = nullptr;
    FrameLook look_;
    int drawCalls_ = 0, shadowDrawCalls_ = 0;
    long triangles_ = 0, shadowTriangles_ = 0;
    bool rebuilt_ = false;
};

// Draw calls a UI list costs: quads are batched until the texture changes.
int uiBatchCount(const UIDrawList& list);

}  // namespace ch
