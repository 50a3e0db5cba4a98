// Makes the generated content from content/source: the highland prefab (its
// ground, roads, traffic, places and forest, the trees in prefabs of their
// own) and the two mode scenes (their
// traffic and levels). With --check it writes nothing and fails, naming the
// files, when what is committed is not what the source makes.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Forest.h"
#include "Land.h"
#include "Modes.h"
#include "Placer.h"
#include "RoadNet.h"
#include "Traffic.h"
#include "YamlText.h"
#include "core/mesh/ModelLibrary.h"

using namespace ch;
using namespace ch::content;

namespace {

constexpr float kKerbRadius = 6.0f;  // metres, every junction's kerb curves

const char* kMadeBy =
    "# Made by tools/content from content/source: do not edit here, edit the\n"
    "# source and run `cmake --build build --target content` (content/README.md).\n";

// The forest is most of the highland's text; parsed in one piece its YAML
// tree alone was some 50 MB while a mode scene loaded. In pieces of their own
// (prefabs the highland's Forest instances) each piece's tree goes before
// the next is read.
constexpr int kForestPieces = 8;

std::string forestPieceName(int k) { return "HighlandForest" + std::to_string(k + 1); }

std::string highland(const std::string& src, RoadNet& roads, Land& land, Placer& placer,
                     std::vector<std::pair<std::string, std::string>>& files) {
    const SourceFile roadFile = SourceFile::load(src + "/roads.yaml");
    const SourceFile places = SourceFile::load(src + "/places.yaml");
    const SourceFile forest = SourceFile::load(src + "/forest.yaml");
    YAML::Node kids(YAML::NodeType::Sequence);
    std::vector<std::string> paths;
    YAML::Node roadObjs(YAML::NodeType::Sequence);
    for (size_t i = 0; i < roads.pieces().size(); ++i) {
        const auto& p = roads.pieces()[i];
        YAML::Node o(YAML::NodeType::Map);
        o["name"] = p.name;
        o["components"]["Road"] = roads.pieceFields(i);
        roadObjs.push_back(o);
        if (!roads.raised(p.road)) paths.push_back("Roads/" + p.name);
    }
    YAML::Node junctionObjs(YAML::NodeType::Sequence);
    std::vector<std::string> junctionPaths;
    for (const auto& j : roads.junctions()) {
        YAML::Node o(YAML::NodeType::Map);
        o["name"] = j.node;
        o["position"] = vec({j.at.x, j.at.y, j.at.z});
        YAML::Node refs(YAML::NodeType::Sequence);
        for (size_t i : j.pieces) refs.push_back("Roads/" + roads.pieces()[i].name);
        o["components"]["RoadJunction"]["roads"] = refs;
        junctionObjs.push_back(o);
        junctionPaths.push_back("Junctions/" + j.node);
    }
    // The ground takes the level of the last road in reach: junctions first, so a road
    // beside another keeps its own level right up to its edge.
    paths.insert(paths.begin(), junctionPaths.begin(), junctionPaths.end());
    YAML::Node ground(YAML::NodeType::Map);
    ground["name"] = "Ground";
    ground["position"] = land.position();
    ground["components"]["Terrain"] = land.component(paths);
    kids.push_back(ground);
    YAML::Node roadRoot(YAML::NodeType::Map);
    roadRoot["name"] = "Roads";
    roadRoot["children"] = roadObjs;
    kids.push_back(roadRoot);
    YAML::Node junctionRoot(YAML::NodeType::Map);
    junctionRoot["name"] = "Junctions";
    junctionRoot["children"] = junctionObjs;
    kids.push_back(junctionRoot);
    YAML::Node traffic(YAML::NodeType::Map);
    traffic["name"] = "Traffic";
    traffic["children"] = trafficObjects(roadFile, roadFile.root["traffic"], roads, "Traffic");
    kids.push_back(traffic);
    for (const YAML::Node& p : placer.place(places, places.need(places.root, "objects"))) {
        // A place's own children stand on the ground too.
        YAML::Node place = p;
        if (place["children"] && !place["position"]) place["children"] = placer.place(places, p["children"]);
        kids.push_back(place);
    }
    const YAML::Node grown = growForest(forest, land, roads, placer);
    YAML::Node pieces(YAML::NodeType::Sequence);
    for (int k = 0; k < kForestPieces; ++k) {
        YAML::Node part(YAML::NodeType::Sequence);
        for (size_t i = grown.size() * size_t(k) / kForestPieces; i < grown.size() * size_t(k + 1) / kForestPieces; ++i)
            part.push_back(grown[i]);
        YamlText piece;
        piece.line("prefab:");
        piece.line("  name: Trees" + std::to_string(k + 1));
        piece.line("  children:");
        piece.objects(part, 4);
        files.push_back({"prefabs/" + forestPieceName(k) + ".yaml", std::string(kMadeBy) + piece.text()});
        YAML::Node instance(YAML::NodeType::Map);
        instance["prefab"] = forestPieceName(k);
        pieces.push_back(instance);
    }
    YAML::Node trees(YAML::NodeType::Map);
    trees["name"] = "Forest";
    trees["children"] = pieces;
    kids.push_back(trees);
    YamlText out;
    out.line("prefab:");
    out.line("  name: Highland");
    out.line("  children:");
    out.objects(kids, 4);
    return std::string(kMadeBy) + out.text();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Makes the generated content from content/source"};
    std::string content = CRUDEHAUL_SOURCE_CONTENT, out;
    bool check = false;
    app.add_option("--content", content, "the content folder holding source/")->check(CLI::ExistingDirectory);
    app.add_option("--out", out, "where to write (default: the content folder)");
    app.add_flag("--check", check, "write nothing; fail if the committed files differ");
    CLI11_PARSE(app, argc, argv);
    if (out.empty()) out = content;
    const std::string src = content + "/source";
    try {
        ModelLibrary::instance().setContentDir(content);
        const SourceFile terrain = SourceFile::load(src + "/terrain.yaml");
        const SourceFile roadFile = SourceFile::load(src + "/roads.yaml");
        const SourceFile mode1 = SourceFile::load(src + "/mode1.yaml");
        const SourceFile mode2 = SourceFile::load(src + "/mode2.yaml");
        Land natural(terrain);
        RoadNet roads;
        roads.load(roadFile);
        std::vector<vec3> holds = levelStarts(mode1);
        for (const vec3& h : levelStarts(mode2)) holds.push_back(h);
        roads.layOn(natural.terrain(), holds);
        if (const auto lost = roads.unreachableNodes(); !lost.empty())
            throw SourceError(roadFile.path + ": node '" + lost.front() + "' cannot be reached from the others");
        roads.buildJunctions(kKerbRadius);
        Land land(terrain);
        std::vector<Object*> roadObjects;
        for (const auto& j : roads.junctions()) roadObjects.push_back(j.object.get());
        for (const auto& p : roads.pieces())
            if (!roads.raised(p.road)) roadObjects.push_back(p.object.get());
        land.levelUnder(roadObjects);
        Placer placer(land, content);
        placer.setSolids(SourceFile::load(src + "/solids.yaml"));
        placer.setRoads(&roads);
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::pair<std::string, std::string>> forest;
        files.push_back({"prefabs/Highland.yaml", highland(src, roads, land, placer, forest)});
        files.insert(files.end(), forest.begin(), forest.end());
        files.push_back({"scenes/Environment.yaml",
                         std::string(kMadeBy) + makeMode(mode1, src + "/Environment.frame.yaml", land, roads, placer)});
        files.push_back({"scenes/Environment2.yaml",
                         std::string(kMadeBy) + makeMode(mode2, src + "/Environment2.frame.yaml", land, roads, placer)});
        int differ = 0;
        for (const auto& [name, text] : files) {
            const std::string path = out + "/" + name;
            if (check) {
                std::ifstream in(path);
                std::stringstream have;
                have << in.rdbuf();
                if (have.str() != text) {
                    std::cerr << path << ": not what content/source makes; run the content target and commit it\n";
                    ++differ;
                }
                continue;
            }
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream o(path, std::ios::binary);
            o << text;
            if (!o) throw SourceError(path + ": cannot be written");
        }
        return differ ? 1 : 0;
    } catch (const SourceError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
}
