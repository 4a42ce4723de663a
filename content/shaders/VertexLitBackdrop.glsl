// The per-vertex lit program for a surface behind everything else (a stage's floor): drawn
// before the opaque scene without depth tests or writes, so that a full-screen floor costs
// only its colour.
//! variant of VertexLit
//! queue 1000
//! zwrite off
//! ztest off
