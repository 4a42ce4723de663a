/// Scenario tests: a folder with a scene, an input script and expectations, run through the
/// same Runner as `./play --headless`, so a failing scenario can be replayed by hand:
///   shmup --headless --frames N --input DIR/input.txt --log - DIR/scene.json
///
/// DIR/expect.json:
///   { "frames": 120,                       // frames to run (or "seconds": S)
///     "args": ["--dt", "0.02"],            // further command-line options
///     "scene": "TestStage",                // a content scene instead of DIR/scene.json
///     "set": { "Player:PlayerController.inputType": "Accelerometer" },  // fields changed
///                                          // after the scene loads, before its first frame
///     "log": ["Win", "GameOver"],          // lines that must appear, in this order (substrings)
///     "absent": ["error"],                 // substrings no line may contain
///     "fields": { "Stage/Player:PlayerShip.currentLives": 2,   // a component's field
///                 "Stage/Player.active": true,                 // an object's dumped value
///                 "timeScale": 1 } }                           // a top-level dump value
#pragma once

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"

#include <string>
#include <vector>

namespace engine::app {

struct ScenarioResult {
  bool passed = false;
  std::vector<std::string> failures;  // each one says what was expected and what was seen
  std::vector<LogRecord> log;
};

ScenarioResult runScenario(const std::string& dir, const std::string& contentDir);

/// The value a field path of expect.json names in a dump; null when it names nothing.
Json lookupDumped(const Json& dump, const std::string& path);

/// Writes `value` into the field "ObjectPath:Component.field" of the world's objects (inactive
/// ones too), in the field's scene-file form; an empty string, or what is wrong.
std::string setField(World& world, const std::string& path, const Json& value);

}  // namespace engine::app
