/// Options: the command line of the game executable.
///   shmup [SCENE] [--headless] [--frames N] [--seconds S] [--dt STEP] [--physics-dt STEP]
///         [--seed N] [--input FILE] [--log FILE|-] [--dump FILE] [--screenshot FILE]
///         [--save-path FILE] [--width W] [--height H] [--content DIR] [--autopilot]
///         [--validate] [--list-components] [--stats] [--record FILE] [--watch]
///         [--ui-kit]
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine::app {

struct Options {
  std::string scene;  // a build-list name or a path to a scene file; empty: the first scene
  bool headless = false;
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  float dt = 1.f / 60.f;
  float physicsDt = 1.f / 50.f;
  uint64_t seed = 1;
  std::string input, log, dump, screenshot, savePath;
  std::string record;  // write the run's input as a script to this file, flushed every frame
  int width = 1280, height = 720;
  float renderScale = 0;  // the 3D scene's scale fixed (0.5..1); 0: the player's setting
  std::string content = "content";
  bool autopilot = false, validate = false, listComponents = false, stats = false;
  bool watch = false;  // take in edited content files (always in a window; headless: each frame)
  bool uiKit = false;  // the UI-kit mode from the start (see Application::uiKit)
};

/// Parses the arguments; on a bad one returns nullopt and sets `error` (exit code 2).
/// `--help` sets `help` to the usage text instead.
std::optional<Options> parseOptions(int argc, char** argv, std::string* error, std::string* help);

/// The options of the running game (defaults outside a run).
const Options& current();
void setCurrent(const Options& o);

}  // namespace engine::app
