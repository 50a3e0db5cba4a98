#pragma once
// A content file's size before it is parsed into nodes: its bytes, and its
// nodes and nesting with every alias expanded (a few anchors that use each
// other make a kilobyte of text into a billion objects; a few megabytes of
// "0," take gigabytes as nodes).
#include "backends/yaml/Layer.h"

#include <string>

namespace ch {

// Throws LoadError naming the file when the text is past core/ContentLimits.h.
// Malformed text passes: the parse that follows names its problem.
void checkContentSize(const std::string& text, const std::string& file);

}  // namespace ch
