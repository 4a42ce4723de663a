/*
 * Hands member pointers to a Describe under the names that content files, error messages and the
 * dump use for them. A name changed here changes what those files must say.
 */
#include "Probes.h"

#include "engine/reflect/TypeOf.h"

namespace probes {

// Ping, Add and UsePeer go in through `call`, apart from the fields, so they are named here
// without being keys that hold a value.
void Recorder::describe(engine::Describe<Recorder>& d) {
  d.field("label", &Recorder::label)
      .field("frames", &Recorder::frames)
      .field("calls", &Recorder::calls)
      .field("other", &Recorder::other)
      .field("peer", &Recorder::peer)
      .call("Ping", &Recorder::Ping)
      .call("Add", &Recorder::Add)
      .call("UsePeer", &Recorder::UsePeer);
}

void Inert::describe(engine::Describe<Inert>& d) { d.field("weight", &Inert::weight); }

void Leg::describe(engine::Describe<Leg>& d) {
  d.field("length", &Leg::length).field("foot", &Leg::foot);
}

void Everything::describe(engine::Describe<Everything>& d) {
  // `clamped` is a property, so a value from a file passes through setClamped: 99 is stored as 10.
  d.field("flag", &Everything::flag)
      .field("count", &Everything::count)
      .field("speed", &Everything::speed)
      .field("title", &Everything::title)
      .field("offset", &Everything::offset)
      .field("tint", &Everything::tint)
      .field("mood", &Everything::mood)
      .field("numbers", &Everything::numbers)
      .field("legs", &Everything::legs)
      .field("curve", &Everything::curve)
      .field("target", &Everything::target)
      .field("recorder", &Everything::recorder)
      .field("points", &Everything::points)
      .property("clamped", &Everything::getClamped, &Everything::setClamped);
}

}  // namespace probes
