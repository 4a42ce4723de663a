/// The render room's entry: registers its component types for scene files and reflection.
/// Call once at start-up, beside the other rooms' registrations.
#pragma once

namespace engine {

void registerRenderTypes();

}  // namespace engine
