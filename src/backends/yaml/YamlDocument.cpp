#include "backends/yaml/YamlDocument.h"

#include <yaml-cpp/depthguard.h>

#include "backends/yaml/ContentSize.h"
#include "core/LoadError.h"

namespace ch {

namespace {

SourcePos at(const std::string& file, const YAML::Mark& m) {
    return {file, m.line < 0 ? 1 : m.line + 1, m.column < 0 ? 1 : m.column + 1};
}

SourcePos at(const std::string& file, const std::string& text, size_t offset) {
    const size_t lineStart = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    int line = 1;
    for (size_t i = 0; i < offset; ++i) line += text[i] == '\n';
    return {file, line, int(offset - (lineStart == std::string::npos ? 0 : lineStart + 1)) + 1};
}

// yaml-cpp takes a NUL for the end of the text and then reports whatever it
// read past it (a raw byte as an "escape character").
void refuseNul(const std::string& text, const std::string& file) {
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) throw LoadError(at(file, text, nul), "a NUL byte here: content files are text");
}

// Where the nesting passes the reader's limit: yaml-cpp marks where its
// scanner stood, for flow lists the end of the file. The shortest start of
// the text that is already too deep ends there.
size_t tooDeepAt(const std::string& text) {
    size_t fine = 0, deep = text.size();
    while (deep - fine > 1) {
        const size_t mid = fine + (deep - fine) / 2;
        try {
            YAML::Load(text.substr(0, mid));
            fine = mid;
        } catch (const YAML::DeepRecursion&) {
            deep = mid;
        } catch (const YAML::Exception&) {
            fine = mid;
        }
    }
    return deep - 1;
}

}  // namespace

YAML::Node loadYamlDocument(const std::string& text, const std::string& file) {
    refuseNul(text, file);
    checkContentSize(text, file);
    YAML::Node doc;
    try {
        doc = YAML::Load(text);
    } catch (const YAML::DeepRecursion& e) {
        throw LoadError(at(file, text, tooDeepAt(text)), "lists and maps nested too deeply: the YAML reader's depth limit (" +
                                                             std::to_string(e.depth()) + ") is passed here");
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
