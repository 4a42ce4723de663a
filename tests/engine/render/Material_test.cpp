// Materials: per-object instances independent of one another and of the shared material,
// shader-declared properties, material files with clear errors, and global parameters.
#include "Probes.h"

#include "engine/reflect/Codec.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

using namespace engine;

namespace {

struct MaterialTest : ::testing::Test {
  MaterialTest() { rprobes::registerAll(); }
  World world;
  // The renderer starts out on the shared material; asking it for material() gives it an instance
  // of its own.
  MeshRenderer& renderer(const char* name, Material* shared) {
    auto& r = world.create(name).addComponent<MeshRenderer>();
    r.setSharedMaterial(shared);
    return r;
  }
};

TEST_F(MaterialTest, AnInstanceChangesOnlyItsOwnObject) {
  Material* shared = Material::findAsset("Default");
  ASSERT_NE(shared, nullptr);
  shared->setColor(Color(0.2f, 0.4f, 0.6f, 1));
  MeshRenderer& a = renderer("A", shared);
  MeshRenderer& b = renderer("B", shared);
  a.material().setColor(Color(1, 0, 0, 1));
  EXPECT_EQ(a.material().color(), Color(1, 0, 0, 1));
  // Read through drawMaterial, not material(), because the latter would hand b its own instance
  // and no longer show what b shares.
  EXPECT_EQ(b.drawMaterial().color(), Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(shared->color(), Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(&a.drawMaterial(), &a.material());  // the instance is what draws
  b.material().setColor(Color(0, 1, 0, 1));
  EXPECT_EQ(a.material().color(), Color(1, 0, 0, 1));
  // a clone gets a copy of the instance, not the same one
  SceneObject& copy = world.clone(a.object());
  auto* c = copy.getComponent<MeshRenderer>();
  ASSERT_NE(c, nullptr);
  // Compares addresses, since equal colours would not tell a copy from a shared instance. The
  // colour change that follows checks the same from the other side.
  EXPECT_NE(&c->material(), &a.material());
  c->material().setColor(Color(0, 0, 1, 1));
  EXPECT_EQ(a.material().color(), Color(1, 0, 0, 1));
  // Default is found by name and other tests use it too, so the test colour is not left on it.
  shared->setColor(Color(1, 1, 1, 1));
}

TEST_F(MaterialTest, ShaderDeclaredPropertiesExistWithTheirDefaults) {
  Material* m = Material::findAsset("Default");
  ASSERT_NE(m, nullptr);
  // Built from the shader and not copied from the asset, so the values read below are the shader's
  // declared defaults and not something set on Default.
  Material fresh(m->shader());
  EXPECT_TRUE(fresh.hasProperty("_Color"));
  EXPECT_TRUE(fresh.hasProperty("_EmissionColor"));
  EXPECT_TRUE(fresh.hasProperty("_MainTex"));
  EXPECT_FALSE(fresh.hasProperty("_ColorEdge"));
  EXPECT_EQ(fresh.getColor("_EmissionColor"), Color(0, 0, 0, 1));
  EXPECT_EQ(fresh.getTextureScale("_MainTex"), vec2(1));
  fresh.setTextureOffset("_MainTex", {0.25f, 0});
  EXPECT_EQ(fresh.getTextureOffset("_MainTex"), vec2(0.25f, 0));
  EXPECT_NE(fresh.mainTexture(), nullptr);  // the declared default texture survives tiling changes
  // Setting a name the shader does not declare creates the property, so a misspelt name in code
  // raises no error here.
  fresh.setFloat("_Custom", 2);
  EXPECT_TRUE(fresh.hasProperty("_Custom"));
  std::vector<vec4> ring(200, vec4(1));
  fresh.setVectorArray("_Points", ring);
  ASSERT_NE(fresh.getVectorArray("_Points"), nullptr);
  EXPECT_EQ(fresh.getVectorArray("_Points")->size(), 200u);
  Material* particle = Material::findAsset("Default-Particle");
  ASSERT_NE(particle, nullptr);
  EXPECT_TRUE(particle->hasProperty("_TintColor"));
}

// Globals are reached through free functions and not through a world or material, so what is set
// here is not tied to the fixture's lifetime. An unset float reads as 0.
TEST_F(MaterialTest, GlobalsAreSetAndReadByName) {
  shaderGlobals::setMatrix("wv_Proj", mat4(2));
  shaderGlobals::setVector("wv_Sun", vec4(1, 2, 3, 4));
  shaderGlobals::setFloat("wv_Time", 0.5f);
  EXPECT_EQ(shaderGlobals::getMatrix("wv_Proj"), mat4(2));
  EXPECT_EQ(shaderGlobals::getVector("wv_Sun"), vec4(1, 2, 3, 4));
  EXPECT_EQ(shaderGlobals::getFloat("wv_Time"), 0.5f);
  EXPECT_EQ(shaderGlobals::getFloat("wv_Unset"), 0.f);
}

struct MaterialFileTest : MaterialTest {
  // one folder a process: ctest runs this fixture's tests side by side
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("render_material_test_" + std::to_string(::getpid()));
  MaterialFileTest() { std::filesystem::create_directories(dir); }
  ~MaterialFileTest() override { std::filesystem::remove_all(dir); }
  std::string write(const std::string& name, const std::string& text) {
    std::string path = (dir / (name + ".json")).string();
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before the caller loads it.
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(MaterialFileTest, AFileSetsColoursFloatsTexturesAndQueue) {
  std::string path = write("Hull", R"({ "shader": "Standard", "renderQueue": 2100,
    "properties": { "_Color": [1, 0, 0], "_Glossiness": 0.8,
                    "_MainTex": { "texture": "Checker", "tiling": [2, 3], "offset": [0.5, 0] },
                    "_Points": [[1, 2, 3, 4], [5, 6, 7, 8]] } })");
  // The file's tiling becomes the texture scale, and a list of four-number lists becomes a vector
  // array. _Color has three numbers here although the colour has four parts.
  auto m = Material::load(path, "Hull");
  EXPECT_EQ(m->color(), Color(1, 0, 0, 1));  // an RGB colour is opaque
  EXPECT_FLOAT_EQ(m->getFloat("_Glossiness"), 0.8f);
  EXPECT_EQ(m->mainTexture(), Texture::findAsset("Checker"));
  EXPECT_EQ(m->getTextureScale("_MainTex"), vec2(2, 3));
  EXPECT_EQ(m->getTextureOffset("_MainTex"), vec2(0.5f, 0));
  EXPECT_EQ(m->renderQueue(), 2100);
  ASSERT_NE(m->getVectorArray("_Points"), nullptr);
  EXPECT_EQ((*m->getVectorArray("_Points"))[1], vec4(5, 6, 7, 8));
}

TEST_F(MaterialFileTest, BadFilesNameTheFileThePlaceAndWhatWasExpected) {
  struct Case {
    const char* text;
    const char* says;
  };
  // The number rows follow the float's range and not the double's: 3.5e38 and 1e39 are valid
  // doubles but too big for a float. 3000000000 is a whole number but beyond a 32-bit int, so the
  // queue is refused instead of wrapping round.
  const Case cases[] = {
      {R"({ "properties": {} })", "/shader"},
      {R"({ "shader": "NoSuchShader" })", "the name of a shader"},
      {R"({ "shader": "Standard", "properties": { "_MainTex": "NoSuchTexture" } })",
       "/properties/_MainTex"},
      {R"({ "shader": "Standard", "properties": { "_Color": [1, "x", 0] } })",
       "/properties/_Color/1"},
      {R"({ "shader": "Standard", "properties": { "_Color": true } })", "/properties/_Color"},
      {R"({ "shader": "Standard", "colour": [1, 1, 1] })", "/colour: unknown key"},
      {R"({ "shader": "Standard", "properties": { "_MainTex": { "texture": "White", "tiling": [1] } } })",
       "/properties/_MainTex/tiling"},
      {R"({ "shader": "Standard", )", "Bad"},
      {R"({ "shader": "Standard", "properties": { "_Glossiness": 3.5e38 } })",
       "/properties/_Glossiness: expected a number from -3.4e38 to 3.4e38, got 3.5e+38"},
      {R"({ "shader": "Standard", "properties": { "_Color": [1, 1e308, 0] } })",
       "/properties/_Color/1: expected a number from -3.4e38"},
      {R"({ "shader": "Standard", "properties": { "_MainTex": { "texture": "White", "offset": [0, -1e300] } } })",
       "/properties/_MainTex/offset/1: expected a number from"},
      {R"({ "shader": "Standard", "properties": { "_P": [[0, 0, 0, 1e39]] } })",
       "/properties/_P/0/3: expected a number from"},
      {R"({ "shader": "Standard", "renderQueue": 3000000000 })",
       "/renderQueue: expected an integer"},
      {R"({ "shader": "Standard", "properties": { "_Glossiness": 1, "_Glossiness": 2 } })",
       "/properties/_Glossiness: duplicate key"},
  };
  int i = 0;
  for (const Case& k : cases) {
    // Each case gets a file of its own, so the path looked for in the message belongs to this case
    // and cannot match an earlier one.
    std::string path = write("Bad" + std::to_string(i++), k.text);
    try {
      Material::load(path, "Bad");
      ADD_FAILURE() << "accepted: " << k.text;
    } catch (const ContentError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find(path), std::string::npos) << msg;
      EXPECT_NE(msg.find(k.says), std::string::npos) << msg;
    }
  }
}

// properties are found through an index once there are many, so a large file reads in linear
// time; every value stays where its name finds it, in the order first set
TEST_F(MaterialTest, ManyPropertiesKeepTheirValuesAndOrder) {
  Material m(Shader::find("Standard"));
  constexpr int kCount = 20000;
  std::vector<int> ids;
  // The ids are made once up front, so the loops below set values by id without building names
  // again.
  for (int i = 0; i < kCount; ++i) ids.push_back(propertyId("_Many" + std::to_string(i)));
  // The first round adds the properties, the second overwrites each with i + 1. If the lookup
  // missed an existing entry, the second round would append and the count below would exceed
  // kCount.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < kCount; ++i) m.setFloat(ids[static_cast<size_t>(i)], float(i + round));
  // The count matches the values set here exactly, so defaults of the Standard shader do not
  // appear in properties().
  ASSERT_EQ(m.properties().size(), static_cast<size_t>(kCount));
  // The samples are the first and last entries and those around index 16. Each has to sit at the
  // position where it was first set and hold the value of the second round.
  for (int i : {0, 15, 16, 17, kCount - 1}) {
    EXPECT_EQ(m.properties()[static_cast<size_t>(i)].id, ids[static_cast<size_t>(i)]);
    EXPECT_FLOAT_EQ(m.getFloat(ids[static_cast<size_t>(i)]), float(i + 1));
  }
  Material copy = m;  // an instance made from it finds the same values
  // Property 12345 was last set in round 1, hence 12346. This also shows that the copy can look
  // names up by itself.
  EXPECT_FLOAT_EQ(copy.getFloat("_Many12345"), 12346.f);
  // _Glossiness was not set on the material, so the copy has to fall back to the shader's default,
  // a float kept in the x of a vec4.
  EXPECT_FLOAT_EQ(copy.getFloat("_Glossiness"),
                  Shader::find("Standard")->findDefault(propertyId("_Glossiness"))->value.x);
}

TEST_F(MaterialTest, EveryShippedMaterialLoads) {
  int n = 0;
  for (auto& f : std::filesystem::directory_iterator(content::root() + "/materials")) {
    // Other files may lie in the folder; they are not materials and are passed over.
    if (f.path().extension() != ".json") continue;
    std::string name = f.path().stem().string();
    EXPECT_NO_THROW(Material::load(f.path().string(), name)) << name;
    ++n;
  }
  // Without this check an empty folder would let the test pass without loading anything.
  EXPECT_GT(n, 0);
}

TEST(ShaderParse, DirectivesSetStateAndBadOnesNameTheLine) {
  auto s =
      Shader::parse("T", "t.glsl",
                    "//! queue transparent\n//! blend additive\n//! zwrite off\n"
                    "//! property _TintColor color 0.5 0.5 0.5 0.5\n//! passes 2\nvoid main(){}\n");
  // The word "transparent" stands for the number 3000, on the same scale as a material file's
  // renderQueue.
  EXPECT_EQ(s->queue, 3000);
  EXPECT_EQ(s->blend, BlendMode::Additive);
  EXPECT_FALSE(s->zwrite);
  EXPECT_EQ(s->passes, 2);
  ASSERT_NE(s->findDefault(propertyId("_TintColor")), nullptr);
  for (const char* bad : {"//! blend sometimes\n", "//! passes 0\n", "//! property _X colour 1\n",
                          "//! wobble\n", "//! variant of NoSuchShader\n", "//! variant Unlit\n",
                          "//! variant of B\n", "//! blend alpha\n//! variant of Unlit\n"}) {
    try {
      Shader::parse("B", "b.glsl", std::string("// a\n") + bad);
      ADD_FAILURE() << bad;
    } catch (const ContentError& e) {
      EXPECT_TRUE(std::string(e.what()).find("b.glsl:2") != std::string::npos ||
                  std::string(e.what()).find("b.glsl:3") != std::string::npos)
          << e.what();
    }
  }
}

// a variant draws with its base's program and starts from its state and properties
TEST(ShaderParse, AVariantTakesItsBaseAndChangesWhatItSays) {
  Shader* unlit = Shader::find("Unlit");
  ASSERT_NE(unlit, nullptr);
  auto v = Shader::parse("V", "v.glsl",
                         "// see-through\n//! variant of Unlit\n//! queue transparent\n"
                         "//! blend alpha\n//! property _Color color 1 0 0 1\n");
  // The variant has no code of its own, so its source must equal the base's text.
  EXPECT_EQ(v->source, unlit->source);
  EXPECT_EQ(v->queue, 3000);
  EXPECT_EQ(v->blend, BlendMode::Alpha);
  EXPECT_EQ(v->zwrite, unlit->zwrite);
  // Redeclaring _Color replaces the inherited default and adds no second entry, so the number of
  // defaults stays that of Unlit.
  EXPECT_EQ(v->defaults.size(), unlit->defaults.size());
  ASSERT_NE(v->findDefault(propertyId("_Color")), nullptr);
  EXPECT_EQ(v->findDefault(propertyId("_Color"))->value, vec4(1, 0, 0, 1));
  EXPECT_NE(v->findDefault(propertyId("_MainTex")), nullptr);
}

// shared stages live in shaders/include; an include is expanded in place, and the lines after it
// keep their own numbers for the driver's messages
TEST(ShaderParse, AnIncludeInsertsItsFileAndBadOnesNameTheLine) {
  rprobes::registerAll();
  auto s = Shader::parse("I", "i.glsl",
                         "//! queue overlay\n#include \"ScreenVertex.glsl\"\nfloat after;\n");
  EXPECT_EQ(s->queue, 4000);
  EXPECT_EQ(s->source.find("#include"), std::string::npos);
  EXPECT_NE(s->source.find("a_position * _ScreenParams.zw"), std::string::npos);
  size_t resumed = s->source.find("#line 3 0\nfloat after;");
  ASSERT_NE(resumed, std::string::npos) << s->source;
  EXPECT_LT(s->source.find("#line 1 1\n"), resumed);
  EXPECT_EQ(Shader::find("UI")->source.find("#include"), std::string::npos);

  auto dir =
      std::filesystem::temp_directory_path() / ("shader_include_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "shaders" / "include");
  std::ofstream(dir / "shaders" / "include" / "Loop.glsl") << "// a\n#include \"Loop.glsl\"\n";
  std::ofstream(dir / "shaders" / "include" / "Says.glsl") << "//! queue opaque\n";
  // The content root is shared state, so it is kept here and put back at the end; later tests look
  // up shipped shaders through it.
  const std::string previous = content::root();
  content::setRoot(dir.string());
  struct Case {
    const char* text;
    const char* where;
    const char* what;
  };
  // Faults in the include line itself are reported against b.glsl. Faults inside an included file
  // are reported against that file, with its own line: Loop.glsl:2 for the file that includes
  // itself, Says.glsl:1 for the one holding a directive.
  for (const Case& c : {Case{"// a\n#include \"Missing.glsl\"\n", "b.glsl:2", "Missing.glsl"},
                        Case{"// a\n#include Missing.glsl\n", "b.glsl:2", "expected #include"},
                        Case{"// a\n#include \"../Line.glsl\"\n", "b.glsl:2", "not a path"},
                        Case{"#include \"Loop.glsl\"\n", "Loop.glsl:2", "includes itself"},
                        Case{"#include \"Says.glsl\"\n", "Says.glsl:1", "directives"}}) {
    try {
      Shader::parse("B", "b.glsl", c.text);
      ADD_FAILURE() << c.text;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
  content::setRoot(previous);
  std::filesystem::remove_all(dir);
}

// shader files that lead into one another end in an error naming the place, never a deep stack
TEST(ShaderParse, VariantCyclesAndIncludesPastTheLimitsAreRefusedWithTheirLine) {
  // The folder is laid out like the real content folder, shaders with include below it, because
  // names are resolved from the content root.
  auto dir =
      std::filesystem::temp_directory_path() / ("shader_bounds_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "shaders" / "include");
  auto write = [&](const std::string& file, const std::string& text) {
    std::ofstream(dir / "shaders" / file) << text;
  };
  write("CycleA.glsl", "//! variant of CycleB\n");
  write("CycleB.glsl", "// b\n//! variant of CycleA\n");
  for (int i = 0; i < 40; ++i)  // a chain of variants, and one of includes
    write("Chain" + std::to_string(i) + ".glsl",
          "//! variant of Chain" + std::to_string(i + 1) + "\n");
  // The end of the chain is a real shader, so Chain0 is refused for its depth and not for a
  // missing base. Deep40 does the same for includes.
  write("Chain40.glsl", "void main(){}\n");
  for (int i = 0; i < 40; ++i)
    write("include/Deep" + std::to_string(i) + ".glsl",
          "#include \"Deep" + std::to_string(i + 1) + ".glsl\"\n");
  write("include/Deep40.glsl", "float deep;\n");
  for (int i = 0; i < 12; ++i)  // each includes the next twice: 4096 copies of the last
    write("include/Twice" + std::to_string(i) + ".glsl",
          "#include \"Twice" + std::to_string(i + 1) + ".glsl\"\n#include \"Twice" +
              std::to_string(i + 1) + ".glsl\"\n");
  // This set is 12 files deep and so passes the depth limit of 16, but doubling at each level
  // makes thousands of includes. It needs the separate limit on the number of includes.
  write("include/Twice12.glsl", "float twice;\n");
  const std::string previous = content::root();
  content::setRoot(dir.string());
  struct Case {
    // Kept as a function because the variant rows go through Shader::find, which reads files by
    // name, while the include rows parse a text directly.
    std::function<void()> load;
    std::string where, what;
  };
  const Case cases[] = {
      {[] { Shader::find("CycleA"); }, "CycleB.glsl:2",
       R"(variants of one another: "CycleA" -> "CycleB" -> "CycleA")"},
      {[] { Shader::find("Chain0"); }, ".glsl:1", "nest deeper than 16 shaders"},
      {[] { Shader::parse("D", "d.glsl", "#include \"Deep0.glsl\"\n"); }, ".glsl:1",
       "includes nest deeper than 16 files"},
      {[] { Shader::parse("T", "t.glsl", "#include \"Twice0.glsl\"\n"); },
       ".glsl:", "more than 256 includes in one shader"},
  };
  for (const Case& c : cases) {
    try {
      c.load();
      ADD_FAILURE() << c.what;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
  // Chain30 leads to Chain40 in ten steps, under the limit of 16, and takes its source. It is also
  // loaded after Chain0 was refused, so that failure must not spoil the links they have in common.
  EXPECT_EQ(Shader::find("Chain30")->source, "void main(){}\n");  // ten deep is fine
  content::setRoot(previous);
  std::filesystem::remove_all(dir);
}

// a shader's defaults are numbers a float holds, each property declared once
TEST(ShaderParse, DefaultsAreFiniteNumbersOfTheirCount) {
  struct Case {
    const char* line;
    const char* what;
  };
  const Case cases[] = {
      {"//! property _X float 1e999",
       "expected a number from -3.4e38 to 3.4e38 for property _X, "
       "got \"1e999\""},
      {"//! property _X float 3.5e38", "got \"3.5e38\""},
      {"//! property _X float nan", "got \"nan\""},
      {"//! property _X int", "expected 1 number for property _X"},
      {"//! property _X color 1 1 1", "expected 4 numbers for property _X"},
      {"//! property _X vector 1 1 inf 1", "got \"inf\""},
      {"//! property _X float 1\n//! property _X float 2",
       "_X is declared twice (first on line 2)"},
  };
  for (const Case& c : cases) {
    try {
      Shader::parse("N", "n.glsl", std::string("// n\n") + c.line + "\n");
      ADD_FAILURE() << c.line;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("n.glsl:"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
  // The accepted forms next to the refused ones: a sign, an exponent, a leading point, and the
  // limit 3.4e38 itself, which still counts as in range.
  auto s = Shader::parse("N", "n.glsl", "//! property _X vector -1.5 2e3 .5 3.4e38\n");
  EXPECT_EQ(s->findDefault(propertyId("_X"))->value, vec4(-1.5f, 2000, 0.5f, 3.4e38f));
}

// a link inside the content folder to a file outside it is refused with the file's name, a link
// that stays inside is read
TEST(ContentFiles, ALinkLeadingOutOfTheContentFolderIsRefused) {
  namespace fs = std::filesystem;
  auto dir = fs::temp_directory_path() / ("content_links_" + std::to_string(::getpid()));
  fs::create_directories(dir / "content" / "materials");
  fs::create_directories(dir / "content" / "shaders" / "include");
  // Both material files name this shader, so it has to exist in the temporary folder for LinkIn to
  // load.
  std::ofstream(dir / "content" / "shaders" / "LinkPlain.glsl") << "void main(){}\n";
  // The outside file is a valid material, so a refusal can come only from where it lies and not
  // from its content.
  std::ofstream(dir / "outside.json") << R"({ "shader": "LinkPlain" })";
  std::ofstream(dir / "content" / "materials" / "Inside.json") << R"({ "shader": "LinkPlain" })";
  fs::create_symlink(dir / "outside.json", dir / "content" / "materials" / "LinkOut.json");
  // A relative link target is resolved from the link's own folder, so this one leads to
  // Inside.json beside it.
  fs::create_symlink("Inside.json", dir / "content" / "materials" / "LinkIn.json");
  fs::create_symlink("/etc/passwd", dir / "content" / "shaders" / "include" / "Passwd.glsl");
  const std::string previous = content::root();
  // The root is the inner folder, which makes outside.json its neighbour and not part of the
  // content.
  content::setRoot((dir / "content").string());
  const std::string out = (dir / "content" / "materials" / "LinkOut.json").string();
  try {
    Material::findAsset("LinkOut");
    ADD_FAILURE() << "a link out of the folder was read";
  } catch (const ContentError& e) {
    // The message has to name the link inside the content folder, as that is the file a reader
    // would have to change.
    EXPECT_NE(std::string(e.what()).find(out + ": its real path"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("leaves the content folder"), std::string::npos);
  }
  EXPECT_NE(Material::findAsset("LinkIn"), nullptr);
  try {
    // For an include the error also carries the line of the shader that asked for it, here
    // p.glsl:1, besides the link's real path.
    Shader::parse("P", "p.glsl", "#include \"Passwd.glsl\"\n");
    ADD_FAILURE() << "an include linked out of the folder was read";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("p.glsl:1:"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Passwd.glsl: its real path /etc/passwd"),
              std::string::npos)
        << e.what();
  }
  // The root goes back before the folder is deleted, so it does not point at a missing folder.
  content::setRoot(previous);
  // remove_all deletes symbolic links themselves and does not follow them, so /etc/passwd is left
  // alone.
  fs::remove_all(dir);
}

}  // namespace
