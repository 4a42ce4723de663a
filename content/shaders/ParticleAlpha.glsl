// Particles and other vertex-coloured quads, alpha-blended (smoke, debris): the additive
// particles' program and properties with another blend.
//! variant of ParticleAdditive
//! blend alpha
