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
/// A file named below the content folder must stay in it once links are resolved: raises a
/// ContentError naming the file when its real path leaves the folder. Paths not below the
/// folder (a scene file given by its path) are not held to it. readTextFile checks this.
void checkConfined(const std::string& path);
}  // namespace content

/// How deep arrays and objects may nest in a content file; deeper is a content error at the
/// place past the limit, so that nothing that walks a document can run out of stack.
inline constexpr int kMaxJsonDepth = 64;

/// A file's whole text, or a ContentError "<path>: cannot be read" (or that it leaves the
/// content folder, see content::checkConfined).
std::string readTextFile(const std::string& path);

/// Reads a JSON file, or raises a ContentError naming it and the line of a syntax error, the
/// place of a number out of range or of nesting past kMaxJsonDepth.
Json readJsonFile(const std::string& path);
/// The same for text already read; `path` names it in errors.
Json parseJsonText(const std::string& text, const std::string& path);
/// Raises a ContentError "<file>: <pointer>: ..." at the first value nested past kMaxJsonDepth.
/// Walks without recursion, so a document of any depth can be checked.
void checkJsonDepth(const Json& doc, std::string_view file);
/// An object key as one step of a JSON pointer ("~" and "/" escaped): "a/b" -> "a~1b".
std::string escapePointer(std::string_view key);

}  // namespace engine
