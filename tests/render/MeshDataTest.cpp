// Mesh generators: counts, outward winding, unit normals, enclosed volume,
// height interpolation and road width.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/mesh/MeshData.h"

using namespace ch;

namespace {

constexpr float kPi = 3.14159265f;

// Signed volume by the divergence theorem: positive only if every face winds outward.
float signedVolume(const MeshData& m) {
    double v = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        v += double(glm::dot(a, glm::cross(b, c))) / 6.0;
    }
    return float(v);
}

struct ShapeCase {
    const char* name;
    std::function<MeshData()> make;
    size_t vertices, triangles;
    float volume;  // 0: open shape
    float volumeTolerance;
};

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, CountsNormalsWindingAndVolume) {
    const ShapeCase& c = GetParam();
    const MeshData m = c.make();
    EXPECT_EQ(m.vertexCount(), c.vertices);
    EXPECT_EQ(m.triangleCount(), c.triangles);
    ASSERT_EQ(m.normals.size(), m.vertexCount());
    ASSERT_EQ(m.uvs.size(), m.vertexCount());
    ASSERT_EQ(m.colors.size(), m.vertexCount());
    for (const vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertexCount());
    // Each face turns toward the side its vertex normals point to.
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const uint32_t a = m.indices[i], b = m.indices[i + 1], cc = m.indices[i + 2];
        const vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[cc] - m.positions[a]);
        if (glm::length(face) < 1e-9f) continue;
        const vec3 n = m.normals[a] + m.normals[b] + m.normals[cc];
        EXPECT_GT(glm::dot(face, n), 0.0f) << c.name << " triangle " << i / 3;
    }
    if (c.volume > 0) {
        EXPECT_NEAR(signedVolume(m), c.volume, c.volumeTolerance) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Generators, ShapeTest,
    ::testing::Values(
        ShapeCase{"box", [] { return mesh::box({2, 3, 4}); }, 24, 12, 24.0f, 1e-3f},
        ShapeCase{"cylinder", [] { return mesh::cylinder(0.5f, 2.0f, 16); }, 68, 64,
                  // A 16-gon prism: 16 triangles of the polygon times the height.
                  16 * 0.5f * 0.25f * std::sin(2 * kPi / 16) * 2.0f, 1e-3f},
        ShapeCase{"sphere", [] { return mesh::sphere(1.0f, 16, 10); }, 187, 288, 4.0f / 3.0f * kPi, 0.25f},
        ShapeCase{"cone", [] { return mesh::cone(1.0f, 3.0f, 12); }, 72, 24,
                  12 * 0.5f * std::sin(2 * kPi / 12) * 3.0f / 3.0f, 1e-3f},
        ShapeCase{"plane", [] { return mesh::plane({4, 2}, 2); }, 9, 8, 0.0f, 0.0f},
        ShapeCase{"wedge", [] { return mesh::wedge({2, 1, 3}); }, 18, 8, 3.0f, 1e-3f}),
    [](const auto& info) { return std::string(info.param.name); });

HeightGrid sampleGrid() {
    HeightGrid g;
    g.cellsX = 2;
    g.cellsZ = 2;
    g.size = {20.0f, 20.0f};  // vertices at -10, 0, 10
    g.heights = {0, 1, 2,  //
                 3, 4, 5,  //
                 6, 7, 9};
    return g;
}

TEST(HeightGrid, InterpolatesOnTheTrianglesTheMeshDraws) {
    const HeightGrid g = sampleGrid();
    struct Case {
        float x, z, h;
    };
    const Case cases[] = {
        {-10, -10, 0}, {0, 0, 4}, {10, 10, 9},  // vertices
        {-5, -10, 0.5f},                        // along the first row
        {-5, -5, 2.0f},                         // on the diagonal of cell (0,0): mean of 0 and 4
        {-7.5f, -2.5f, 0 + (4 - 3) * 0.25f + (3 - 0) * 0.75f},  // above the diagonal: triangle a, c, d
        {-2.5f, -7.5f, 0 + (1 - 0) * 0.75f + (4 - 1) * 0.25f},  // below: triangle a, d, b
        {5, 5, 4 + (5 - 4) * 0.5f + (9 - 5) * 0.5f},            // diagonal of the last cell
        {-30, -30, 0}, {30, 30, 9},                            // outside: the edge continues
    };
    for (const Case& c : cases) EXPECT_NEAR(g.heightAt(c.x, c.z), c.h, 1e-4f) << c.x << "," << c.z;
}

// A truck sent to NaN or infinity (a broken file, a runaway body) reads an
// edge of the grid: a height of the grid, never memory past it.
TEST(HeightGrid, AnyPositionReadsAHeightOfTheGrid) {
    const HeightGrid g = sampleGrid();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float odd[] = {nan, inf, -inf, 1e30f, -1e30f, std::numeric_limits<float>::max(), 3e9f, -3e9f, 0.0f};
    for (float x : odd)
        for (float z : odd) {
            const float h = g.heightAt(x, z);
            EXPECT_TRUE(h >= 0.0f && h <= 9.0f) << x << "," << z << ": " << h;
        }
    EXPECT_EQ(g.heightAt(nan, nan), 0.0f) << "NaN reads the first corner";
    EXPECT_EQ(g.heightAt(inf, inf), 9.0f);
}

TEST(HeightGrid, MeshSurfaceMatchesHeightAt) {
    const HeightGrid g = sampleGrid();
    const MeshData m = mesh::heightfield(g);
    ASSERT_EQ(m.triangleCount(), 8u);
    // The centre of every facet lies on heightAt's surface, and faces point up.
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        const vec3 centre = (a + b + c) / 3.0f;
        EXPECT_NEAR(g.heightAt(centre.x, centre.z), centre.y, 1e-4f);
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
    }
}

TEST(RoadRibbon, KeepsItsWidthAlongStraightsAndCorners) {
    // A straight, then a right-angle turn.
    const std::vector<vec3> line = {{0, 1, 0}, {0, 1, 20}, {20, 1, 20}};
    const float width = 8.0f;
    const MeshData m = mesh::roadRibbon(line, width);
    ASSERT_EQ(m.vertexCount(), 6u);
    ASSERT_EQ(m.triangleCount(), 4u);
    for (size_t i = 0; i < m.vertexCount(); ++i) {
        EXPECT_FLOAT_EQ(m.positions[i].y, 1.0f);  // level across
        EXPECT_NEAR(m.normals[i].y, 1.0f, 1e-6f);
    }
    // Ends: left and right edges are `width` apart, square to the road.
    EXPECT_NEAR(glm::distance(m.positions[0], m.positions[1]), width, 1e-4f);
    EXPECT_NEAR(glm::distance(m.positions[4], m.positions[5]), width, 1e-4f);
    // Heading +z, the right edge is on +x (objects' right).
    EXPECT_LT(m.positions[0].x, m.positions[1].x);
    // At the corner the mitre keeps both legs width/2 from the centre line.
    const vec3 left = m.positions[2], right = m.positions[3];
    EXPECT_NEAR(std::abs(left.x - 0.0f), width / 2, 1e-3f);
    EXPECT_NEAR(std::abs(left.z - 20.0f), width / 2, 1e-3f);
    EXPECT_NEAR(std::abs(right.x - 0.0f), width / 2, 1e-3f);
    EXPECT_NEAR(std::abs(right.z - 20.0f), width / 2, 1e-3f);
    // u across, v = distance along / width.
    EXPECT_FLOAT_EQ(m.uvs[0].x, 0.0f);
    EXPECT_FLOAT_EQ(m.uvs[1].x, 1.0f);
    EXPECT_NEAR(m.uvs[2].y, 20.0f / width, 1e-5f);
    EXPECT_NEAR(m.uvs[4].y, 40.0f / width, 1e-5f);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
    }
}

TEST(RoadRibbon, ShouldersSlopeDownOutsideTheRoad) {
    const MeshData m = mesh::roadRibbon({{0, 0, 0}, {0, 0, 10}}, 6.0f, 2.0f, 0.5f);
    float lowest = 0, widest = 0;
    for (size_t i = 0; i < m.vertexCount(); ++i) {
        lowest = std::min(lowest, m.positions[i].y);
        widest = std::max(widest, std::abs(m.positions[i].x));
        if (m.positions[i].y < 0) {
            EXPECT_EQ(m.uvs[i].x, -1.0f);  // shoulders carry no markings
        }
    }
    EXPECT_FLOAT_EQ(lowest, -0.5f);
    EXPECT_FLOAT_EQ(widest, 5.0f);
}

TEST(Polyline, SmoothingPassesThroughThePointsAndDistanceFindsHeights) {
    const std::vector<vec3> pts = {{0, 0, 0}, {10, 2, 10}, {30, 4, 10}, {40, 0, 30}};
    const auto smooth = mesh::smoothPolyline(pts, 1.0f);
    for (const vec3& p : pts) {
        float best = 1e9f;
        for (const vec3& s : smooth) best = std::min(best, glm::distance(s, p));
        EXPECT_LT(best, 1e-4f);
    }
    for (size_t i = 1; i < smooth.size(); ++i) EXPECT_LE(glm::distance(smooth[i], smooth[i - 1]), 1.2f);
    float h = 0;
    EXPECT_NEAR(mesh::distanceToPolylineXZ(pts, {20, 0, 13}, &h), 3.0f, 1e-4f);
    EXPECT_NEAR(h, 3.0f, 1e-4f);
}

TEST(MeshData, AppendMovesNormalsAndKeepsMirroredFacesOutward) {
    MeshData out;
    out.append(mesh::box({1, 1, 1}), glm::scale(mat4(1.0f), vec3(-2, 1, 1)));
    EXPECT_NEAR(signedVolume(out), 2.0f, 1e-4f);
    for (const vec3& n : out.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
}

}  // namespace
