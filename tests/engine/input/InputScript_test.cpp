// Input scripts: parsing, per-frame hand-out, commands, and an error for every malformed line.
#include "engine/input/InputScript.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;

namespace {

// The tests parse script text and ask for the events due at a chosen frame and time, first from
// the InputScript alone and later through a ScriptedInput that feeds an Input. Asking consumes: an
// event is handed out once, and a poll also returns earlier events not yet collected, so the order
// of the dueAt calls within a test matters. Malformed text ends in a single InputScriptError that
// gathers the problems line by line, and the error tests compare that list with the text they
// built.
std::vector<const InputEvent*> dueAt(InputScript& s, int64_t frame, double t) {
  std::vector<const InputEvent*> out;
  s.due(frame, t, out);
  return out;
}

TEST(InputScript, ParsesEveryEventKind) {
  InputScript s = InputScript::parse(R"(# a comment line

@0     key space down          # keys
@10    button Fire1 down
@10    axis Horizontal 1
@11    axis Mouse X -2.5
@11    axis "Mouse ScrollWheel" 0.5
@t=2.5 pointer 640 360
@40    pointer-button 1 up
@50    touch 1 begin 100 200
@51    touch 1 cancel 100 200
@60    accel 0 0 -1
@70    click "Canvas/Start Button"
@80    call Canvas/Pause SceneManager.Pause true
@81    call Canvas/Pause SceneManager.Resume
@900   quit
)",
                                     "ok.input");
  // The comment line, the blank line and the trailing comment add no events.
  EXPECT_EQ(s.size(), 14u);
  auto at11 = dueAt(s, 11, 0.2);
  ASSERT_EQ(at11.size(), 5u);  // frames 0 and 10 were never polled: they come first
  EXPECT_EQ(at11[0]->kind, InputEventKind::Key);
  // An axis name of two words is read with or without quotes. Mouse axes also take values beyond
  // 1, such as this -2.5, while Horizontal is held to -1 to 1.
  EXPECT_EQ(at11[3]->axis, InputAxis::MouseX);
  EXPECT_FLOAT_EQ(at11[3]->value, -2.5f);
  EXPECT_EQ(at11[4]->axis, InputAxis::MouseScrollWheel);
  auto t = dueAt(s, 12, 2.5);  // a time mark is due by the clock, whatever the frame
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]->vec, vec3(640, 360, 0));
  auto rest = dueAt(s, 1000, 100);
  // Of the 14 events five went out at frame 11 and one by the clock, which leaves eight, still in
  // frame order.
  ASSERT_EQ(rest.size(), 8u);
  EXPECT_EQ(rest[0]->index, 1);  // pointer button 1
  EXPECT_EQ(rest[2]->phase, TouchPhase::Canceled);
  EXPECT_EQ(rest[4]->path, "Canvas/Start Button");
  EXPECT_EQ(rest[5]->method, "SceneManager.Pause");
  EXPECT_EQ(rest[5]->argument, "true");
  // A call without an argument gives an empty string, not an error.
  EXPECT_EQ(rest[6]->argument, "");
  EXPECT_EQ(rest[7]->kind, InputEventKind::Quit);
  EXPECT_TRUE(s.finished());
}

TEST(InputScript, FramesSortButKeepFileOrderWithinAFrame) {
  InputScript s = InputScript::parse(
      "@5 key a down\n@2 key b down\n@5 key c down\n@t=0.05 key d down\n@5 key e down\n");
  // The script's first event is due at frame 2, though the text opens with one for frame 5.
  EXPECT_TRUE(dueAt(s, 0, 0).empty());
  auto f2 = dueAt(s, 2, 0.033);
  ASSERT_EQ(f2.size(), 1u);
  EXPECT_EQ(f2[0]->key, Key::B);
  EXPECT_TRUE(dueAt(s, 2, 0.033).empty());  // handed out once
  // frame 3 starts at 0.05 s: "@t=0.05" is due there, before frame 5's events
  auto f3 = dueAt(s, 3, 0.05 - 1e-9);
  // The clock passed in was a hair below 0.05 and the mark still counted as due, so rounding in a
  // summed clock does not push an event one frame later.
  ASSERT_EQ(f3.size(), 1u);
  EXPECT_EQ(f3[0]->key, Key::D);
  auto f5 = dueAt(s, 5, 0.083);
  ASSERT_EQ(f5.size(), 3u);
  EXPECT_EQ(f5[0]->key, Key::A);
  EXPECT_EQ(f5[1]->key, Key::C);
  EXPECT_EQ(f5[2]->key, Key::E);
}

TEST(InputScript, TimeMarksAndFrameMarksInOneFrameApplyInFileOrder) {
  InputScript s = InputScript::parse("@t=1 key a down\n@60 key b down\n@t=1 key c down\n");
  // One poll makes all three due at once. The result is A, B, C as written, not the two time marks
  // first and the frame mark after them.
  auto f = dueAt(s, 60, 1.0);
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0]->key, Key::A);
  EXPECT_EQ(f[1]->key, Key::B);
  EXPECT_EQ(f[2]->key, Key::C);
}

TEST(InputScript, EveryMalformedLineIsReportedWithFileLineAndExpectation) {
  // The expected text is only a piece of the message, looked up with find; the file and line
  // prefix is checked apart from it.
  struct Case {
    const char* line;
    const char* expected;
  };
  // Each row breaks one thing, so it must yield exactly one problem. The messages name what was
  // wanted and quote what stood there, or say that the line ended.
  const Case cases[] = {
      {"key space down", "expected a time mark \"@FRAME\" or \"@t=SECONDS\" first, got \"key\""},
      {"@x key space down",
       "expected a frame number (a whole number from 0) after \"@\", got \"x\""},
      {"@-3 key space down", "after \"@\", got \"-3\""},
      {"@1.5 key space down", "after \"@\", got \"1.5\""},
      {"@t=abc quit", "expected seconds (a number from 0) after \"@t=\", got \"abc\""},
      {"@t=-1 quit", "after \"@t=\", got \"-1\""},
      {"@3", "expected an event after \"@3\""},
      {"@3 jump", "unknown event \"jump\": expected key, button, axis"},
      {"@3 key", "expected a key name after key"},
      {"@3 key spcae down", "unknown key \"spcae\": expected a-z, 0-9, space"},
      {"@3 key space press", "expected down or up after the key, got \"press\""},
      {"@3 key space", "expected down or up after the key, got the end of the line"},
      {"@3 button Fire3 down", "expected a virtual button (Fire1 or Fire2), got \"Fire3\""},
      {"@3 button Fire1 held", "expected down or up after the button, got \"held\""},
      {"@3 axis Sideways 1",
       "expected an axis (Horizontal, Vertical, Mouse X, Mouse Y, Mouse "
       "ScrollWheel), got \"Sideways\""},
      {"@3 axis Horizontal fast", "expected the axis value (a number), got \"fast\""},
      {"@3 axis Horizontal 2", "expected an axis value from -1 to 1, got \"2\""},
      {"@3 axis Horizontal nan", "expected the axis value (a number), got \"nan\""},
      {"@3 pointer 640", "expected the pointer's y in pixels (a number), got the end of the line"},
      {"@3 pointer 6x0 10", "expected the pointer's x in pixels (a number), got \"6x0\""},
      {"@3 pointer-button 3 down", "expected a pointer button 0, 1 or 2, got \"3\""},
      {"@3 pointer-button 0 click", "expected down or up after the pointer button, got \"click\""},
      {"@3 touch one begin 1 2", "expected a touch id (a whole number from 0), got \"one\""},
      {"@3 touch 1 press 1 2",
       "expected begin, move, end or cancel after the touch id, got \"press\""},
      {"@3 touch 1 begin 1",
       "expected the touch's y in pixels (a number), got the end of the line"},
      {"@3 accel 0 0", "expected the acceleration's z (a number), got the end of the line"},
      {"@3 click", "expected the path of a UI object after click"},
      {"@3 call Canvas/Pause", "expected Component.Method after the path, got the end of the line"},
      {"@3 call Canvas/Pause Pause true",
       "expected Component.Method after the path, got \"Pause\""},
      {"@3 call Canvas/Pause .Pause", "expected Component.Method after the path, got \".Pause\""},
      {"@3 quit now", "unexpected \"now\" after the event (a comment starts with #)"},
      {"@3 key a down up", "unexpected \"up\" after the event"},
      {"@3 click \"Canvas/Start", "expected a closing '\"'"},
  };
  std::string text = "@0 key a down\n";  // a good line first, so line numbers are shifted
  for (const Case& c : cases) text += std::string(c.line) + "\n";
  try {
    InputScript::parse(text, "bad.input");
    // Without this a parse that accepted the text would skip the catch block and pass unnoticed.
    FAIL() << "a malformed script parsed";
  } catch (const InputScriptError& e) {
    // Equal counts show that parsing goes on after a bad line and that no line is reported twice.
    ASSERT_EQ(e.problems().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
      std::string prefix = "bad.input:" + std::to_string(i + 2) + ": ";
      const std::string& p = e.problems()[i];
      // Searching backwards from position 0 can match only at the start, so this asks whether the
      // problem begins with the prefix.
      EXPECT_EQ(p.rfind(prefix, 0), 0u) << p;
      EXPECT_NE(p.find(cases[i].expected), std::string::npos) << cases[i].line << "\n  gave: " << p;
    }
    EXPECT_NE(std::string(e.what()).find("bad.input:3:"), std::string::npos);
  }
}

// a NUL, an escape or bytes that are not UTF-8 in a line are quoted as escapes, and the lines
// after them are still read and reported; a byte-order mark before the first line is no byte of it
TEST(InputScript, RawBytesAreQuotedAsEscapesAndEveryLaterLineStillCounts) {
  // The second piece needs its length, 19 bytes with the NUL and the newline, because a string
  // built from the bare literal would end at the NUL.
  const std::string text = std::string("\xEF\xBB\xBF@0 key a down\n") +
                           std::string("@1 key sp\0ace down\n", 19) +
                           "@2 key \x1b[2J down\n@3 jump\xff\n@4 key b down\n@5 nope\n";
  try {
    InputScript::parse(text, "raw.input");
    FAIL() << "a malformed script parsed";
  } catch (const InputScriptError& e) {
    ASSERT_EQ(e.problems().size(), 4u) << e.what();
    EXPECT_NE(e.problems()[0].find("raw.input:2: unknown key \"sp\\x00ace\""), std::string::npos)
        << e.problems()[0];
    EXPECT_NE(e.problems()[1].find("raw.input:3: unknown key \"\\x1b[2J\""), std::string::npos)
        << e.problems()[1];
    EXPECT_NE(e.problems()[2].find("raw.input:4: unknown event \"jump\\xff\""), std::string::npos)
        << e.problems()[2];
    EXPECT_NE(e.problems()[3].find("raw.input:6: unknown event \"nope\""), std::string::npos);
    const std::string all = e.what();
    // strlen stops at the first NUL, so equal lengths mean that none is left in the report.
    EXPECT_EQ(std::strlen(all.c_str()), all.size());  // no NUL cuts the report short
    EXPECT_TRUE(isPrintable(all)) << all;
  }
  InputScript s = InputScript::parse("\xEF\xBB\xBF@0 key a down\n", "bom.input");
  EXPECT_EQ(s.size(), 1u);
}

TEST(InputScript, AnUnreadableFileIsAnError) {
  try {
    // A file that cannot be read raises the same error type as a malformed one, with the path at
    // the head of the message, so a caller needs only one handler.
    InputScript::load("/nonexistent/dir/run.input");
    FAIL();
  } catch (const InputScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/run.input: cannot read"),
              std::string::npos);
  }
}

TEST(InputScript, LoadsFromAFile) {
  std::string path =
      ::testing::TempDir() + "platform_script_" + std::to_string(::getpid()) + ".input";
  {
    // The stream lives in its own block: leaving it closes the file and writes out the buffer
    // before load reads it.
    std::ofstream f(path);
    f << "@0 key a down\n@1 key a up\n";
  }
  InputScript s = InputScript::load(path);
  EXPECT_EQ(s.fileName(), path);
  EXPECT_EQ(s.size(), 2u);
  std::remove(path.c_str());
}

// The world's Input phase polls the scripted backend before each frame runs.
TEST(ScriptedInput, DrivesTheInputStateFrameByFrame) {
  World world;
  Input& in = world.system<Input>();
  in.setBackend(std::make_unique<ScriptedInput>(InputScript::parse(
      "@2 key escape down\n@2 click Canvas/Start\n@3 key escape up\n@t=0.1 touch 0 begin 1 2\n"
      "@4 call A B.C 1\n@6 quit\n")));
  std::vector<std::string> commands;
  // Path and method are joined, so the call on A with B.C is noted as "AB.C", and quit, which has
  // neither, as an empty string.
  in.setCommandHandler([&](const InputEvent& e) { commands.push_back(e.path + e.method); });
  std::vector<bool> downs;
  const float dt = 1 / 60.f;
  // The quit at frame 6 ends the loop after seven steps, although eight are allowed, and so downs
  // holds seven entries.
  for (int f = 0; f < 8 && !in.quitRequested(); ++f) {
    world.step(dt);
    downs.push_back(in.getKeyDown(Key::Escape));
    if (f == 2) {
      // Commands last for one frame: the click is listed at frame 2 and gone at frame 3, while the
      // handler has kept its own note of it.
      ASSERT_EQ(in.commands().size(), 1u);
      EXPECT_EQ(in.commands()[0].kind, InputEventKind::Click);
    }
    if (f == 3) {
      EXPECT_TRUE(in.commands().empty());
    }
    if (f == 6) {
      // Frame 5 starts at about 0.083 s, before the mark, so the touch must still be absent there.
      EXPECT_EQ(in.touchCount(), 1);  // began at frame 6 = 0.1 s
      EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    }
    if (f == 5) {
      EXPECT_EQ(in.touchCount(), 0);
    }
  }
  // Only frame 2 reads true. getKeyDown tells of the press itself, not of the key being held until
  // its release at frame 3.
  EXPECT_EQ(downs, (std::vector<bool>{false, false, true, false, false, false, false}));
  EXPECT_FALSE(in.getKey(Key::Escape));
  EXPECT_EQ(commands, (std::vector<std::string>{"Canvas/Start", "AB.C", ""}));
  EXPECT_TRUE(in.quitRequested());
}

}  // namespace

TEST(InputScript, AFileOfBadLinesReportsTheFirstHundredAndACount) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "nonsense\n";
  try {
    InputScript::parse(text, "bad.txt");
    ADD_FAILURE() << "parsed";
  } catch (const InputScriptError& e) {
    // The list holds the first 100 problems and one closing entry for the remaining 5000 - 100 =
    // 4900, so a file of the wrong kind cannot produce an endless report.
    ASSERT_EQ(e.problems().size(), 101u);
    EXPECT_EQ(e.problems()[99].rfind("bad.txt:100: expected a time mark", 0), 0u);
    EXPECT_EQ(e.problems()[100], "bad.txt: 4900 more malformed lines not shown");
  }
}

TEST(ScriptedInput, ManyTouchesAtOneFrameEachFindTheirOwn) {
  std::string text;
  // The ids are multiples of 7, so an id differs from its touch's position for all but the first,
  // and a lookup that mixed up the two would end the wrong touch.
  for (int i = 0; i < 3000; ++i) text += "@1 touch " + std::to_string(i * 7) + " begin 1 2\n";
  for (int i = 0; i < 3000; i += 2) text += "@2 touch " + std::to_string(i * 7) + " end 5 6\n";
  World w;
  Input& in = w.system<Input>();
  ScriptedInput backend(InputScript::parse(text));
  for (int64_t f = 0; f <= 3; ++f) {
    // No world step runs here, so the test opens each frame itself before polling. Frame 3 has no
    // events; opening it is what lets the ended touches leave.
    in.beginFrame();
    backend.poll(in, f, static_cast<double>(f) / 60);
    if (f == 2) {
      // Touches that ended in this frame still count and show Ended until the next one begins. The
      // odd ones, begun at frame 1 and not mentioned since, have become Stationary.
      ASSERT_EQ(in.touchCount(), 3000);
      for (int i = 0; i < 3000; ++i)
        EXPECT_EQ(in.getTouch(i).phase, i % 2 ? TouchPhase::Stationary : TouchPhase::Ended) << i;
    }
  }
  EXPECT_EQ(in.touchCount(), 1500);  // the ended ones have left
  // The touch with id 0 was among the ended, so the first one left is i = 1 with id 7.
  EXPECT_EQ(in.getTouch(0).id, 7);
}
