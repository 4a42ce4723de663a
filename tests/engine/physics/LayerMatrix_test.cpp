// The layer matrix file: names, ignored pairs, gravity, and errors that point at the place.
#include "engine/physics/LayerMatrix.h"

#include <gtest/gtest.h>

#include <fstream>

using engine::physics::LayerMatrix;

// The ignore list mixes numbers and names, and the checks also ask in the other order: [8, 9] has
// to part 9 from 8 as well, and [3, 4] has to part 4 from 3. Ignoring PlayerShot against itself
// must not part Player from Player.
TEST(LayerMatrix, ReadsNamesPairsAndGravity) {
  LayerMatrix m = LayerMatrix::parse(R"({"layers": {"8": "Player", "9": "PlayerShot"},
      "ignore": [[8, 9], ["PlayerShot", "PlayerShot"], [3, 4]], "gravity": [0, -5, 0]})",
                                     "physics.json");
  EXPECT_FALSE(m.meets(8, 9));
  EXPECT_FALSE(m.meets(9, 8));
  EXPECT_FALSE(m.meets(9, 9));
  EXPECT_FALSE(m.meets(4, 3));
  EXPECT_TRUE(m.meets(8, 8));
  EXPECT_TRUE(m.meets(0, 31));
  // find takes a name or a layer number written as text, so "12" resolves although the file gives
  // layer 12 no name. An unknown word yields nullopt, not a fallback layer.
  EXPECT_EQ(m.find("PlayerShot"), 9);
  EXPECT_EQ(m.find("12"), 12);
  EXPECT_EQ(m.find("Nothing"), std::nullopt);
  EXPECT_EQ(m.gravity.y, -5);
}

TEST(LayerMatrix, BadContentNamesThePlace) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Two rows look alike but fail at different stages. 1e999 is too big even for a double, so
  // reading stops with a line number. -3.5e38 fits a double but not a float, so it is refused
  // later, with the path of the value.
  Case cases[] = {
      {"[1]", "physics.json: /: expected an object"},
      {R"({"layer": {}})", "physics.json: /layer: unknown key"},
      {R"({"layers": {"32": "Far"}})", "physics.json: /layers/32: expected a layer number 0..31"},
      {R"({"layers": {"3": 5}})", "physics.json: /layers/3: expected a layer name, got 5"},
      {R"({"layers": {"3": "A", "4": "A"}})", "is already layer"},
      {R"({"ignore": [[1, 2, 3]]})", "physics.json: /ignore/0: expected a pair"},
      {R"({"ignore": [[1, "Ghost"]]})",
       "physics.json: /ignore/0/1: expected a layer number 0..31 or a name"},
      {R"({"ignore": [[-1, 2]]})", "physics.json: /ignore/0/0:"},
      {R"({"gravity": [0, 1]})", "physics.json: /gravity: expected [x, y, z]"},
      {R"({"gravity": [0, -3.5e38, 0]})",
       "physics.json: /gravity/1: expected a number from -3.4e38 to 3.4e38, got -3.5e+38"},
      {R"({"gravity": [1e999, 0, 0]})", "physics.json:1: not valid content"},
      {R"({"layers": {"08": "Player"}})", "physics.json: /layers/08: expected a layer number"},
      {R"({"ignore": [["08", 9]]})", "physics.json: /ignore/0/0: expected a layer number"},
      {R"({"layers": {"8": "A"}, "layers": {"9": "B"}})",
       "physics.json: /layers: duplicate key \"layers\""},
      {R"({"layers": {"8": "A", "8": "B"}})", "physics.json: /layers/8: duplicate key"},
      {"{", "physics.json:1: not valid JSON"},
  };
  for (const Case& c : cases) {
    try {
      LayerMatrix::parse(c.json, "physics.json");
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.json << " gave: " << e.what();
    }
  }
}

TEST(LayerMatrix, TheShippedFileIsValidAndAMissingOneMeetsAll) {
  LayerMatrix shipped = LayerMatrix::load(SHMUP_SOURCE_DIR "/content/physics.json");
  EXPECT_TRUE(shipped.find("Bounds").has_value());
  // An absent file is not an error for load: it gives a matrix in which layer 3 still meets
  // itself.
  LayerMatrix none = LayerMatrix::load(SHMUP_SOURCE_DIR "/content/no-such-file.json");
  EXPECT_TRUE(none.meets(3, 3));
}
