// Command-line parsing with CLI11, with the checks that keep a bad value from starting a run.
#include "engine/app/Options.h"

#include <CLI/CLI.hpp>

#include <vector>

namespace engine::app {

namespace {
Options& currentOptions() {
  // Holds the defaults until setCurrent() is called.
  static Options o;
  return o;
}
std::vector<Listing>& listings() {
  // Built on the first call, so a listing can be added however early in the program's start.
  static std::vector<Listing> all;
  return all;
}
}  // namespace

void addListing(Listing listing) {
  for (Listing& l : listings())
    if (l.flag == listing.flag) {
      // Replacing in place keeps each flag in the list once; parseOptions() adds every entry to
      // CLI11, which throws when a flag is added twice.
      l = std::move(listing);  // registering again (a second start in one process) replaces
      return;
    }
  listings().push_back(std::move(listing));
}

const Listing* findListing(const std::string& flag) {
  // The pointer leads into the vector, so it holds only until another listing is added.
  for (const Listing& l : listings())
    if (l.flag == flag) return &l;
  return nullptr;
}

const Options& current() { return currentOptions(); }
// Copies into the one shared object, so a reference taken earlier from current() sees the new
// values.
void setCurrent(const Options& o) { currentOptions() = o; }

std::optional<Options> parseOptions(int argc, char** argv, std::string* error, std::string* help) {
  // Options that are not given keep the defaults of the struct. CLI11 writes through references to
  // o, frames and seconds, so they must outlive the parse.
  Options o;
  CLI::App cli{"shmup: a 3D shoot-'em-up", "shmup"};
  // -1 means not given. The checks below refuse negative numbers, so it cannot come from the user,
  // and --frames 0 still counts as a limit of 0.
  int64_t frames = -1;
  double seconds = -1;
  cli.add_option("scene", o.scene, "scene name of the build list, or a path to a scene file");
  cli.add_flag("--headless", o.headless, "no window, no audio device, fixed steps");
  cli.add_option("--frames", frames, "stop after N frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--seconds", seconds, "stop after S seconds of unscaled time")
      ->check(CLI::NonNegativeNumber);
  // The lower bound keeps out a step of zero, with which time would not advance.
  cli.add_option("--dt", o.dt, "frame step in seconds (headless)")->check(CLI::Range(1e-4, 1.0));
  cli.add_option("--physics-dt", o.physicsDt, "physics step in seconds")
      ->check(CLI::Range(1e-4, 1.0));
  cli.add_option("--seed", o.seed, "random seed");
  cli.add_option("--input", o.input, "input script to replay")->check(CLI::ExistingFile);
  cli.add_option("--record", o.record,
                 "write the input of this run as a script to FILE (replay it with --input)");
  cli.add_option("--log", o.log, "write the debug log as JSON lines to FILE, or - for stdout");
  cli.add_option("--dump", o.dump, "write the final state as JSON to FILE");
  cli.add_option("--screenshot", o.screenshot, "write the last frame as a PNG to FILE");
  cli.add_option("--save-path", o.savePath, "the save store's database file");
  cli.add_option("--width", o.width, "window or image width")->check(CLI::Range(16, 8192));
  cli.add_option("--height", o.height, "window or image height")->check(CLI::Range(16, 8192));
  cli.add_option("--content", o.content, "content folder")->check(CLI::ExistingDirectory);
  cli.add_option("--render-scale", o.renderScale,
                 "draw the 3D scene at S times the screen's size (0.5 to 1; the UI stays sharp), "
                 "in place of the player's setting")
      ->check(CLI::Range(0.5, 1.0));
  cli.add_flag("--watch", o.watch,
               "take in content files edited while the game runs (always on in a window; "
               "headless: checked every frame)");
  cli.add_flag("--ui-kit", o.uiKit,
               "start in the UI-kit mode: the game's tour of its screens (a navigation bar to "
               "every menu scene) over the game");
  cli.add_flag("--autopilot", o.autopilot, "let the game steer and fire by itself");
  cli.add_flag("--validate", o.validate, "check every scene and template, then exit");
  cli.add_flag("--list-components", o.listComponents, "print the component types, one a line");
  cli.add_option("--server", o.server,
                 "the online service's address, e.g. http://127.0.0.1:8080 (sign-in, world "
                 "boards, run uploads)");
  cli.add_flag("--stats", o.stats, "print frame times, allocations per frame and object counts");
  std::vector<CLI::Option*> listingFlags;
  // Entry i here belongs to listings()[i], which the loop after the parse relies on; no listing
  // may be added in between.
  for (const Listing& l : listings()) listingFlags.push_back(cli.add_flag(l.flag, l.help));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    if (help) *help = cli.help();
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  for (size_t i = 0; i < listingFlags.size(); ++i)
    if (listingFlags[i]->count() > 0) {
      // Two different listings are refused, with both flags named in the error. One flag given
      // twice just has a count of 2 and passes.
      if (!o.listing.empty()) {
        if (error) *error = o.listing + " and " + listings()[i].flag + " cannot be given together";
        return std::nullopt;
      }
      o.listing = listings()[i].flag;
    }
  // Only a given limit is stored; otherwise the optional stays empty.
  if (frames >= 0) o.frames = frames;
  if (seconds >= 0) o.seconds = seconds;
  return o;
}

}  // namespace engine::app
