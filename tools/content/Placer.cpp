/*
 * Turns source objects into scene objects with their heights, row copies and colliders filled in.
 * place() walks a list and hands each object, or each copy of a row, to placeOne, which sizes it
 * with halfSize, sets its height from the land or a road and asks colliderFor for a collider.
 * Objects placed with a position leave a circle in footprints_, which grows from call to call.
 * setSolids and setRoads belong before the first placing: until then no collider is added, rows
 * have no gateways and `onRoad` has no effect on the height.
 */
#include "Placer.h"

#include <cmath>
#include <map>

#include "YamlText.h"
#include "core/mesh/ModelLibrary.h"
#include "core/mesh/MeshData.h"

namespace ch::content {

namespace {
constexpr float kGateMargin = 1.0f;  // metres of gateway beside a road's shoulder

vec3 vec3Of(const SourceFile& f, const YAML::Node& n, vec3 fallback) {
    if (!n) return fallback;
    return f.point(n);
}
}  // namespace

// Takes the larger of the box collider and the drawn mesh on each axis, then applies the object's
// scale. An object without components gets zero, so the ground is sampled at its position alone.
vec2 Placer::halfSize(const YAML::Node& obj) const {
    const YAML::Node comps = obj["components"];
    vec3 scale(1.0f);
    if (const YAML::Node s = obj["scale"]; s && s.IsSequence() && s.size() == 3)
        scale = vec3(s[0].as<float>(1), s[1].as<float>(1), s[2].as<float>(1));
    vec2 half(0.0f);
    if (!comps) return half;
    if (const YAML::Node b = comps["BoxCollider"]) {
        const YAML::Node s = b["size"];
        if (s && s.size() == 3) half = glm::max(half, vec2(s[0].as<float>(1), s[2].as<float>(1)) * 0.5f);
    }
    if (const YAML::Node m = comps["MeshRenderer"]) {
        const std::string mesh = m["mesh"] ? m["mesh"].Scalar() : "";
        vec3 size(1.0f);
        if (const YAML::Node s = m["size"]; s && s.size() == 3)
            size = vec3(s[0].as<float>(1), s[1].as<float>(1), s[2].as<float>(1));
        if (mesh == "model" && m["model"]) {
            std::string why;
            // A model that isn't found adds nothing and raises no error; the size then rests on
            // the collider alone.
            if (const Model* model = ModelLibrary::instance().find(m["model"].Scalar(), why)) {
                const MeshData md = model->mesh();
                // Both corners start at the origin, and the farther side from it counts: a model
                // reaching from -1 to 3 in x gives a half size of 3, not 2, so the footprint
                // centred on the position covers it.
                vec3 lo(0.0f), hi(0.0f);
                for (const vec3& p : md.positions) {
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                half = glm::max(half, vec2(std::max(-lo.x, hi.x) * size.x, std::max(-lo.z, hi.z) * size.z));
            }
        } else if (!mesh.empty()) {
            // Other meshes are taken to fill `size` evenly about the object's position.
            half = glm::max(half, vec2(size.x, size.z) * 0.5f);
        }
    }
    return half * vec2(scale.x, scale.z);
}

void Placer::setSolids(const SourceFile& f) {
    solids_ = f.need(f.root, "models");
    if (!solids_.IsMap()) f.fail(solids_, "'models' must be a map of model name to its collider");
    for (auto it = solids_.begin(); it != solids_.end(); ++it) {
        const YAML::Node c = it->second;
        // colliderFor relies on this: it treats a listed model without a BoxCollider as a
        // cylinder.
        if (!c.IsMap() || c.size() != 1 || (!c["BoxCollider"] && !c["CylinderCollider"]))
            f.fail(c, "a solid model has one BoxCollider or CylinderCollider");
    }
}

YAML::Node Placer::colliderFor(const std::string& model, const vec3& size) const {
    YAML::Node out(YAML::NodeType::Map);
    if (!solids_ || !solids_[model]) return out;
    const YAML::Node c = solids_[model];
    auto scaled = [&](const YAML::Node& v, const vec3& by) {
        return vec({v[0].as<float>() * by.x, v[1].as<float>() * by.y, v[2].as<float>() * by.z});
    };
    if (const YAML::Node b = c["BoxCollider"]) {
        YAML::Node box(YAML::NodeType::Map);
        box["size"] = scaled(b["size"], size);
        if (b["center"]) box["center"] = scaled(b["center"], size);
        out["BoxCollider"] = box;
    } else {
        const YAML::Node y = c["CylinderCollider"];
        YAML::Node cyl(YAML::NodeType::Map);
        // A cylinder has one radius, so the wider of x and z decides: a radius of 0.5 drawn at
        // size (2, 3, 1) becomes 1, and its height is tripled.
        cyl["radius"] = numNode(y["radius"].as<float>() * std::max(size.x, size.z));
        cyl["height"] = numNode(y["height"].as<float>() * size.y);
        if (y["center"]) cyl["center"] = scaled(y["center"], size);
        out["CylinderCollider"] = cyl;
    }
    return out;
}

// Copies the object's keys in their written order, replacing only what placing changes; `lift` is
// used up here and not written.
YAML::Node Placer::placeOne(const SourceFile& f, const YAML::Node& obj) {
    if (!obj.IsMap()) f.fail(obj, "an object must be a map");
    YAML::Node out(YAML::NodeType::Map);
    const YAML::Node pos = obj["position"];
    const float lift = obj["lift"] ? float(f.number(obj["lift"])) : 0.0f;
    const vec3 rot = vec3Of(f, obj["rotation"], vec3(0.0f));
    // `onRoad: true`: stands on the road there, tilted with its grade (a bay at a spur's end).
    if (obj["onRoad"] && obj["onRoad"].as<bool>(false) && pos && pos.IsSequence() && pos.size() == 2 && roads_) {
        const vec3 p = f.point(pos);
        const Spot at = roads_->nearest(p);
        const vec3 c = roads_->centre(at);
        // The slope is measured over 2 m either side. centre() stops at the road's ends, so at the
        // end of a spur the run is about 2 m instead of 4 and the grade still comes out right.
        const vec3 a = roads_->centre(Spot{at.road, at.s - 2.0f}), b = roads_->centre(Spot{at.road, at.s + 2.0f});
        const vec3 along = b - a;
        const float run = glm::length(vec2(along.x, along.z));
        const float grade = run > 0 ? along.y / run : 0.0f;
        const vec3 dir = glm::normalize(vec3(along.x, 0, along.z));
        const vec3 facing(std::sin(glm::radians(rot.y)), 0, std::cos(glm::radians(rot.y)));
        // The sign follows which way the object faces: on a climb of 1 in 10 it is -5.7 degrees
        // looking uphill, 5.7 looking downhill and 0 looking across the road.
        const float pitch = -glm::degrees(std::atan(grade * glm::dot(dir, facing)));
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string k = it->first.Scalar();
            if (k == "onRoad" || k == "lift") continue;
            if (k == "position") {
                // Only the height comes from the road; x and z stay as written, even off the
                // centre line.
                out["position"] = vec({p.x, c.y + lift, p.z});
            } else if (k == "rotation") {
                out["rotation"] = vec({pitch, rot.y, rot.z});
            } else {
                out[k] = it->second;
            }
        }
        const vec2 half = halfSize(obj);
        // The footprint is a circle with the larger half size as radius, so it holds for any yaw:
        // 3 by 1 gives 3.
        footprints_.push_back(Footprint{vec2(p.x, p.z), std::max(half.x, half.y)});
        return out;
    }
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string k = it->first.Scalar();
        if (k == "lift") continue;
        if (k == "position" && pos.IsSequence() && pos.size() == 2) {
            const vec3 p = f.point(pos);
            const vec2 half = halfSize(obj);
            const float y = land_.lowestUnder(p.x, p.z, half.x, half.y, rot.y) + lift;
            out["position"] = vec({p.x, y, p.z});
            footprints_.push_back(Footprint{vec2(p.x, p.z), std::max(half.x, half.y)});
            continue;
        }
        // Three numbers are a finished position: it is copied unchanged and `lift` isn't added,
        // but the footprint is still recorded.
        if (k == "position" && pos.IsSequence() && pos.size() == 3) {
            const vec3 p = f.point(pos);
            const vec2 half = halfSize(obj);
            footprints_.push_back(Footprint{vec2(p.x, p.z), std::max(half.x, half.y)});
        }
        out[k] = it->second;
    }
    // A solid model stands solid unless the object says how itself.
    if (const YAML::Node comps = obj["components"]; comps && comps["MeshRenderer"] && !comps["BoxCollider"] &&
                                                     !comps["CylinderCollider"]) {
        const YAML::Node mr = comps["MeshRenderer"];
        if (mr["model"]) {
            vec3 size(1.0f);
            if (const YAML::Node sz = mr["size"]; sz && sz.size() == 3)
                size = vec3(sz[0].as<float>(1), sz[1].as<float>(1), sz[2].as<float>(1));
            const YAML::Node c = colliderFor(mr["model"].Scalar(), size);
            if (c.size()) {
                // yaml-cpp nodes share their data when assigned, so out["components"] is still the
                // source's own map. Adding the collider there would change the source, and with it
                // the remaining copies of a row; hence a new map.
                YAML::Node withCollider(YAML::NodeType::Map);
                for (auto it = out["components"].begin(); it != out["components"].end(); ++it)
                    withCollider[it->first.Scalar()] = it->second;
                for (auto it = c.begin(); it != c.end(); ++it) withCollider[it->first.Scalar()] = it->second;
                out["components"] = withCollider;
            }
        }
    }
    return out;
}

YAML::Node Placer::place(const SourceFile& f, const YAML::Node& list) {
    YAML::Node out(YAML::NodeType::Sequence);
    if (!list) return out;
    if (!list.IsSequence()) f.fail(list, "expected a list of objects");
    // Counted by name over the whole list, so a second run with the same name carries on: 3 copies
    // of Fence and then 2 more give Fence1 to Fence5.
    std::map<std::string, int> numbered;
    for (const YAML::Node& obj : list) {
        const YAML::Node run = obj["run"];
        if (!run) {
            out.push_back(placeOne(f, obj));
            continue;
        }
        // A row of copies along a line, each turned along it (the model runs along x).
        const std::string name = f.text(f.need(run, "name"));
        const vec3 a = f.point(f.need(run, "from")), b = f.point(f.need(run, "to"));
        const float every = float(f.number(f.need(run, "every")));
        if (every <= 0.1f) f.fail(run["every"], "'every' must be more than 0.1 m");
        const vec3 d = b - a;
        const float len = glm::length(vec2(d.x, d.z));
        // The spacing is adjusted so that copies stand on both `from` and `to`: 10 m at `every` 3
        // gives floor(3.83) + 1 = 4 copies, 3.33 m apart. A line shorter than half of `every` gets
        // one copy, at `from`.
        const int n = int(std::floor(len / every + 0.5f)) + 1;
        // atan2 gives 0 along +z, so 90 is taken off to lay the model's x axis on the line: a row
        // toward +x gets 0, one toward +z gets -90.
        const float yaw = glm::degrees(std::atan2(d.x, d.z)) - 90.0f;
        for (int i = 0; i < n; ++i) {
            const float t = n > 1 ? float(i) / float(n - 1) : 0.0f;
            // A gap where the row meets a road: a gateway, not a fence across the lane.
            if (roads_) {
                const vec3 at(a.x + d.x * t, 0.0f, a.z + d.z * t);
                bool onRoad = false;
                // Half the spacing stands for the copy's own half length: with a road half width
                // of 4 and `every` 3, copies nearer than 4 + 1.5 + 1 = 6.5 m to the centre line
                // are left out.
                for (size_t r = 0; r < roads_->size() && !onRoad; ++r)
                    onRoad = mesh::distanceToPolylineXZ(roads_->road(int(r)).centreLine(), at) <
                             roads_->halfWidth(int(r)) + every * 0.5f + kGateMargin;
                if (onRoad) {
                    // A left-out copy still uses up its number, so a gap at the third place gives
                    // Fence2 and then Fence4.
                    ++numbered[name];
                    continue;
                }
            }
            YAML::Node copy(YAML::NodeType::Map);
            copy["name"] = name + std::to_string(++numbered[name]);
            YAML::Node p(YAML::NodeType::Sequence);
            p.push_back(numNode(a.x + d.x * t));
            p.push_back(numNode(a.z + d.z * t));
            copy["position"] = p;
            // Brings the angle back into range: a heading of -135 gives -225, written as 135. A
            // row along +x needs no rotation at all.
            if (std::fabs(yaw) > 0.01f && std::fabs(yaw + 360.0f) > 0.01f) copy["rotation"] = vec({0, yaw < -180 ? yaw + 360 : yaw, 0});
            // Copied last, so a `rotation` written beside `run` replaces the computed one.
            for (auto it = obj.begin(); it != obj.end(); ++it)
                if (it->first.Scalar() != "run") copy[it->first.Scalar()] = it->second;
            out.push_back(placeOne(f, copy));
        }
    }
    return out;
}

}  // namespace ch::content
