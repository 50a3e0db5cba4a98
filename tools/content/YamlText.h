#pragma once
// Writes the generated content in the house style of the scene files: objects
// as blocks, a component's fields on one line when they fit, long lists broken
// at their commas so that no line runs on and a diff shows what moved.
#include <yaml-cpp/yaml.h>

#include <string>
#include <vector>

namespace ch::content {

// A computed number as the files write it: at most two decimals, no "-0".
std::string num(double v);
YAML::Node numNode(double v);
YAML::Node vec(std::initializer_list<double> v);
// A text that is quoted in the file whatever it holds.
YAML::Node quoted(const std::string& s);

class YamlText {
public:
    explicit YamlText(int width = 110) : width_(width) {}
    // `node` as a flow value: [1, 2], { a: 1 }, "text".
    std::string flow(const YAML::Node& node) const;
    // A list of objects at `indent` spaces.
    void objects(const YAML::Node& list, int indent);
    void object(const YAML::Node& obj, int indent);
    void line(const std::string& s) { lines_.push_back(s); }
    // "key: value" at `indent`, broken across lines if it is long.
    void value(const std::string& key, const YAML::Node& v, int indent);
    std::string text() const;

private:
    void components(const YAML::Node& map, int indent, bool overrides);
    std::string scalar(const YAML::Node& n) const;
    int width_;
    std::vector<std::string> lines_;
};

}  // namespace ch::content
