/// Content checks: each kind of content file (the build list, physics, shaders, materials, clips,
/// templates, scenes, and what the game adds) registers how all of its files are read and
/// checked. The program runs every check before the first frame, so a bad file stops the run
/// with exit 2 and its place; `--validate` runs them too.
///
///   content::addCheck("stages", [](const content::Report& report) {
///     content::reportErrors(report, [] { readStageTable(content::root() + "/stages.json"); });
///   });
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::content {

/// Takes one error, whose message names the file and the place; the check goes on after it.
using Report = std::function<void(const std::string& message)>;
using Check = std::function<void(const Report& report)>;

/// Registers the check of one kind of content; a kind registered again replaces its check.
/// `always` checks run before every run's first frame, the others (scenes, read whole when
/// they are loaded) only when all content is validated.
void addCheck(std::string kind, Check check, bool always = true);
/// Runs the checks in the order they were registered (every one, or only the `always` ones);
/// returns how many errors they reported.
int runChecks(const Report& report, bool all);
/// The kinds registered, in order.
std::vector<std::string> checkKinds();

/// Calls `f`; a ContentError it raises goes to `report`.
void reportErrors(const Report& report, const std::function<void()>& f);
/// The files of `dir` (below the content folder: "materials") with that extension, sorted by
/// name; none when there is no such folder.
std::vector<std::filesystem::path> filesIn(std::string_view dir, std::string_view extension);

}  // namespace engine::content
