// Loading the GL entry points through the context's loader.
#include "engine/render/gl/GlApi.h"

namespace engine::gl {

Api api;

bool load(void* (*getProc)(const char*), const char** missing) {
#define ENGINE_GL_LOAD(type, name)                        \
  api.name = reinterpret_cast<type>(getProc("gl" #name)); \
  if (!api.name) {                                        \
    if (missing) *missing = "gl" #name;                   \
    return false;                                         \
  }
  ENGINE_GL_FUNCTIONS(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
  return true;
}

}  // namespace engine::gl
