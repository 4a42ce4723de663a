/// Scenes and templates, all parts at once: content paths and JSON files, building objects
/// from JSON, object templates, scene loading with the build list, and the state dump.
/// Each part has its own header; this one is for callers that use several of them.
#pragma once

#include "engine/scene/ContentPaths.h"
#include "engine/scene/Dump.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Templates.h"
