/// Content paths: where scene, template and other content files live (the folder the app
/// takes from --content), and reading one JSON file with errors that name its line.
#pragma once

#include "engine/reflect/Codec.h"

#include <string>
#include <string_view>

namespace engine {

namespace content {
/// The content folder (default "content"); the app sets it from --content.
const std::string& root();
void setRoot(std::string dir);
std::string scenePath(std::string_view name);
std::string templatePath(std::string_view name);
}  // namespace content

/// Reads a JSON file, or raises a ContentError naming it and the line of a syntax error.
Json readJsonFile(const std::string& path);

}  // namespace engine
