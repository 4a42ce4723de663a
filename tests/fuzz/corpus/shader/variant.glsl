// Colour times texture, alpha-blended over the scene (planets' halos, glass, fading decals):
// the unlit program drawn after the opaque scene, without depth writes.
//! variant of Unlit
//! queue transparent
//! blend alpha
//! zwrite off
