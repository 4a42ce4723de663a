/// App: the game executable's main loop, the headless runner and the run's outputs (the
/// debug log's sinks, the state dump, --stats), driven by the command line.
///
/// A headless run steps at a fixed --dt, seeded, so the same inputs give the same run; tests
/// drive the same Runner that `./play --headless` uses.
#pragma once

#include "engine/app/Options.h"
#include "engine/core/World.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::app {

/// Registers the game's component types (called before anything is loaded).
using RegisterTypes = void (*)();

/// The whole program: parse, run, report; returns the exit code (0 done, 2 bad arguments or
/// content, 1 an internal fault).
int main(int argc, char** argv, RegisterTypes registerGame);

/// Registers every engine component type.
void registerEngineTypes();
/// Registers a check for each kind of content file the engine reads (build list, physics,
/// shaders, materials, clips, templates, scenes); see engine/scene/ContentCheck.h. The checks
/// below call it; a game registers its own kinds with content::addCheck.
void registerContentChecks();

/// Runs every content check (the build list, physics, every shader, material, clip, template,
/// string table and scene of the content folder); prints each error; returns the number of errors.
int validateContent(std::FILE* out);
/// The same with `all` false: the checks a run makes before its first frame (every kind but
/// the scenes, which are read whole when loaded).
int checkContent(std::FILE* out, bool all);

/// One run of the game in this process.
class Runner {
 public:
  explicit Runner(Options options);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  /// Sets up the services and loads the scene; false (see error()) on bad content or input.
  bool start();
  /// Runs one frame; false once the run is over (frame limit, seconds, quit).
  bool frame();
  /// start(), frames until the end, then the dump and screenshot; the exit code.
  int run();
  /// Writes the requested outputs of a finished run (dump, screenshot, stats).
  int finish();

  World& world() { return *world_; }
  const Options& options() const { return options_; }
  const std::string& error() const { return error_; }
  int64_t framesRun() const { return frames_; }
  void requestQuit() { quit_ = true; }
  /// The errors of content files edited into a broken state (live reload), "" when none.
  std::string contentErrors() const;
  /// True while the world plays a recording back (Application::playReplay).
  bool playingBack() const;

 private:
  struct Impl;
  void attachOffscreen();
  bool startWorld();
  void dropWorld();
  bool beginPlayback(const std::string& path);
  bool restart(const Options& o, bool playback);
  /// The heap in use less what these statistics themselves hold, in kB.
  double gameHeapKb() const;
  Options options_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Impl> impl_;
  std::string error_;
  int64_t frames_ = 0;
  bool quit_ = false;
  std::vector<double> frameMs_;
  std::vector<int64_t> frameAllocs_;
};

}  // namespace engine::app
