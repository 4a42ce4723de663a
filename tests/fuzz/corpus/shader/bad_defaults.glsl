//! property _X float 1e999
//! property _Y color 1 2 nan 4
#include "ScreenVertex.glsl"
