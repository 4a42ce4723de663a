/// Options: the command line of the game executable.
///   shmup [SCENE] [--headless] [--frames N] [--seconds S] [--dt STEP] [--physics-dt STEP]
///         [--seed N] [--input FILE] [--log FILE|-] [--dump FILE] [--screenshot FILE]
///         [--save-path FILE] [--width W] [--height H] [--content DIR] [--autopilot]
///         [--validate] [--list-components] [--stats] [--record FILE] [--watch]
///         [--ui-kit] [--server URL]
///         and the listings the game adds (addListing), such as [--list-stages]
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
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
  bool watch = false;   // take in edited content files (always in a window; headless: each frame)
  bool uiKit = false;   // the UI-kit mode from the start (see Application::uiKit)
  std::string listing;  // the flag of the listing asked for ("--list-stages"); empty: none
  std::string server;   // the online service's address ("http://127.0.0.1:8080"); empty: none
};

/// A listing of the game's own data on the command line, beside --list-components: its flag,
/// its help line, and what prints it. It runs instead of the game, once the content folder is
/// set; it writes its lines to `out` and its errors to `err`, and returns the exit code.
struct Listing {
  std::string flag;  // "--list-stages"
  std::string help;
  std::function<int(std::FILE* out, std::FILE* err)> print;
};
/// Adds a listing; registered before the command line is read (with the game's types).
void addListing(Listing listing);
/// The listing of `flag`, or nullptr.
const Listing* findListing(const std::string& flag);

/// Parses the arguments; on a bad one returns nullopt and sets `error` (exit code 2).
/// `--help` sets `help` to the usage text instead.
std::optional<Options> parseOptions(int argc, char** argv, std::string* error, std::string* help);

/// The options of the running game (defaults outside a run).
const Options& current();
void setCurrent(const Options& o);

}  // namespace engine::app
