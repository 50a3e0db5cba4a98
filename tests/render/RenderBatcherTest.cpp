// What a frame draws: batching, change tracking, camera choice, and the
// terrain and road geometry other systems read.
#include <gtest/gtest.h>

#include "core/Scene.h"
#include "backends/headless/HeadlessRenderer.h"
#include "core/mesh/Model.h"
#include "core/render/Camera.h"
#include "core/render/Light.h"
#include "core/render/MeshRenderer.h"
#include "core/render/RenderBatcher.h"
#include "core/render/Road.h"
#include "core/render/Terrain.h"

using namespace ch;

namespace {

// A town of boxes, cylinders and spheres in three colours, and a camera.
struct Town {
    Scene scene{"Town"};
    std::vector<Object*> roots;
    std::vector<MeshRenderer*> renderers;
    Camera* camera = nullptr;

    explicit Town(int count) {
        Object* cam = scene.addRoot(std::make_unique<Object>("Camera"));
        cam->setPosition({0, 20, -50});
        camera = cam->add<Camera>();
        const char* shapes[] = {"box", "cylinder", "sphere"};
        Object* town = scene.addRoot(std::make_unique<Object>("Town"));
        for (int i = 0; i < count; ++i) {
            Object* o = town->createChild("b" + std::to_string(i));
            o->setLocalPosition({float(i % 60) * 4.0f, 0, float(i / 60) * 4.0f});
            auto* mr = o->add<MeshRenderer>();
            mr->mesh = shapes[i % 3];
            mr->size = vec3(1 + float(i % 5), 2 + float(i % 7), 1.5f);
            mr->color = vec4(float(i % 4) / 4.0f, 0.5f, 0.5f, 1.0f);
            renderers.push_back(mr);
        }
        for (auto& r : scene.roots()) roots.push_back(r.get());
    }
};

int dirtyGroups(RenderBatcher& b) {
    int n = 0;
    for (RenderGroup& g : b.groups()) {
        if (g.dirty()) ++n;
        g.clearDirty();
    }
    return n;
}

TEST(RenderBatcher, ThousandsOfObjectsBecomeOneBatchPerShape) {
    Town town(3000);
    // High above the middle of the town, looking down on all of it.
    Object& cam = town.camera->object();
    cam.setPosition({118, 400, 98});
    cam.setRotation(lookRotation(vec3(118, 0, 98.5f) - cam.position()));
    RenderBatcher b;
    b.gather(town.roots, {1280, 720});
    EXPECT_TRUE(b.rebuilt());
    EXPECT_EQ(b.sceneDrawCalls(), 3);
    long expected = 0;
    for (const MeshRenderer* mr : town.renderers) {
        const Primitive p = mr->mesh == "box" ? Primitive::Box : mr->mesh == "cylinder" ? Primitive::Cylinder : Primitive::Sphere;
        expected += long(unitMesh(p).triangleCount());
    }
    EXPECT_EQ(b.sceneTriangles(), expected);
    // Each instance carries its object's matrix times its size.
    const RenderGroup* boxes = nullptr;
    for (const RenderGroup& g : b.groups())
        if (g.geometry == uint32_t(Primitive::Box) && !g.instances.empty()) boxes = &g;
    ASSERT_NE(boxes, nullptr);
    const InstanceData& first = boxes->instances[0];
    EXPECT_EQ(vec3(first.m3), town.renderers[0]->object().position());
    EXPECT_FLOAT_EQ(glm::length(vec3(first.m1)), town.renderers[0]->size.y);
}

TEST(RenderBatcher, AStillFrameRewritesNothingAndAMoveRewritesOnlyItsInstance) {
    Town town(300);
    RenderBatcher b;
    b.gather(town.roots, {1280, 720});
    dirtyGroups(b);

    b.gather(town.roots, {1280, 720});
    EXPECT_FALSE(b.rebuilt());
    EXPECT_EQ(dirtyGroups(b), 0);

    town.renderers[7]->object().translateWorld({0, 1, 0});
    b.gather(town.roots, {1280, 720});
    EXPECT_FALSE(b.rebuilt());
    int dirty = 0;
    for (RenderGroup& g : b.groups())
        if (g.dirty()) {
            ++dirty;
            EXPECT_EQ(g.dirtyEnd - g.dirtyBegin, 1u);
        }
    EXPECT_EQ(dirty, 1);
    dirtyGroups(b);

    // A scrolling texture changes the instance, not the batches; only this renderer scrolls.
    town.renderers[9]->setTextureOffset("_MainTex", {0.25f, 0});
    b.gather(town.roots, {1280, 720});
    EXPECT_FALSE(b.rebuilt());
    int scrolled = 0;
    for (const RenderGroup& g : b.groups())
        for (const InstanceData& d : g.instances) scrolled += d.uv.x == 0.25f ? 1 : 0;
    EXPECT_EQ(scrolled, 1);
    EXPECT_EQ(dirtyGroups(b), 1);
}

TEST(RenderBatcher, SwitchingObjectsOffAndChangingShapesRebatches) {
    Town town(30);
    RenderBatcher b;
    b.gather(town.roots, {1280, 720});
    const long before = b.sceneTriangles();

    town.renderers[0]->object().setActive(false);  // a box
    b.gather(town.roots, {1280, 720});
    EXPECT_TRUE(b.rebuilt());
    EXPECT_EQ(b.sceneTriangles(), before - long(unitMesh(Primitive::Box).triangleCount()));

    town.renderers[0]->object().setActive(true);
    town.renderers[1]->setEnabled(false);  // a cylinder
    town.renderers[2]->mesh = "box";       // a sphere becomes a box
    b.gather(town.roots, {1280, 720});
    EXPECT_EQ(b.sceneTriangles(), before - long(unitMesh(Primitive::Cylinder).triangleCount()) -
                                      long(unitMesh(Primitive::Sphere).triangleCount()) +
                                      long(unitMesh(Primitive::Box).triangleCount()));

    town.renderers[3]->color.a = 0.5f;  // see-through: its own batch
    b.gather(town.roots, {1280, 720});
    EXPECT_EQ(b.sceneDrawCalls(), 4);
}

TEST(RenderBatcher, TheEnabledActiveCameraWithTheHighestDepthDraws) {
    Town town(3);
    Object* endCam = town.scene.addRoot(std::make_unique<Object>("EndCamera"));
    endCam->setPosition({100, 5, 100});
    auto* end = endCam->add<Camera>();
    end->depth = 2;
    std::vector<Object*> roots;
    for (auto& r : town.scene.roots()) roots.push_back(r.get());
    RenderBatcher b;

    b.gather(roots, {1280, 720});
    EXPECT_EQ(b.look().cameraPosition, vec3(100, 5, 100));
    endCam->setActive(false);
    b.gather(roots, {1280, 720});
    EXPECT_EQ(b.look().cameraPosition, vec3(0, 20, -50));
    town.camera->setEnabled(false);
    b.gather(roots, {1280, 720});
    EXPECT_FALSE(b.look().hasCamera);
    EXPECT_EQ(b.sceneDrawCalls(), 0);
}

TEST(Camera, KeepsObjectsRightOnTheRightOfThePicture) {
    Scene scene("s");
    Object* o = scene.addRoot(std::make_unique<Object>("Cam"));
    o->setPosition({0, 2, 0});
    o->setLocalEulerAngles({0, 90, 0});  // looking along +x
    auto* cam = o->add<Camera>();
    const mat4 vp = cam->projectionMatrix(16.0f / 9.0f) * cam->viewMatrix();
    auto ndc = [&](vec3 p) {
        const vec4 c = vp * vec4(p, 1.0f);
        return vec3(c) / c.w;
    };
    const vec3 ahead = ndc(vec3(10, 2, 0));
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
    EXPECT_GT(ahead.z, -1.0f);
    EXPECT_LT(ahead.z, 1.0f);
    // The camera's right (its object's right()) lands at positive x on screen.
    EXPECT_GT(ndc(vec3(10, 2, 0) + o->right() * 2.0f).x, 0.1f);
    EXPECT_GT(ndc(vec3(10, 4, 0)).y, 0.1f);
}

// A texture on a box's side reads as drawn (a sign's words, not their mirror
// image) from a camera in front of that side: u grows to the picture's right,
// v downward.
TEST(Camera, SeesBoxSideTexturesTheRightWayRound) {
    const MeshData box = mesh::box(vec3(2.0f));
    for (const vec3 side : {vec3(0, 0, 1), vec3(0, 0, -1), vec3(1, 0, 0), vec3(-1, 0, 0)}) {
        Scene scene("s");
        Object* o = scene.addRoot(std::make_unique<Object>("Cam"));
        o->setPosition(side * 6.0f);
        o->setRotation(lookRotation(-side));
        auto* cam = o->add<Camera>();
        const mat4 vp = cam->projectionMatrix(1.0f) * cam->viewMatrix();
        int corners = 0;
        for (size_t i = 0; i < box.vertexCount(); ++i) {
            if (glm::dot(box.normals[i], side) < 0.99f) continue;
            const vec4 c = vp * vec4(box.positions[i], 1.0f);
            const vec2 screen = vec2(c) / c.w;
            const vec2 uv = box.uvs[i];
            EXPECT_NEAR(screen.x > 0 ? 1.0f : 0.0f, uv.x, 1e-4f) << "side " << side.x << "," << side.z;
            EXPECT_NEAR(screen.y > 0 ? 0.0f : 1.0f, uv.y, 1e-4f) << "side " << side.x << "," << side.z;
            ++corners;
        }
        EXPECT_EQ(corners, 4);
    }
}

struct Valley {
    Scene scene{"Valley"};
    Object* ground = nullptr;
    Object* roadObj = nullptr;
    Terrain* terrain = nullptr;
    Road* road = nullptr;

    Valley() {
        roadObj = scene.addRoot(std::make_unique<Object>("Road"));
        road = roadObj->add<Road>();
        road->points = {{-100, 3, -100}, {0, 5, 0}, {100, 3, 60}};
        road->width = 8;
        ground = scene.addRoot(std::make_unique<Object>("Ground"));
        ground->setPosition({10, 2, 0});
        terrain = ground->add<Terrain>();
        terrain->size = {400, 400};
        terrain->resolution = 80;
        terrain->amplitude = 20;
        terrain->roads = {Ref<Object>(roadObj)};
        terrain->flatAreas = {vec3(-120, 120, 15)};
    }
};

TEST(Terrain, LevelsTheGroundUnderItsRoadsAndFlatAreas) {
    Valley v;
    // Under the road's centre line the ground sits just below the road surface.
    for (const vec3& p : v.road->worldCentreLine()) {
        if (std::abs(p.x) > 150 || std::abs(p.z) > 150) continue;
        EXPECT_NEAR(v.terrain->heightAt(p.x, p.z), p.y - 0.12f, 0.05f) << p.x << "," << p.z;
    }
    // A flat area is at the base height (terrain space), lifted by the object.
    EXPECT_NEAR(v.terrain->heightAt(10 - 120, 120), 2 + v.terrain->baseHeight, 1e-3f);
    // Away from both, hills.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 50; ++i) {
        const float h = v.terrain->heightAt(-150 + float(i) * 2.0f, -40 + float(i) * 3.0f);
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    }
    EXPECT_GT(hi - lo, 2.0f);
}

TEST(Terrain, WorldHeightMatchesTheWorldMeshAndFollowsChanges) {
    Valley v;
    const MeshData world = v.terrain->worldMesh();
    ASSERT_EQ(world.triangleCount(), size_t(80 * 80 * 2));
    for (size_t i = 0; i < world.indices.size(); i += 997 * 3) {
        const vec3 a = world.positions[world.indices[i]], b = world.positions[world.indices[i + 1]],
                   c = world.positions[world.indices[i + 2]];
        const vec3 centre = (a + b + c) / 3.0f;
        EXPECT_NEAR(v.terrain->heightAt(centre.x, centre.z), centre.y, 1e-3f);
    }
    const uint64_t rev = v.terrain->revision();
    EXPECT_EQ(v.terrain->revision(), rev);
    v.road->points[1].y = 9;  // the road moves; the ground follows
    EXPECT_NE(v.terrain->revision(), rev);
    EXPECT_NEAR(v.terrain->heightAt(0, 0), 9 - 0.12f, 0.05f);
}

TEST(Road, WorldMeshFollowsItsObject) {
    Valley v;
    v.roadObj->setPosition({0, 10, 0});
    const MeshData m = v.road->worldMesh();
    ASSERT_FALSE(m.empty());
    vec3 lo, hi;
    m.bounds(lo, hi);
    EXPECT_NEAR(hi.y, 15.0f, 0.3f);  // highest road point 5, lifted by 10
    EXPECT_LT(lo.x, -100.0f);
}

TEST(HeadlessRenderer, CountsTheSameBatchesAndTheUi) {
    Valley v;
    Object* cam = v.scene.addRoot(std::make_unique<Object>("Cam"));
    cam->add<Camera>();
    std::vector<Object*> roots;
    for (auto& r : v.scene.roots()) roots.push_back(r.get());
    UIDrawList ui;
    ui.quads.resize(3);
    ui.quads[2].texture = 5;
    HeadlessRenderer r;
    RenderInput in;
    in.roots = &roots;
    in.ui = &ui;
    r.render(in);
    // What the batcher picked: casters into the shadow map, the sky, the
    // terrain's chunks and the road's cells in view, and two UI batches
    // (plain, then textured).
    RenderBatcher b;
    b.gather(roots, in.size);
    EXPECT_GT(b.sceneDrawCalls(), 2);
    EXPECT_EQ(r.stats().drawCalls, b.shadowDrawCalls() + 1 + b.sceneDrawCalls() + 2);
    EXPECT_EQ(r.stats().triangles, b.shadowTriangles() + 1 + b.sceneTriangles() + 6);
    std::string error;
    EXPECT_FALSE(r.screenshot("x.png", error));
    EXPECT_NE(error.find("headless"), std::string::npos);
}

}  // namespace

namespace {

Object* addShape(Scene& scene, const char* mesh, vec3 at) {
    Object* o = scene.addRoot(std::make_unique<Object>(std::string(mesh) + "@" + std::to_string(int(at.z))));
    o->setPosition(at);
    o->add<MeshRenderer>()->mesh = mesh;
    return o;
}

int drawnOf(RenderBatcher& b, Primitive p, bool shadow = false) {
    int n = 0;
    for (const RenderGroup& g : b.groups())
        if (g.geometry == uint32_t(p)) n += int(shadow ? g.shadowDrawn.size() : g.drawn.size());
    return n;
}

// Only what the camera sees short of the fog's end is drawn, the nearest
// batch first; the shadow pass keeps a caster behind the camera whose
// shadow falls into the view.
TEST(RenderBatcher, DrawsOnlyWhatTheCameraSeesNearestFirst) {
    Scene scene{"Cull"};
    Object* cam = scene.addRoot(std::make_unique<Object>("Camera"));
    cam->setPosition({0, 2, 0});
    cam->add<Camera>()->far = 3000;
    Object* sun = scene.addRoot(std::make_unique<Object>("Sun"));
    sun->setLocalEulerAngles({50, 30, 0});  // high, from behind the camera
    sun->add<Light>();
    addShape(scene, "sphere", {0, 1, 60});
    addShape(scene, "box", {0, 1, 10});
    addShape(scene, "cylinder", {2, 1, 30});
    addShape(scene, "box", {0, 1, -6});       // just behind: out of view, in the shadow box
    addShape(scene, "box", {400, 1, 10});     // far off to the side
    addShape(scene, "box", {0, 1, 1200});     // past the fog's end (900 m)
    addShape(scene, "cone", {0, 1, -300});    // far behind: neither
    std::vector<Object*> roots;
    for (auto& r : scene.roots()) roots.push_back(r.get());
    RenderBatcher b;
    b.gather(roots, {1280, 720});
    EXPECT_EQ(drawnOf(b, Primitive::Box), 1);
    EXPECT_EQ(drawnOf(b, Primitive::Cylinder), 1);
    EXPECT_EQ(drawnOf(b, Primitive::Sphere), 1);
    EXPECT_EQ(drawnOf(b, Primitive::Cone), 0);
    EXPECT_EQ(b.sceneDrawCalls(), 3);
    std::vector<uint32_t> order;
    for (uint32_t g : b.drawOrder()) order.push_back(b.groups()[g].geometry);
    EXPECT_EQ(order, (std::vector<uint32_t>{uint32_t(Primitive::Box), uint32_t(Primitive::Cylinder),
                                            uint32_t(Primitive::Sphere)}));
    EXPECT_EQ(drawnOf(b, Primitive::Box, true), 2) << "the one in view and the one just behind";
    EXPECT_EQ(drawnOf(b, Primitive::Cone, true), 0);

    // Turned round, the camera sees the other side.
    cam->setRotation(lookRotation(vec3(0, 0, -1)));
    b.gather(roots, {1280, 720});
    EXPECT_EQ(drawnOf(b, Primitive::Cone), 1);
    EXPECT_EQ(drawnOf(b, Primitive::Box), 1);
    EXPECT_EQ(drawnOf(b, Primitive::Sphere), 0);
}

// Wherever the camera stands, every spot of ground in view is drawn by one
// piece only (one level of one chunk, or a far tile), finest near the camera.
TEST(Terrain, ChunksLevelsAndFarTilesCoverTheViewOnceFinestNearest) {
    Scene scene{"Ground"};
    Object* ground = scene.addRoot(std::make_unique<Object>("Ground"));
    auto* t = ground->add<Terrain>();
    t->size = {1600, 1600};
    t->resolution = 128;
    t->chunkCells = 8;
    t->detailDistance = 90;
    Object* cam = scene.addRoot(std::make_unique<Object>("Camera"));
    auto* camera = cam->add<Camera>();
    camera->fov = 150;
    camera->far = 5000;
    std::vector<Object*> roots;
    for (auto& r : scene.roots()) roots.push_back(r.get());
    const auto& pieces = t->pieces();
    RenderBatcher b;
    for (const vec3 eye : {vec3(0, 40, -780), vec3(-500, 60, -700), vec3(300, 30, -100)}) {
        SCOPED_TRACE(testing::Message() << eye.x << "," << eye.z);
        cam->setPosition(eye);
        cam->setRotation(lookRotation(vec3(0, -0.3f, 1)));
        b.gather(roots, {1280, 720});
        std::vector<const Terrain::Piece*> drawn;
        for (const RenderGroup& g : b.groups())
            if (!g.drawn.empty())
                for (const auto& p : pieces)
                    if (b.geometries()[g.geometry].mesh == &p.mesh) drawn.push_back(&p);
        ASSERT_FALSE(drawn.empty());
        int checked = 0;
        // Spots ahead of the camera, within the fog's reach, off the pieces' edges.
        for (float z = eye.z + 15.3f; z < std::min(eye.z + 880.0f, 790.0f); z += 37.1f)
            for (float x = eye.x - 0.6f * (z - eye.z); x < eye.x + 0.6f * (z - eye.z); x += 41.3f) {
                if (std::abs(x) > 790 || glm::length(vec2(x - eye.x, z - eye.z)) > 860) continue;
                int covering = 0, level = -1;
                for (const Terrain::Piece* p : drawn)
                    if (x > p->lo.x && x < p->hi.x && z > p->lo.z && z < p->hi.z) {
                        ++covering;
                        level = p->level;
                    }
                EXPECT_EQ(covering, 1) << x << "," << z;
                const float d = glm::length(vec2(x - eye.x, z - eye.z));
                if (covering == 1 && d < 60) { EXPECT_EQ(level, 0) << x << "," << z; }
                if (covering == 1 && d > 700) { EXPECT_GE(level, 2) << x << "," << z; }
                ++checked;
            }
        EXPECT_GT(checked, 50);
    }
}

}  // namespace

namespace {

// The lower tiers leave out props that would be a pixel or two across; the
// full look draws everything in view.
TEST(RenderBatcher, LowerTiersLeaveOutPropsTooSmallToSee) {
    Scene scene{"Props"};
    Object* cam = scene.addRoot(std::make_unique<Object>("Camera"));
    cam->setPosition({0, 2, 0});
    cam->add<Camera>()->far = 3000;
    addShape(scene, "box", {0, 1, 30})->get<MeshRenderer>()->size = vec3(0.3f);        // a post nearby
    addShape(scene, "cylinder", {0, 1, 200})->get<MeshRenderer>()->size = vec3(0.3f);  // and far off
    addShape(scene, "sphere", {10, 1, 200})->get<MeshRenderer>()->size = vec3(8.0f);   // a house far off
    std::vector<Object*> roots;
    for (auto& r : scene.roots()) roots.push_back(r.get());
    struct Case {
        QualityTier tier;
        int nearPost, farPost, farHouse;
    };
    const Case cases[] = {{QualityTier::High, 1, 1, 1}, {QualityTier::Medium, 1, 0, 1}, {QualityTier::Low, 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(tierName(c.tier));
        RenderBatcher b;
        b.setQuality(qualityFor(c.tier, GpuKind::Desktop));
        b.gather(roots, {1280, 720});
        EXPECT_EQ(drawnOf(b, Primitive::Box), c.nearPost);
        EXPECT_EQ(drawnOf(b, Primitive::Cylinder), c.farPost);
        EXPECT_EQ(drawnOf(b, Primitive::Sphere), c.farHouse);
    }
}

}  // namespace

// Once the renderer holds the ground's buffers its vertices go; rebuilt
// batches keep drawing the same buffers, and ground switched off and on,
// which needs new buffers, gets its vertices back first.
TEST(Terrain, DroppedVerticesComeBackOnlyForNewBuffers) {
    Scene scene{"Ground"};
    Object* ground = scene.addRoot(std::make_unique<Object>("Ground"));
    auto* t = ground->add<Terrain>();
    t->size = {800, 800};
    t->resolution = 64;
    Object* cam = scene.addRoot(std::make_unique<Object>("Camera"));
    cam->setPosition({0, 40, -300});
    cam->setRotation(lookRotation(vec3(0, -0.3f, 1)));
    cam->add<Camera>()->far = 3000;
    std::vector<Object*> roots{ground, cam};
    RenderBatcher b;
    b.gather(roots, {1280, 720});
    const long triangles = b.sceneTriangles();
    ASSERT_GT(triangles, 0);
    auto groundSerials = [&] {
        std::vector<uint64_t> s;
        for (const RenderGeometry& g : b.geometries())
            for (const auto& p : t->pieces())
                if (g.mesh == &p.mesh) s.push_back(g.serial);
        return s;
    };
    const auto uploaded = groundSerials();
    ASSERT_EQ(uploaded.size(), t->pieces().size());

    b.dropUploadedCopies();
    for (const auto& p : t->pieces()) EXPECT_TRUE(p.mesh.positions.empty() && p.mesh.indices.empty());
    // A new object rebuilds every batch: the ground's buffers stay as they are.
    Object* prop = scene.addRoot(std::make_unique<Object>("Prop"));
    prop->setPosition({0, 0, -2000});  // behind the camera: the picture stays the ground's
    prop->add<MeshRenderer>();
    roots.push_back(prop);
    b.gather(roots, {1280, 720});
    ASSERT_TRUE(b.rebuilt());
    EXPECT_EQ(groundSerials(), uploaded) << "no buffer is made again from dropped vertices";
    EXPECT_EQ(b.sceneTriangles(), triangles);

    ground->setActive(false);
    b.gather(roots, {1280, 720});
    ground->setActive(true);
    b.gather(roots, {1280, 720});
    const auto again = groundSerials();
    ASSERT_EQ(again.size(), t->pieces().size());
    for (const RenderGeometry& g : b.geometries())
        for (const auto& p : t->pieces())
            if (g.mesh == &p.mesh) { EXPECT_EQ(long(p.mesh.triangleCount()), g.triangles) << "new buffers, real vertices"; }
}
