#include "backends/yaml/YamlDocument.h"

#include <yaml-cpp/depthguard.h>

#include "core/LoadError.h"

namespace ch {

namespace {

SourcePos at(const std::string& file, const YAML::Mark& m) {
    return {file, m.line < 0 ? 1 : m.line + 1, m.column < 0 ? 1 : m.column + 1};
}

// yaml-cpp takes a NUL for the end of the text and then reports whatever it
// read past it (a raw byte as an "escape character").
void refuseNul(const std::string& text, const std::string& file) {
    const size_t nul = text.find('\0');
    if (nul == std::string::npos) return;
    const size_t lineStart = text.rfind('\n', nul);
    int line = 1;
    for (size_t i = 0; i < nul; ++i) line += text[i] == '\n';
    const int column = int(nul - (lineStart == std::string::npos ? 0 : lineStart + 1)) + 1;
    throw LoadError(SourcePos{file, line, column}, "a NUL byte here: content files are text");
}

}  // namespace

YAML::Node loadYamlDocument(const std::string& text, const std::string& file) {
    refuseNul(text, file);
    YAML::Node doc;
    try {
        doc = YAML::Load(text);
    } catch (const YAML::DeepRecursion& e) {
        throw LoadError(at(file, e.mark), "lists and maps nested too deeply: the YAML reader stops at " +
                                              std::to_string(e.depth()) + " levels");
    } catch (const YAML::Exception& e) {
        throw LoadError(at(file, e.mark), "malformed YAML: " + e.msg);
    }
    // An empty document has no place in the file; the file's start is where the map should be.
    if (doc.IsNull() && doc.Mark().line < 0) {
        const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
        throw LoadError(SourcePos{file, 1, 1}, blank ? "the file is empty"
                                                     : "the file is empty (nothing but comments and blank lines)");
    }
    return doc;
}

}  // namespace ch
