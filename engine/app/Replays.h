/// Replays: the recordings a player saves from the game ("Save replay"), kept in a "replays"
/// folder beside the save store, named by date and scene, listed newest first for a screen
/// that plays them back (Application::playReplay).
#pragma once

#include "engine/core/World.h"

#include <string>
#include <vector>

namespace engine::app::replays {

/// The folder beside the save store's file; "" while the store lives in memory (a headless run
/// without --save-path), which keeps no replay and reads none: such a run touches no file it
/// was not given.
std::string folder();

/// A name a file system takes anywhere: letters, digits, '-' and '_' kept, the rest '_', at
/// most 64 characters, never empty.
std::string safeName(std::string_view text);

/// Writes `world`'s run so far (its input recording up to the frame that is running) as
/// "DATE_TIME_SCENE.replay" in folder(), never over an earlier file. Returns the path, or ""
/// and `why` when the run records nothing, keeps its store in memory or the file cannot be
/// written.
std::string save(World& world, std::string* why);

/// The saved replays' paths, newest first.
std::vector<std::string> list();

}  // namespace engine::app::replays
