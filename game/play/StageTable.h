/// StageTable: the game's stages as data (content/stages.json): per stage its id (1, 2, 3, ...
/// in order), its title, the scene that plays it, its music, what unlocks it and the time under
/// which a win earns its time star. Every screen names a stage by its heading ("STAGE 1 – THE
/// NIGHT SEA"); the stage select builds its tiles from the table, and a stage scene knows which
/// stage it plays through the one chosen there.
///
///   {"stages": [
///     {"id": 1, "title": "THE NIGHT SEA", "scene": "04_StageStart", "music": "MusicStage04",
///      "parTime": 240},
///     {"id": 2, "title": "STORM FRONT", "scene": "04_StageStart", "music": "MusicStage04",
///      "unlock": {"cleared": 1}, "parTime": 240}]}
#pragma once

#include "engine/reflect/Codec.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shmup::stages {

struct StageInfo {
  int32_t id = 0;
  std::string title;  // "THE NIGHT SEA"
  std::string scene;  // a scene of the build list
  std::string music;  // a music clip
  /// The stage that must be cleared first; 0: open from the start.
  int32_t unlockCleared = 0;
  /// A win in fewer seconds (of play, pauses not counted) earns the time star.
  float parTime = 0;

  /// "STAGE 1 – THE NIGHT SEA": what the tile's pop-up, the HUD, the pause page and the rank
  /// call the stage.
  std::string heading() const;
};

/// Reads a table, or raises a ContentError naming `file`, the JSON pointer and what was
/// expected. Ids run 1, 2, 3, ... in order; a scene is a content name with a scene file; an
/// unlock names an earlier stage of the table.
std::vector<StageInfo> parse(const engine::Json& doc, const std::string& file);

/// content/stages.json (under the content folder the app was given).
std::string path();
/// The table, read on first use (again after reload(), or once the content folder changed). A
/// table that cannot be read logs its error once and reads as empty (no file at all: quietly):
/// the menus offer no stage, a stage scene plays as itself.
const std::vector<StageInfo>& all();
/// Reads the file again (after the content folder changed, or it was edited).
void reload();
/// Reads and checks the file; raises the ContentError (for --validate).
void check();

/// The stage of `id`, or nullptr.
const StageInfo* find(int32_t id);
/// True when the stage may be played: open from the start, or its unlock stage was cleared.
bool unlocked(const StageInfo& s);
/// What a locked tile says: "Clear stage 1 to unlock".
std::string unlockHint(const StageInfo& s);

/// The stage the player chose to play (stage select); 0 for none.
void select(int32_t id);
int32_t selected();
/// The stage a run of the scene `scene` plays: the chosen one when it plays in that scene,
/// else the first of the table that does; 0 when no stage plays there (a test stage).
int32_t playing(std::string_view scene);

}  // namespace shmup::stages
