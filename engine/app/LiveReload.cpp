// Taking edited content files into the running game, by the folder each lives in.
#include "engine/app/LiveReload.h"

#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"

#include <filesystem>

namespace engine::app {

namespace fs = std::filesystem;

bool LiveReload::apply(World& world, const std::string& path) {
  fs::path p(path);
  std::string folder = p.parent_path().filename().string();
  std::string name = p.stem().string();
  std::string ext = p.extension().string();
  auto mended = [&] {
    auto it =
        std::find_if(broken_.begin(), broken_.end(), [&](auto& b) { return b.first == path; });
    if (it == broken_.end()) return;
    broken_.erase(it);
    log::info("content mended: {}", path);
  };
  try {
    bool used = false;
    if (folder == "materials" && ext == ".json") {
      used = Material::reload(name);
    } else if (folder == "shaders" && ext == ".glsl") {
      used = Shader::reload(name);
    } else if (folder == "include" && p.parent_path().parent_path().filename() == "shaders") {
      // an include may be in any shader: every loaded one is read again; the first that no
      // longer parses names the fault (those before it have taken the change)
      for (const std::string& shader : Shader::loaded()) used |= Shader::reload(shader);
    } else if (folder == "templates" && ext == ".json") {
      used = world.system<Templates>().reload(name);
    } else if (folder == "clips" && ext == ".json") {
      Json doc = readJsonFile(path);
      auto fresh = AnimationClip::fromJson(name, doc, path);
      if (AnimationClip* c = AnimationClip::findAsset(name)) *c = std::move(*fresh);
      used = true;
    } else if (folder == "scenes" && ext == ".json") {
      Scenes& scenes = world.system<Scenes>();
      std::error_code ec;
      if (!scenes.source().path.empty() && fs::equivalent(scenes.source().path, path, ec)) {
        scenes.reloadActive();
        used = true;
      } else {
        // not the running scene: checked now, so its error shows before it is opened
        World aside;
        LoadOptions o;
        o.wake = false;
        buildObjects(aside, readJsonFile(path), path, o);
      }
    }
    mended();
    if (used) log::info("content reloaded: {}", path);
    return used;
  } catch (const ContentError& e) {
    auto it =
        std::find_if(broken_.begin(), broken_.end(), [&](auto& b) { return b.first == path; });
    if (it != broken_.end() && it->second == e.what()) return false;  // said already
    if (it != broken_.end())
      it->second = e.what();
    else
      broken_.emplace_back(path, e.what());
    log::error("content not reloaded, the game goes on as it was: {}", e.what());
    return false;
  }
}

void LiveReload::poll(World& world, bool settle) {
  if (settle) watcher_.settle();
  for (const std::string& path : watcher_.poll()) apply(world, path);
}

std::string LiveReload::errors() const {
  std::string out;
  for (auto& [file, error] : broken_) {
    if (!out.empty()) out += '\n';
    out += error;
  }
  return out;
}

}  // namespace engine::app
