// The engine's content checks, one a kind of content file: each reads every file of its kind,
// named by a scene or not, and reports every error it finds with its place.
#include "engine/anim/AnimationClip.h"
#include "engine/app/App.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/render/Material.h"
#include "engine/scene/ContentCheck.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Strings.h"

#include <fmt/format.h>

namespace engine::app {

void registerContentChecks() {
  using content::filesIn;
  using content::Report;
  using content::reportErrors;
  content::addCheck("build", [](const Report& report) {
    std::vector<std::string> build;
    reportErrors(report, [&] {
      World w;
      build = w.system<Scenes>().buildList();
    });
    for (const std::string& name : build) {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(content::scenePath(name), ec))
        report(fmt::format("{}/build.json: scene \"{}\" has no file {}", content::root(), name,
                           content::scenePath(name)));
    }
  });
  content::addCheck("physics", [](const Report& report) {
    reportErrors(report, [] { physics::LayerMatrix::load(content::root() + "/physics.json"); });
  });
  content::addCheck("shaders", [](const Report& report) {
    for (const auto& p : filesIn("shaders", ".glsl"))
      reportErrors(report, [&] { Shader::find(p.stem().string()); });
  });
  content::addCheck("materials", [](const Report& report) {
    for (const auto& p : filesIn("materials", ".json"))
      reportErrors(report, [&] { Material::findAsset(p.stem().string()); });
  });
  content::addCheck("clips", [](const Report& report) {
    for (const auto& p : filesIn("clips", ".json"))
      reportErrors(report, [&] {
        World w;
        AnimationClip::fromJson(p.stem().string(), readJsonFile(p.string()), p.string());
      });
  });
  content::addCheck("templates", [](const Report& report) {
    for (const auto& p : filesIn("templates", ".json"))
      reportErrors(report, [&] {
        World w;
        w.system<Templates>().find(p.stem().string());
      });
  });
  content::addCheck("strings", [](const Report& report) {
    for (const std::string& problem : ui::Strings::check(content::root() + "/strings"))
      report(problem);
  });
  // a scene is read whole when it is loaded: only a check of all content reads every one
  content::addCheck(
      "scenes",
      [](const Report& report) {
        for (const auto& p : filesIn("scenes", ".json"))
          reportErrors(report, [&] {
            World w;
            LoadOptions o;
            o.wake = false;
            buildObjects(w, readJsonFile(p.string()), p.string(), o);
          });
      },
      false);
}

}  // namespace engine::app
