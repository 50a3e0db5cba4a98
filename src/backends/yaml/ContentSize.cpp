#include "backends/yaml/ContentSize.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "core/ContentLimits.h"
#include "core/LoadError.h"

namespace ch {

namespace {

// Counts the nodes the parser's tree would hand out, an alias counting as
// the whole node it names, without building the tree.
class ExpandedSize : public YAML::EventHandler {
public:
    explicit ExpandedSize(const std::string& file) : file_(file) {}

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& m, YAML::anchor_t anchor) override { leaf(m, anchor); }
    void OnScalar(const YAML::Mark& m, const std::string&, YAML::anchor_t anchor, const std::string&) override {
        leaf(m, anchor);
    }
    void OnAlias(const YAML::Mark& m, YAML::anchor_t anchor) override {
        if (anchor >= sizes_.size() || !sizes_[anchor].done)
            throw LoadError(pos(m), "an alias inside the node it names");
        aliased_ = true;
        add(m, sizes_[anchor].nodes, sizes_[anchor].depth);
    }
    void OnSequenceStart(const YAML::Mark& m, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        open(m, anchor);
    }
    void OnSequenceEnd() override { close(); }
    void OnMapStart(const YAML::Mark& m, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        open(m, anchor);
    }
    void OnMapEnd() override { close(); }

private:
    struct Size {
        size_t nodes = 0;
        int depth = 0;
        bool done = false;
    };
    struct Open {
        YAML::anchor_t anchor;
        Size size;
    };

    SourcePos pos(const YAML::Mark& m) const {
        return {file_, m.line < 0 ? 1 : m.line + 1, m.column < 0 ? 1 : m.column + 1};
    }
    void remember(YAML::anchor_t anchor, const Size& s) {
        if (anchor == YAML::NullAnchor) return;
        if (anchor >= sizes_.size()) sizes_.resize(anchor + 1);
        sizes_[anchor] = s;
        sizes_[anchor].done = true;
    }
    // A node of `nodes` nodes nesting `depth` deep, met where the open ones stand.
    void add(const YAML::Mark& m, size_t nodes, int depth) {
        total_ += nodes;
        if (total_ > limits::kNodes)
            throw LoadError(pos(m), "more than " + std::to_string(limits::kNodes) + " nodes" +
                                        (aliased_ ? " once its aliases are expanded" : ""));
        if (int(open_.size()) + depth > limits::kNesting)
            throw LoadError(pos(m), "nested more than " + std::to_string(limits::kNesting) +
                                        " deep once its aliases are expanded");
        if (open_.empty()) return;
        Size& parent = open_.back().size;
        parent.nodes += nodes;
        parent.depth = std::max(parent.depth, depth + 1);
    }
    void leaf(const YAML::Mark& m, YAML::anchor_t anchor) {
        add(m, 1, 1);
        remember(anchor, Size{1, 1});
    }
    void open(const YAML::Mark& m, YAML::anchor_t anchor) {
        add(m, 1, 1);
        if (anchor != YAML::NullAnchor) {
            if (anchor >= sizes_.size()) sizes_.resize(anchor + 1);
            sizes_[anchor].done = false;
        }
        open_.push_back({anchor, Size{1, 1}});
    }
    void close() {
        const Open done = open_.back();
        open_.pop_back();
        remember(done.anchor, done.size);
        if (open_.empty()) return;
        // Its own node was counted as it opened; its children as they came.
        Size& parent = open_.back().size;
        parent.nodes += done.size.nodes - 1;
        parent.depth = std::max(parent.depth, done.size.depth + 1);
    }

    const std::string& file_;
    std::vector<Size> sizes_;  // by anchor
    std::vector<Open> open_;
    size_t total_ = 0;
    bool aliased_ = false;
};

// At least as many nodes as the text can hold without aliases: each node
// past the first needs one of these marks, and one mark starts at most two
// (a key and its value). Counting them costs far less than a parse.
size_t mostNodes(const std::string& text) {
    size_t n = 1;
    for (const char c : text)
        if (c == ':' || c == ',' || c == '-' || c == '[' || c == '{' || c == '?' || c == '\n') n += 2;
    return n;
}

std::string megabytes(size_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB"; }

}  // namespace

void checkContentSize(const std::string& text, const std::string& file) {
    if (text.size() > limits::kFileBytes)
        throw LoadError(file + ": " + megabytes(text.size()) + " of text, more than the " +
                        megabytes(limits::kFileBytes) + " a content file may have");
    // Only an alias makes a file bigger than its text, and every alias has a '*'.
    if (text.find('*') == std::string::npos && mostNodes(text) <= limits::kNodes) return;
    std::istringstream in(text);
    YAML::Parser parser(in);
    ExpandedSize size(file);
    try {
        while (parser.HandleNextDocument(size)) {
        }
    } catch (const YAML::Exception&) {
        // Malformed: the parse proper says where and why.
    }
}

}  // namespace ch
