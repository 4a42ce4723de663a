// The game executable: the engine's main loop with the game's components registered.
#include "engine/app/App.h"
#include "game/Registry.h"

int main(int argc, char** argv) { return engine::app::main(argc, argv, &shmup::registerGameTypes); }
