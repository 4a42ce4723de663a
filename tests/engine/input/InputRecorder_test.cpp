// Recording input: every kind of event a backend applies comes back from the written script
// as the same event at the same frame; what game code applies itself is not recorded; the
// frame's step is kept where it changed; a run's script can be cut at any frame.
#include "engine/input/InputRecorder.h"

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptWords.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

InputEvent make(InputEventKind kind) {
  InputEvent e;
  e.kind = kind;
  return e;
}

// One of every kind, with values that do not print short (so a rounded number shows).
std::vector<InputEvent> everyKind() {
  std::vector<InputEvent> v;
  v.push_back(InputEvent::keyEvent(Key::F5, true));
  InputEvent b = make(InputEventKind::Button);
  b.button = VirtualButton::Fire2;
  b.down = true;
  v.push_back(b);
  InputEvent a = make(InputEventKind::Axis);
  a.axis = InputAxis::MouseScrollWheel;
  a.value = 0.1f / 3.f;
  v.push_back(a);
  v.push_back(InputEvent::pointer(640.25f, 1.f / 3.f));
  v.push_back(InputEvent::pointerButton(2, true));
  InputEvent w = make(InputEventKind::Wheel);
  w.value = -1.7f;
  v.push_back(w);
  v.push_back(InputEvent::touch(1234, TouchPhase::Canceled, 10.5f, 20.f));
  InputEvent acc = make(InputEventKind::Acceleration);
  acc.vec = vec3(0.1f, -0.2f, -0.97f);
  v.push_back(acc);
  InputEvent sz = make(InputEventKind::ScreenSize);
  sz.vec = vec3(720, 1280, 0);
  v.push_back(sz);
  v.push_back(InputEvent::focus(false));
  InputEvent g = make(InputEventKind::Gesture);
  g.index = 2;
  g.value = 0.0123f;
  g.vec = vec3(300, 400, -12.5f);
  v.push_back(g);
  v.push_back(InputEvent::padConnected(3, true));
  v.push_back(InputEvent::pad(3, PadControl::StickY, -0.4567f));
  InputEvent click = make(InputEventKind::Click);
  click.path = "Canvas/Start Button";
  v.push_back(click);
  InputEvent call = make(InputEventKind::Call);
  call.path = "Canvas/Pause";
  call.method = "SceneManager.Pause";
  call.argument = "[1, 2]";
  v.push_back(call);
  v.push_back(make(InputEventKind::Quit));
  return v;
}

void expectSame(const InputEvent& a, const InputEvent& b, size_t i) {
  SCOPED_TRACE("event " + std::to_string(i));
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.key, b.key);
  EXPECT_EQ(a.down, b.down);
  EXPECT_EQ(a.axis, b.axis);
  EXPECT_EQ(a.button, b.button);
  EXPECT_EQ(a.index, b.index);
  EXPECT_EQ(a.phase, b.phase);
  EXPECT_EQ(a.control, b.control);
  // exactly the same bits: a replay that steers a hair differently drifts apart
  EXPECT_EQ(a.value, b.value);
  EXPECT_EQ(a.vec, b.vec);
  EXPECT_EQ(a.path, b.path);
  EXPECT_EQ(a.method, b.method);
  EXPECT_EQ(a.argument, b.argument);
}

TEST(InputRecorder, EveryKindOfEventReadsBackAsTheSameEventAtItsFrame) {
  ReplayHeader h;
  h.scene = "Stage One";
  h.seed = 99;
  InputRecorder rec(h);
  std::vector<InputEvent> events = everyKind();
  for (size_t i = 0; i < events.size(); ++i) rec.record(static_cast<int64_t>(i * 3), events[i]);

  InputScript s = InputScript::parse(rec.text(), "recording");
  ASSERT_EQ(s.size(), events.size()) << rec.text();
  for (size_t i = 0; i < events.size(); ++i) {
    std::vector<const InputEvent*> due;
    s.due(static_cast<int64_t>(i * 3), 0, due);
    ASSERT_EQ(due.size(), 1u) << "frame " << i * 3;
    expectSame(*due[0], events[i], i);
  }
  auto back = readReplayHeader(rec.text());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->scene, "Stage One");
  EXPECT_EQ(back->seed, 99u);
  EXPECT_FALSE(readReplayHeader("@0 key a down\n")) << "a hand-written script has no header";
}

// A kind the table leaves out would be dropped by the recorder and refused by the reader.
TEST(InputScriptWords, EveryEventKindHasAWordThatReadsBackAsIt) {
  for (int k = 0; k <= static_cast<int>(InputEventKind::Step); ++k) {
    const auto kind = static_cast<InputEventKind>(k);
    SCOPED_TRACE(k);
    const std::string_view word = script::eventWord(kind);
    ASSERT_FALSE(word.empty());
    // a pad's controls share the connection's word; the words after the pad id tell them apart
    const auto read = kind == InputEventKind::PadInput ? InputEventKind::Gamepad : kind;
    EXPECT_EQ(script::eventKind(word), read);
  }
  EXPECT_EQ(script::eventKind("keys"), std::nullopt);
}

TEST(InputRecorder, StepsAreKeptWhereTheyChange) {
  ReplayHeader h;
  h.step = 1.f / 60.f;
  InputRecorder rec(h);
  const float steps[] = {1.f / 60.f, 1.f / 60.f, 0.0171234f, 0.0171234f, 1.f / 30.f};
  for (int f = 0; f < 5; ++f) rec.step(f, steps[f]);
  InputScript s = InputScript::parse(rec.text());
  EXPECT_EQ(s.size(), 0u) << "a step is no input event";
  for (int f = 0; f < 5; ++f) EXPECT_EQ(s.stepAt(f, 1.f / 60.f), steps[f]) << "frame " << f;
  EXPECT_EQ(std::count(rec.text().begin(), rec.text().end(), '@'), 2) << rec.text();
}

TEST(InputRecorder, OnlyWhatTheBackendAppliesIsRecorded) {
  struct Backend : InputBackend {
    void poll(Input& in, int64_t frame, double) override {
      if (frame == 0) in.apply(InputEvent::keyEvent(Key::A, true));
      // losing the focus releases the held key from inside the input: that follows from the
      // focus event and must not be replayed twice
      if (frame == 1) in.apply(InputEvent::focus(false));
    }
  };
  World w;
  Input& in = w.system<Input>();
  in.setBackend(std::make_unique<Backend>());
  in.setRecorder(std::make_unique<InputRecorder>(ReplayHeader{}));
  w.step(1.f / 60.f);
  in.apply(InputEvent::keyEvent(Key::B, true));  // game code, between frames
  w.step(1.f / 60.f);
  w.step(1.f / 60.f);
  const std::string& text = in.recorder()->text();
  EXPECT_NE(text.find("@0 key a down\n@1 focus lost\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("key b"), std::string::npos) << text;
  EXPECT_EQ(text.find("key a up"), std::string::npos) << text;
}

TEST(InputRecorder, TheRunSoFarEndsJustBeforeTheFrameItWasAskedAt) {
  InputRecorder rec(ReplayHeader{});
  for (int f = 0; f < 4; ++f) rec.record(f, InputEvent::keyEvent(Key::A, f % 2 == 0));
  std::string cut = rec.before(2);
  EXPECT_NE(cut.find("@1 key a up\n@1 quit\n"), std::string::npos) << cut;
  EXPECT_EQ(cut.find("@2 "), std::string::npos) << cut;
  EXPECT_NO_THROW(InputScript::parse(cut));
}

TEST(InputScript, TheRecordedEventsRejectBadValues) {
  const char* bad[] = {"@0 wheel lots",     "@0 focus maybe",   "@0 screen 0 720",
                       "@0 pad -1 connect", "@0 pad 0 north 1", "@0 gesture 2 0.1 5",
                       "@t=1 step 0.016",   "@0 step 0",        "@0 screen 720 1280 9"};
  for (const char* line : bad) {
    EXPECT_THROW(InputScript::parse(line), InputScriptError) << line;
  }
}

}  // namespace
