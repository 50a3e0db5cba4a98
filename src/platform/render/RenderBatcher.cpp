#include "platform/render/RenderBatcher.h"

#include <cstdio>
#include <limits>
#include <set>
#include <typeinfo>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/mesh/Model.h"
#include "platform/mesh/ModelLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Road.h"
#include "platform/render/SceneLook.h"
#include "platform/render/Terrain.h"
#include "platform/ui/TextureCache.h"

namespace ch {

namespace {
uint64_t g_serial = 1;

// The values of a renderer that only change its instances, not its batches.
void signature(const Component& c, bool isMesh, bool isRoad, vec4& color, vec2& offset, vec2& scale) {
    if (isMesh) {
        const auto& mr = static_cast<const MeshRenderer&>(c);
        color = mr.color;
        offset = mr.textureOffset;
        scale = mr.textureScale;
    } else if (isRoad) {
        const auto& r = static_cast<const Road&>(c);
        color = r.markings ? r.markingColor : vec4(1.0f);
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

void reportOnce(const std::string& message) {
    static std::set<std::string> said;
    if (said.insert(message).second) std::fprintf(stderr, "%s\n", message.c_str());
}
}  // namespace

RenderBatcher::RenderBatcher() {
    for (int i = 0; i < kPrimitiveCount; ++i) {
        const MeshData& m = unitMesh(Primitive(i));
        geometries_.push_back({&m, g_serial++, long(m.triangleCount())});
    }
}

void RenderBatcher::gather(const std::vector<Object*>& roots, glm::ivec2 size) {
    rebuilt_ = false;
    if (!update(roots, false)) {
        rebuilt_ = true;
        update(roots, true);
    }
    finishLook(size);
    countStats();
}

bool RenderBatcher::update(const std::vector<Object*>& roots, bool rebuild) {
    camera_ = light_ = sceneLook_ = nullptr;
    float bestDepth = -std::numeric_limits<float>::infinity();
    if (rebuild) {
        items_.clear();
        placements_.clear();
        for (RenderGroup& g : groups_) g.instances.clear();
        for (auto& [comp, u] : uniques_) u.seen = false;
    }
    size_t k = 0;
    stack_.clear();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack_.push_back(*it);
    while (!stack_.empty()) {
        const Object* o = stack_.back();
        stack_.pop_back();
        if (!o->activeInHierarchy()) continue;
        for (const auto& cp : o->components()) {
            const Component* c = cp.get();
            if (!c->enabled()) continue;
            const std::type_info& type = typeid(*c);
            Kind kind;
            if (type == typeid(MeshRenderer)) {
                kind = Kind::Mesh;
            } else if (type == typeid(Terrain)) {
                kind = Kind::Terrain;
            } else if (type == typeid(Road)) {
                kind = Kind::Road;
            } else {
                if (type == typeid(Camera)) {
                    const float d = static_cast<const Camera*>(c)->depth;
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
            if (it.comp != c || it.life.get() != c->lifeToken().get() || it.kind != kind) return false;
            if (kind == Kind::Mesh && !sameShape(it, *c)) return false;
            if (kind != Kind::Mesh) {
                const uint64_t rev = kind == Kind::Terrain ? static_cast<const Terrain*>(c)->revision()
                                                           : static_cast<const Road*>(c)->revision();
                if (rev != it.revision) {
                    it.revision = rev;
                    RenderGeometry& g = geometries_[it.geometry];
                    g.serial = g_serial++;
                    g.triangles = long(g.mesh->triangleCount());
                }
            }
            vec4 color;
            vec2 offset, scale;
            signature(*c, kind == Kind::Mesh, kind == Kind::Road, color, offset, scale);
            const uint64_t tv = o->transformVersion();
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
    if (!rebuild) return k == items_.size();
    freeUnseenUniques();
    for (RenderGroup& g : groups_) {
        g.clearDirty();
        if (!g.instances.empty()) {
            g.dirtyBegin = 0;
            g.dirtyEnd = g.instances.size();
        }
    }
    return true;
}

bool RenderBatcher::sameShape(const Item& it, const Component& c) const {
    const auto& mr = static_cast<const MeshRenderer&>(c);
    return it.size == mr.size && it.transparent == (mr.color.a < 1.0f) && sameText(it.mesh, mr.mesh) &&
           sameText(it.texture, mr.texture) && sameText(it.model, mr.model);
}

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

uint32_t RenderBatcher::uniqueGeometry(const Component& c, const MeshData& mesh, uint64_t revision) {
    auto found = uniques_.find(&c);
    if (found != uniques_.end() && found->second.life.get() == c.lifeToken().get()) {
        found->second.seen = true;
        return found->second.geometry;
    }
    if (found != uniques_.end()) {
        // Same address, new component: the old slot goes.
        geometries_[found->second.geometry] = RenderGeometry{nullptr, g_serial++, 0};
        freeGeometries_.push_back(found->second.geometry);
        uniques_.erase(found);
    }
    uint32_t id;
    if (!freeGeometries_.empty()) {
        id = freeGeometries_.back();
        freeGeometries_.pop_back();
    } else {
        id = uint32_t(geometries_.size());
        geometries_.emplace_back();
    }
    geometries_[id] = RenderGeometry{&mesh, g_serial++, long(mesh.triangleCount())};
    (void)revision;
    uniques_[&c] = Unique{c.lifeToken(), id, true};
    return id;
}

void RenderBatcher::freeUnseenUniques() {
    for (auto it = uniques_.begin(); it != uniques_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        geometries_[it->second.geometry] = RenderGeometry{nullptr, g_serial++, 0};
        freeGeometries_.push_back(it->second.geometry);
        it = uniques_.erase(it);
    }
}

void RenderBatcher::addItem(const Component& c, Kind kind) {
    Item it;
    it.comp = &c;
    it.life = c.lifeToken();
    it.kind = kind;
    it.transformVersion = c.object().transformVersion();
    signature(c, kind == Kind::Mesh, kind == Kind::Road, it.color, it.offset, it.scale);
    it.firstPlacement = uint32_t(placements_.size());
    auto place = [&](uint32_t geometry, uint32_t texture, bool transparent, const mat4& local, const vec4& color,
                     bool tint) {
        Placement p;
        p.group = groupFor(geometry, texture, transparent);
        p.index = uint32_t(groups_[p.group].instances.size());
        p.local = local;
        p.color = color;
        p.tint = tint;
        groups_[p.group].instances.emplace_back();
        placements_.push_back(p);
    };
    if (kind == Kind::Mesh) {
        const auto& mr = static_cast<const MeshRenderer&>(c);
        it.mesh = mr.mesh;
        it.model = mr.model;
        it.texture = mr.texture;
        it.size = mr.size;
        it.transparent = mr.color.a < 1.0f;
        const uint32_t tex = mr.texture.empty() ? 0 : TextureCache::instance().load(mr.texture);
        Primitive prim;
        if (mr.mesh == "model") {
            if (const Model* m = ModelLibrary::instance().get(mr.model)) {
                const mat4 scale = glm::scale(mat4(1.0f), mr.size);
                for (const ModelPart& part : m->parts) {
                    const uint32_t ptex = part.texture.empty() ? tex : TextureCache::instance().load(part.texture);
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
    } else {
        const MeshData& mesh =
            kind == Kind::Terrain ? static_cast<const Terrain&>(c).mesh() : static_cast<const Road&>(c).mesh();
        it.revision = kind == Kind::Terrain ? static_cast<const Terrain&>(c).revision()
                                            : static_cast<const Road&>(c).revision();
        it.geometry = uniqueGeometry(c, mesh, it.revision);
        RenderGeometry& g = geometries_[it.geometry];
        if (g.triangles != long(mesh.triangleCount())) g.triangles = long(mesh.triangleCount());
        place(it.geometry, 0, false, mat4(1.0f), vec4(1.0f), true);
    }
    it.placementCount = uint32_t(placements_.size()) - it.firstPlacement;
    writeInstances(it, c);
    items_.push_back(std::move(it));
}

void RenderBatcher::writeInstances(const Item& it, const Component& c) {
    const mat4& world = c.object().worldMatrix();
    const vec4 params = it.kind == Kind::Road ? vec4(it.offset.x, it.offset.y, 0, 0) : vec4(0.0f);
    const vec4 uv = it.kind == Kind::Mesh ? vec4(it.offset, it.scale) : vec4(0, 0, 1, 1);
    for (uint32_t i = 0; i < it.placementCount; ++i) {
        const Placement& p = placements_[it.firstPlacement + i];
        RenderGroup& g = groups_[p.group];
        InstanceData& d = g.instances[p.index];
        const mat4 m = world * p.local;
        d.m0 = m[0];
        d.m1 = m[1];
        d.m2 = m[2];
        d.m3 = m[3];
        d.color = p.tint ? p.color * it.color : vec4(vec3(p.color), p.color.a * it.color.a);
        d.uv = uv;
        d.params = params;
        g.markDirty(p.index);
    }
}

void RenderBatcher::finishLook(glm::ivec2 size) {
    FrameLook l;
    if (camera_) {
        const auto* cam = static_cast<const Camera*>(camera_);
        l.hasCamera = true;
        l.view = cam->viewMatrix();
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
        l.fogEnd = std::max(s->fogEnd, s->fogStart + 0.01f);
    }
    look_ = l;
}

void RenderBatcher::countStats() {
    drawCalls_ = shadowDrawCalls_ = 0;
    triangles_ = shadowTriangles_ = 0;
    if (!look_.hasCamera) return;
    for (const RenderGroup& g : groups_) {
        if (g.instances.empty()) continue;
        const long tris = geometries_[g.geometry].triangles * long(g.instances.size());
        ++drawCalls_;
        triangles_ += tris;
        if (!g.transparent) {
            ++shadowDrawCalls_;
            shadowTriangles_ += tris;
        }
    }
}

int uiBatchCount(const UIDrawList& list) {
    int batches = 0;
    uint32_t current = ~0u;
    for (const UIQuad& q : list.quads) {
        if (batches == 0 || q.texture != current) ++batches;
        current = q.texture;
    }
    return batches;
}

}  // namespace ch
