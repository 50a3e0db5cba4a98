/*
 * Groups the drawable components of an object tree into instanced batches and chooses what each
 * batch draws this frame. gather first walks the tree against the items recorded last time and
 * rewrites only instances whose values changed; if the walk no longer matches, a second walk
 * rebuilds items, placements and instances. The camera, light and look found on the way then
 * become the frame look, which picking needs for its planes, distances and shadow box, and the
 * statistics count what picking kept. An item owns a run of placements, and each placement names
 * one instance slot in one group.
 */
#include "core/render/RenderBatcher.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>
#include <typeinfo>

#include "core/Component.h"
#include "core/Object.h"
#include "core/mesh/Model.h"
#include "core/mesh/ModelLibrary.h"
#include "core/render/Camera.h"
#include "core/render/Light.h"
#include "core/render/MeshRenderer.h"
#include "core/render/ParticlePass.h"
#include "core/render/Road.h"
#include "core/render/RoadJunction.h"
#include "core/render/SceneLook.h"
#include "core/render/Terrain.h"
#include "core/render/WeatherLook.h"
#include "core/ui/TextureCache.h"

namespace ch {

namespace {
// Each change to a geometry slot, freeing included, takes the next number, so a differing serial
// shows that a slot holds something else even when its index is the same.
uint64_t g_serial = 1;

// The values of a renderer that only change its instances, not its batches.
void signature(const Component& c, bool isMesh, bool isRoad, vec4& color, vec2& offset, vec2& scale) {
    // The flags must match the exact type of the component, since the casts below are unchecked.
    if (isMesh) {
        const auto& mr = static_cast<const MeshRenderer&>(c);
        color = mr.color;
        offset = mr.textureOffset;
        scale = mr.textureScale;
    } else if (isRoad) {
        const auto& r = static_cast<const Road&>(c);
        color = r.markings ? r.markingColor : vec4(1.0f);
        // A road has no texture offset, so the field carries its paint flag and width instead;
        // writeInstances passes them on as params.
        offset = vec2(r.markings ? 1.0f : 0.0f, r.width);
        scale = vec2(1.0f);
    } else {
        color = vec4(1.0f);
        offset = vec2(0.0f);
        scale = vec2(1.0f);
    }
}

// Field names are a few letters: an inline loop beats a call to memcmp per field.
bool sameText(const std::string& a, const std::string& b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    for (size_t i = 0; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

// Road cells: a few hundred metres of road each, so culling can drop the rest.
constexpr float kRoadCell = 120.0f;

// Distance from a point to the nearest point of a box, and 0 when the point is inside it.
float nearestDistance(const vec3& p, const vec3& lo, const vec3& hi) {
    return glm::length(glm::clamp(p, lo, hi) - p);
}

// The band includes its near end and excludes its far end, so bands that meet neither overlap nor
// leave a gap. A negative hi means no far limit. With lo 100, hi 200 and scale 0.5, distances from
// 50 up to but not including 100 pass.
bool inBand(float d, float lo, float hi, float scale) { return d >= lo * scale && (hi < 0 || d < hi * scale); }

// An object that would cover a few pixels at most, where the tier lets those
// go. Terrain, with levels of detail of its own, is always drawn.
bool tooSmall(const InstanceBounds& b, float dist, float smallestAngle) {
    if (smallestAngle <= 0 || b.gate >= 0 || b.lodFar >= 0 || b.lodNear > 0) return false;
    // Compares half the box's diagonal with the distance times the angle: at 0.004, a half
    // diagonal of 0.5 m is dropped beyond 125 m.
    return glm::length(b.hi - b.lo) * 0.5f < dist * smallestAngle;
}

// The six planes of a clip-space box (x, y, z in -w..w), normals inward.
void clipPlanes(const mat4& m, vec4 out[6]) {
    // glm stores columns, so the rows are picked out by hand. A point is inside when -w <= x <= w,
    // which gives the planes row3 + row0 and row3 - row0, and likewise for y and z. They are not
    // normalised, so only the sign of a plane's result has meaning.
    const vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    out[0] = r3 + r0;
    out[1] = r3 - r0;
    out[2] = r3 + r1;
    out[3] = r3 - r1;
    out[4] = r3 + r2;
    out[5] = r3 - r2;
}

bool boxInside(const vec4 planes[6], const vec3& lo, const vec3& hi) {
    for (int i = 0; i < 6; ++i) {
        const vec4& p = planes[i];
        // The corner furthest along the plane's normal.
        const vec3 v(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
        // If even the furthest corner is behind a plane, the whole box is. A box near a corner of
        // the volume can pass while being outside it, which costs a draw but loses nothing
        // visible.
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
    }
    return true;
}

void transformBox(const mat4& m, const vec3& lo, const vec3& hi, vec3& outLo, vec3& outHi) {
    // Centre and half extent through the absolute matrix: exact for boxes.
    const vec3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
    const vec3 wc = vec3(m * vec4(c, 1.0f));
    // Absolute values make the reach of every axis add up whatever its sign: a unit cube turned 45
    // degrees about y gets a half extent of 0.5 * (0.707 + 0.707), about 0.707, in x and z.
    const glm::mat3 a(glm::abs(vec3(m[0])), glm::abs(vec3(m[1])), glm::abs(vec3(m[2])));
    const vec3 we = a * e;
    outLo = wc - we;
    outHi = wc + we;
}

void reportOnce(const std::string& message) {
    // The set lasts for the whole run, because addItem meets the same bad mesh name again at each
    // rebuild.
    static std::set<std::string> said;
    if (said.insert(message).second) std::fprintf(stderr, "%s\n", message.c_str());
}
}  // namespace

// The unit meshes are added first and in enum order, so a primitive's value is also its geometry
// index; addItem relies on this. Their slots never enter the free list.
RenderBatcher::RenderBatcher() {
    for (int i = 0; i < kPrimitiveCount; ++i) {
        const MeshData& m = unitMesh(Primitive(i));
        RenderGeometry g{&m, g_serial++, long(m.triangleCount())};
        m.bounds(g.lo, g.hi);
        geometries_.push_back(g);
    }
}

void RenderBatcher::gather(const std::vector<Object*>& roots, glm::ivec2 size) {
    rebuilt_ = false;
    // A failed walk may already have rewritten some instances. That does no harm, as the second
    // walk clears them all and starts over.
    if (!update(roots, false)) {
        rebuilt_ = true;
        update(roots, true);
    }
    finishLook(size);
    pick();
    countStats();
}

bool RenderBatcher::update(const std::vector<Object*>& roots, bool rebuild) {
    // These are found afresh in each walk, so switching a camera, light or look needs no rebuild.
    camera_ = light_ = sceneLook_ = nullptr;
    float bestDepth = -std::numeric_limits<float>::infinity();
    if (rebuild) {
        items_.clear();
        placements_.clear();
        // Groups are emptied but not removed, so the indices held in groupIndex_ stay valid and a
        // batch that comes back finds its old group.
        for (RenderGroup& g : groups_) {
            g.instances.clear();
            g.bounds.clear();
        }
        // addItem marks what it still uses, and whatever stays unmarked is freed after the walk.
        for (auto& [comp, u] : uniques_) u.seen = false;
        for (auto& [comp, r] : roadCells_) r.seen = false;
        gates_.clear();
    }
    // Position in items_ of the next component expected, which works only because both kinds of
    // walk visit the tree in the same order.
    size_t k = 0;
    stack_.clear();
    // Roots and children are pushed in reverse so that they are popped in their own order, parents
    // before children.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack_.push_back(*it);
    while (!stack_.empty()) {
        const Object* o = stack_.back();
        stack_.pop_back();
        // The children are not pushed either, so an inactive object hides its whole subtree.
        if (!o->activeInHierarchy()) continue;
        for (const auto& cp : o->components()) {
            const Component* c = cp.get();
            if (!c->enabled()) continue;
            // Exact types are compared, so a class derived from one of these is not drawn here.
            const std::type_info& type = typeid(*c);
            Kind kind;
            if (type == typeid(MeshRenderer)) {
                kind = Kind::Mesh;
            } else if (type == typeid(Terrain)) {
                kind = Kind::Terrain;
            } else if (type == typeid(Road)) {
                kind = Kind::Road;
            } else if (type == typeid(RoadJunction)) {
                kind = Kind::Junction;
            } else {
                if (type == typeid(Camera)) {
                    const float d = static_cast<const Camera*>(c)->depth;
                    // The greatest depth wins, and the first camera found wins a tie. For lights
                    // and looks the first one found is used.
                    if (!camera_ || d > bestDepth) {
                        camera_ = c;
                        bestDepth = d;
                    }
                } else if (type == typeid(Light)) {
                    if (!light_) light_ = c;
                } else if (type == typeid(SceneLook)) {
                    if (!sceneLook_) sceneLook_ = c;
                }
                continue;
            }
            if (rebuild) {
                addItem(*c, kind);
                continue;
            }
            if (k >= items_.size()) return false;
            Item& it = items_[k++];
            // The address alone is not enough, since a new component may sit where a deleted one
            // was; the life token tells them apart.
            if (it.comp != c || it.life.get() != c->lifeToken().get() || it.kind != kind) return false;
            if (kind == Kind::Mesh && !sameShape(it, *c)) return false;
            if (kind != Kind::Mesh) {
                const uint64_t rev = kind == Kind::Terrain ? static_cast<const Terrain*>(c)->revision()
                                     : kind == Kind::Road  ? static_cast<const Road*>(c)->revision()
                                                           : static_cast<const RoadJunction*>(c)->revision();
                // New ground or road: its pieces are cut again.
                if (rev != it.revision) return false;
            }
            vec4 color;
            vec2 offset, scale;
            signature(*c, kind == Kind::Mesh, kind == Kind::Road, color, offset, scale);
            const uint64_t tv = o->transformVersion();
            // Only items that moved or changed colour or texture mapping are written again, so in
            // a still scene no instance is marked dirty.
            if (tv != it.transformVersion || color != it.color || offset != it.offset || scale != it.scale) {
                it.transformVersion = tv;
                it.color = color;
                it.offset = offset;
                it.scale = scale;
                writeInstances(it, *c);
            }
        }
        const auto& kids = o->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack_.push_back(it->get());
    }
    // Items left over mean that components vanished or were switched off at the end of the walk,
    // so this too calls for a rebuild.
    if (!rebuild) return k == items_.size();
    freeUnseenUniques();
    // Slots may have moved or gone, so each group that still has instances is marked dirty from
    // end to end.
    for (RenderGroup& g : groups_) {
        g.clearDirty();
        if (!g.instances.empty()) {
            g.dirtyBegin = 0;
            g.dirtyEnd = g.instances.size();
        }
    }
    return true;
}

// True while the item's placements still fit the renderer. Size is baked into their local
// matrices, and transparency is part of the group key: alpha going from 0.5 to 0.4 only rewrites
// instances, but from 1.0 to 0.9 forces a rebuild.
bool RenderBatcher::sameShape(const Item& it, const Component& c) const {
    const auto& mr = static_cast<const MeshRenderer&>(c);
    return it.size == mr.size && it.transparent == (mr.color.a < 1.0f) && sameText(it.mesh, mr.mesh) &&
           sameText(it.texture, mr.texture) && sameText(it.model, mr.model);
}

// Returns the batch for this combination, creating it on first use. It hands out an index and not
// a reference, because adding a group can move the others in memory.
uint32_t RenderBatcher::groupFor(uint32_t geometry, uint32_t texture, bool transparent) {
    const auto key = std::make_tuple(geometry, texture, transparent);
    auto found = groupIndex_.find(key);
    if (found != groupIndex_.end()) return found->second;
    RenderGroup g;
    g.geometry = geometry;
    g.texture = texture;
    g.transparent = transparent;
    groups_.push_back(std::move(g));
    const uint32_t idx = uint32_t(groups_.size() - 1);
    groupIndex_[key] = idx;
    return idx;
}

// Gives one part of one component a geometry slot of its own and keeps it across rebuilds. The
// slot stores the address of the mesh, so the mesh must outlive it. A negative triangle count
// means the mesh is counted; terrain passes its own count, as its vertices may have been dropped.
uint32_t RenderBatcher::uniqueGeometry(const Component& c, uint32_t part, const MeshData& mesh, long triangles) {
    if (triangles < 0) triangles = long(mesh.triangleCount());
    const auto key = std::make_pair(&c, part);
    auto found = uniques_.find(key);
    if (found != uniques_.end() && found->second.life.get() == c.lifeToken().get()) {
        found->second.seen = true;
        RenderGeometry& g = geometries_[found->second.geometry];
        // With the same mesh address and count, the serial and the bounds stay as they were, so
        // bounds taken before the vertices were dropped are kept.
        if (g.mesh != &mesh || g.triangles != triangles) {
            g = RenderGeometry{&mesh, g_serial++, triangles};
            mesh.bounds(g.lo, g.hi);
        }
        return found->second.geometry;
    }
    if (found != uniques_.end()) {
        // Same address, new component: the old slot goes.
        geometries_[found->second.geometry] = RenderGeometry{nullptr, g_serial++, 0};
        freeGeometries_.push_back(found->second.geometry);
        uniques_.erase(found);
    }
    uint32_t id;
    // Freed slots are used first, which keeps the table from growing as roads and terrain come and
    // go. The indices of other slots never shift.
    if (!freeGeometries_.empty()) {
        id = freeGeometries_.back();
        freeGeometries_.pop_back();
    } else {
        id = uint32_t(geometries_.size());
        geometries_.emplace_back();
    }
    geometries_[id] = RenderGeometry{&mesh, g_serial++, triangles};
    mesh.bounds(geometries_[id].lo, geometries_[id].hi);
    uniques_[key] = Unique{c.lifeToken(), id, true};
    return id;
}

// Cuts a road surface into cells once and keeps them until its revision or its component changes.
// The geometry slots point into these cells, so an entry has to stay while they are in use.
const std::vector<MeshData>& RenderBatcher::roadCells(const Component& c, const MeshData& mesh, uint64_t revision) {
    RoadCells& r = roadCells_[&c];
    if (r.life.get() != c.lifeToken().get() || r.revision != revision || r.cells.empty()) {
        r.life = c.lifeToken();
        r.revision = revision;
        r.cells = mesh::splitIntoCells(mesh, kRoadCell);
    }
    r.seen = true;
    return r.cells;
}

void RenderBatcher::freeUnseenUniques() {
    for (auto it = uniques_.begin(); it != uniques_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        // The null mesh and the new serial mark the slot as emptied before its index can be handed
        // out again.
        geometries_[it->second.geometry] = RenderGeometry{nullptr, g_serial++, 0};
        freeGeometries_.push_back(it->second.geometry);
        it = uniques_.erase(it);
    }
    std::erase_if(roadCells_, [](const auto& e) { return !e.second.seen; });
}

// Records one component during a rebuild: works out its groups, reserves an instance slot for each
// piece, and lets writeInstances fill them at the end. An item that yields no pieces is still
// stored, because the next walk expects every drawable component in its place.
void RenderBatcher::addItem(const Component& c, Kind kind) {
    Item it;
    it.comp = &c;
    it.life = c.lifeToken();
    it.kind = kind;
    it.transformVersion = c.object().transformVersion();
    signature(c, kind == Kind::Mesh, kind == Kind::Road, it.color, it.offset, it.scale);
    it.firstPlacement = uint32_t(placements_.size());
    // Reserves matching entries in instances and bounds, which must stay the same length. The
    // pointer it returns holds only until the next call, since placements_ may grow.
    auto place = [&](uint32_t geometry, uint32_t texture, bool transparent, const mat4& local, const vec4& color,
                     bool tint, InstanceBounds rule = {}) {
        Placement p;
        p.group = groupFor(geometry, texture, transparent);
        p.index = uint32_t(groups_[p.group].instances.size());
        p.local = local;
        p.color = color;
        p.tint = tint;
        groups_[p.group].instances.emplace_back();
        groups_[p.group].bounds.push_back(rule);
        placements_.push_back(p);
        return &placements_.back();
    };
    if (kind == Kind::Mesh) {
        const auto& mr = static_cast<const MeshRenderer&>(c);
        it.mesh = mr.mesh;
        it.model = mr.model;
        it.texture = mr.texture;
        it.size = mr.size;
        it.transparent = mr.color.a < 1.0f;
        // Most of the world's pictures (the signs) are out of view for a long
        // time or for good: they keep no pixels here until the renderer asks.
        const auto worldTexture = [](const std::string& name) {
            const uint32_t h = TextureCache::instance().load(name);
            TextureCache::instance().release(h);
            return h;
        };
        const uint32_t tex = mr.texture.empty() ? 0 : worldTexture(mr.texture);
        Primitive prim;
        if (mr.mesh == "model") {
            if (const Model* m = ModelLibrary::instance().get(mr.model)) {
                // The size is applied after the part's own matrix, so it also spreads the parts:
                // with size 2, a part at x = 1.5 lands at 3.
                const mat4 scale = glm::scale(mat4(1.0f), mr.size);
                for (const ModelPart& part : m->parts) {
                    const uint32_t ptex = part.texture.empty() ? tex : worldTexture(part.texture);
                    place(uint32_t(part.primitive), ptex, it.transparent || part.color.a < 1.0f,
                          scale * part.matrix(), part.color, part.tint);
                }
            }
        } else if (primitiveFromName(mr.mesh, prim)) {
            place(uint32_t(prim), tex, it.transparent, glm::scale(mat4(1.0f), mr.size), vec4(1.0f), true);
        } else {
            reportOnce(c.object().path() + ": MeshRenderer mesh \"" + mr.mesh +
                       "\" is not box, cylinder, sphere, plane, cone, wedge or model; not drawn");
        }
    } else if (kind == Kind::Terrain) {
        const auto& t = static_cast<const Terrain&>(c);
        it.revision = t.revision();
        // Dropped vertices are fine while every piece still has its buffers;
        // a piece that needs new ones needs its vertices back.
        const auto& kept = t.pieces();
        bool needVertices = false;
        for (uint32_t i = 0; i < kept.size() && !needVertices; ++i) {
            const auto found = uniques_.find(std::make_pair(&c, i));
            needVertices = kept[i].mesh.empty() && kept[i].triangles > 0 &&
                           (found == uniques_.end() || found->second.life.get() != c.lifeToken().get());
        }
        const auto& pieces = needVertices ? t.piecesWithVertices() : kept;
        // Chunks are drawn at the level their distance picks while their far
        // tile is near; past that the tile stands for them all.
        const float d = std::max(t.detailDistance, 1.0f);
        const float farStart = d * float(Terrain::kChunkLevels);
        // Each far tile gets one gate box, empty for now and filled by writeInstances. Pieces find
        // theirs by tile number, so these are taken to run from 0 in each terrain.
        it.firstGate = int32_t(gates_.size());
        for (const auto& p : pieces)
            if (p.level == Terrain::kChunkLevels) gates_.emplace_back(vec3(0), vec3(0));
        for (uint32_t i = 0; i < pieces.size(); ++i) {
            const Terrain::Piece& piece = pieces[i];
            // The index still counts skipped pieces, so it matches the key used in the vertex
            // check above.
            if (piece.triangles == 0) continue;
            InstanceBounds rule;
            rule.gate = it.firstGate + piece.tile;
            rule.casts = true;
            if (piece.level == Terrain::kChunkLevels) {
                rule.gateNear = farStart;
            } else {
                rule.gateFar = farStart;
                // With a detail distance of 100 and three levels, level 0 is drawn up to 100,
                // level 1 up to 200 and level 2 from there on. The last level has no end of its
                // own, because a chunk can be 310 away while its tile is at 280; the shared gate
                // at 300 ends it.
                rule.lodNear = d * float(piece.level);
                rule.lodFar = piece.level + 1 < Terrain::kChunkLevels ? d * float(piece.level + 1) : -1.0f;
            }
            Placement* pl =
                place(uniqueGeometry(c, i, piece.mesh, piece.triangles), 0, false, mat4(1.0f), vec4(1.0f), true, rule);
            // Only the far tile writes the gate box, so it and its chunks measure the same
            // distance and swap in the same frame.
            if (piece.level == Terrain::kChunkLevels) pl->tileGate = rule.gate;
        }
    } else {
        // A junction's patch is drawn as a road with no paint.
        const MeshData* surface;
        if (kind == Kind::Road) {
            const auto& r = static_cast<const Road&>(c);
            it.revision = r.revision();
            surface = &r.mesh();
        } else {
            const auto& j = static_cast<const RoadJunction&>(c);
            it.revision = j.revision();
            surface = &j.mesh();
        }
        const auto& cells = roadCells(c, *surface, it.revision);
        InstanceBounds rule;
        rule.casts = false;  // it lies on the ground
        for (uint32_t i = 0; i < cells.size(); ++i)
            place(uniqueGeometry(c, i, cells[i]), 0, false, mat4(1.0f), vec4(1.0f), true, rule);
    }
    it.placementCount = uint32_t(placements_.size()) - it.firstPlacement;
    writeInstances(it, c);
    items_.push_back(std::move(it));
}

// Lets terrains drop vertices that are already uploaded. It follows the stored component pointers,
// so it must run before any recorded component is destroyed.
void RenderBatcher::dropUploadedCopies() {
    for (const Item& it : items_)
        if (it.kind == Kind::Terrain) static_cast<const Terrain*>(it.comp)->dropDrawnCopies();
}

// Fills the instance slots and world bounds of one item from its current transform. The geometry
// bounds must be set by then, which holds because slots are made before placements.
void RenderBatcher::writeInstances(const Item& it, const Component& c) {
    const mat4& world = c.object().worldMatrix();
    const vec4 params = it.kind == Kind::Road ? vec4(it.offset.x, it.offset.y, 0, 0) : vec4(0.0f);
    const vec4 uv = it.kind == Kind::Mesh ? vec4(it.offset, it.scale) : vec4(0, 0, 1, 1);
    for (uint32_t i = 0; i < it.placementCount; ++i) {
        const Placement& p = placements_[it.firstPlacement + i];
        RenderGroup& g = groups_[p.group];
        InstanceData& d = g.instances[p.index];
        const mat4 m = world * p.local;
        const RenderGeometry& geom = geometries_[g.geometry];
        InstanceBounds& b = g.bounds[p.index];
        transformBox(m, geom.lo, geom.hi, b.lo, b.hi);
        if (p.tileGate >= 0) gates_[size_t(p.tileGate)] = {b.lo, b.hi};
        d.m0 = m[0];
        d.m1 = m[1];
        d.m2 = m[2];
        d.m3 = m[3];
        // An untinted part keeps its own colour but still fades with the renderer: part alpha 0.5
        // under renderer alpha 0.5 gives 0.25.
        d.color = p.tint ? p.color * it.color : vec4(vec3(p.color), p.color.a * it.color.a);
        d.uv = uv;
        d.params = params;
        g.markDirty(p.index);
    }
}

void RenderBatcher::finishLook(glm::ivec2 size) {
    // Starts from the defaults, so a scene without a light or look keeps those and nothing carries
    // over from the previous frame.
    FrameLook l;
    if (camera_) {
        const auto* cam = static_cast<const Camera*>(camera_);
        l.hasCamera = true;
        l.view = cam->viewMatrix();
        // A window of zero height gets an aspect of 1, which avoids a division by zero.
        l.projection = cam->projectionMatrix(size.y > 0 ? float(size.x) / float(size.y) : 1.0f);
        l.viewProjection = l.projection * l.view;
        l.cameraPosition = cam->object().position();
        l.cameraForward = cam->object().forward();
    }
    if (light_) {
        const auto* light = static_cast<const Light*>(light_);
        l.sunDirection = light->direction();
        l.sunColor = vec3(light->color) * light->intensity;
        l.ambient = vec3(light->ambient);
    } else {
        l.sunDirection = glm::normalize(l.sunDirection);
    }
    if (sceneLook_) {
        const auto* s = static_cast<const SceneLook*>(sceneLook_);
        l.skyTop = vec3(s->skyTop);
        l.skyHorizon = vec3(s->skyHorizon);
        l.fogColor = vec3(s->fogColor);
        l.fogStart = s->fogStart;
        // Keeps the end beyond the start, so the fog range set here is never zero or negative.
        l.fogEnd = std::max(s->fogEnd, s->fogStart + 0.01f);
    }
    // Rain and dust dim and tint the look while they are on, fading in and out.
    if (const Component* at = camera_ ? camera_ : sceneLook_) WeatherLook::blend(l, at->object().scene(), particleClock());
    // Lower tiers see less far: the fog closes in so nothing pops out of it.
    l.fogStart *= quality_.drawDistance;
    // pick also uses this as its draw limit: a fog end of 800 at a draw distance of 0.5 stops
    // drawing at 400.
    l.fogEnd *= quality_.drawDistance;
    look_ = l;
    // look_ has to be stored first, as fitShadows reads and completes it.
    if (camera_) fitShadows();
}

void RenderBatcher::fitShadows() {
    FrameLook& l = look_;
    l.shadows = quality_.shadowSize > 0 && quality_.shadowDistance > 0;
    l.shadowSize = quality_.shadowSize;
    if (!l.shadows) return;
    // The slice of the view from the near plane to the shadow distance, as
    // a sphere: its size does not change as the camera turns, so edges hold.
    const mat4 invProj = glm::inverse(l.projection), invView = glm::inverse(l.view);
    vec3 corners[8];
    vec3 centre(0.0f);
    for (int i = 0; i < 8; ++i) {
        const vec4 ndc(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
        vec4 v = invProj * ndc;
        vec3 p = vec3(v) / v.w;
        // Pulls the far corners in along their rays to the shadow distance. With a far plane at
        // 1000 and shadows to 120 the factor is 0.12; the cap of 1 stops it from reaching past the
        // far plane.
        if (i & 4) p *= std::min(1.0f, quality_.shadowDistance / std::max(-p.z, 1e-3f));
        corners[i] = vec3(invView * vec4(p, 1.0f));
        centre += corners[i] / 8.0f;
    }
    float radius = 1.0f;
    for (const vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
    // Rounding up to a multiple of 4, such as 37.2 to 40, hides tiny changes in the radius that
    // would alter the texel size.
    radius = std::ceil(radius / 4.0f) * 4.0f;
    const vec3 dir = glm::normalize(l.sunDirection);
    // With the sun almost straight overhead the usual up vector would be nearly parallel to the
    // view direction, and lookAt would break down.
    const vec3 up = std::abs(dir.y) > 0.98f ? vec3(0, 0, 1) : vec3(0, 1, 0);
    constexpr float kBack = 400.0f;  // casters this far up the sun's rays still count
    const mat4 view = glm::lookAt(centre - dir * kBack, centre, up);
    mat4 proj = glm::ortho(-radius, radius, -radius, radius, 1.0f, kBack + radius);
    // Whole-texel steps, so shadow edges do not crawl while the camera moves.
    const vec4 origin = proj * view * vec4(0, 0, 0, 1);
    const float half = float(l.shadowSize) * 0.5f;
    const vec2 texels = vec2(origin) * half;
    // Clip space spans 2 units across the map, so half its size is the texels per unit. At 2048,
    // an origin at 307.25 texels is moved by -0.25 / 1024 to land on texel 307.
    const vec2 shift = (glm::round(texels) - texels) / half;
    proj[3][0] += shift.x;
    proj[3][1] += shift.y;
    l.lightViewProj = proj * view;
}

// Tests each instance against the frame look and leaves every group with its visible and
// shadow-casting indices, then orders the groups. Without a camera all the lists come out empty.
void RenderBatcher::pick() {
    drawOrder_.clear();
    const FrameLook& l = look_;
    vec4 view[6], light[6];
    clipPlanes(l.viewProjection, view);
    if (l.shadows) clipPlanes(l.lightViewProj, light);
    const vec3 eye = l.cameraPosition;
    const float scale = quality_.detailScale;
    const float maxDistance = l.fogEnd;
    const float smallest = quality_.smallestAngle;
    std::vector<float> gateDist(gates_.size());
    for (size_t i = 0; i < gates_.size(); ++i) gateDist[i] = nearestDistance(eye, gates_[i].first, gates_[i].second);
    std::vector<std::tuple<bool, float, uint32_t>> order;
    for (uint32_t gi = 0; gi < groups_.size(); ++gi) {
        RenderGroup& g = groups_[gi];
        scratch_.clear();
        scratchDist_.clear();
        std::vector<uint32_t> shadow;
        if (l.hasCamera) {
            for (uint32_t i = 0; i < g.instances.size(); ++i) {
                const InstanceBounds& b = g.bounds[i];
                const float dist = nearestDistance(eye, b.lo, b.hi);
                // The gate is tested before the piece's own band, so a chunk whose tile has taken
                // over is dropped for shadows as well.
                if (b.gate >= 0 && !inBand(gateDist[size_t(b.gate)], b.gateNear, b.gateFar, scale)) continue;
                if (!inBand(dist, b.lodNear, b.lodFar, scale)) continue;
                // Shadows of things behind the camera still fall into view.
                if (l.shadows && !g.transparent && b.casts && (b.gate < 0 || quality_.terrainCasts) &&
                    boxInside(light, b.lo, b.hi))
                    shadow.push_back(i);
                // These tests come after the shadow list is filled, so something out of view, too
                // far or too small can still cast.
                if (dist > maxDistance || tooSmall(b, dist, smallest) || !boxInside(view, b.lo, b.hi)) continue;
                scratch_.push_back(i);
                scratchDist_.push_back(dist);
            }
        }
        // Nearest first (transparent: farthest first), so the depth test
        // throws away what is hidden before it is shaded.
        std::vector<uint32_t> idx(scratch_.size());
        for (uint32_t k = 0; k < idx.size(); ++k) idx[k] = k;
        std::sort(idx.begin(), idx.end(), [&](uint32_t a, uint32_t b) {
            return g.transparent ? scratchDist_[a] > scratchDist_[b] : scratchDist_[a] < scratchDist_[b];
        });
        std::vector<uint32_t> drawn(idx.size());
        for (size_t k = 0; k < idx.size(); ++k) drawn[k] = scratch_[idx[k]];
        // Compared with the previous frame's list before it is replaced, so the flag tells whether
        // the indices, or just their order, differ.
        g.drawnChanged = drawn != g.drawn;
        g.shadowChanged = shadow != g.shadowDrawn;
        if (g.drawnChanged) g.drawn = std::move(drawn);
        if (g.shadowChanged) g.shadowDrawn = std::move(shadow);
        // A group with nothing in view leaves the draw order but keeps its shadow list.
        if (g.drawn.empty()) continue;
        g.sortKey = g.transparent ? -scratchDist_[idx.front()] : scratchDist_[idx.front()];
        order.emplace_back(g.transparent, g.sortKey, gi);
    }
    // False sorts before true, so opaque groups come first. Transparent keys are negated: one
    // whose farthest instance is at 30 gets -30 and is drawn before one at 10. The group index
    // settles ties.
    std::sort(order.begin(), order.end());
    for (const auto& [transparent, key, gi] : order) drawOrder_.push_back(gi);
}

// One group is one draw call however many instances it has, so 50 boxes of 12 triangles count as
// one call and 600 triangles. Shadow draws are counted apart.
void RenderBatcher::countStats() {
    drawCalls_ = shadowDrawCalls_ = 0;
    triangles_ = shadowTriangles_ = 0;
    if (!look_.hasCamera) return;
    for (const RenderGroup& g : groups_) {
        const long tris = geometries_[g.geometry].triangles;
        if (!g.drawn.empty()) {
            ++drawCalls_;
            triangles_ += tris * long(g.drawn.size());
        }
        if (look_.shadows && !g.shadowDrawn.empty()) {
            ++shadowDrawCalls_;
            shadowTriangles_ += tris * long(g.shadowDrawn.size());
        }
    }
}

// Counts runs of quads with the same texture, since the order must be kept: textures 3, 3, 5, 3
// make three batches.
int uiBatchCount(const UIDrawList& list) {
    int batches = 0;
    uint32_t current = ~0u;
    for (const UIQuad& q : list.quads) {
        // The test for zero starts a batch at the first quad even if its texture happens to equal
        // the initial value.
        if (batches == 0 || q.texture != current) ++batches;
        current = q.texture;
    }
    return batches;
}

}  // namespace ch
