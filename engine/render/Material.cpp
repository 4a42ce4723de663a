// Shaders (directive lines in GLSL files), materials with their named values and JSON files,
// and the global shader parameters.
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/math/ReadNumber.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unordered_map>

namespace engine {

// ---- property ids

namespace {
// Turns property names into small integer ids and keeps shader defaults, material values and
// global values in lists keyed by those ids. Shaders and materials are read from the content
// folder when first asked for, then held in maps that own them, so callers keep plain pointers. A
// material's value comes from its own list first and then from its shader's defaults; globals sit
// in a separate list. Malformed shader and material text throws ContentError. Reloading parses
// first and then moves the result into the existing object, so pointers stay good and failed
// parsing changes nothing.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
// Two views of one table: names[id] is the text whose entry in byName is id. Ids run 0, 1, 2 and
// so on without gaps, and none is ever removed, so an id may be cached for the whole run.
struct Ids {
  // Finding by string_view needs both the hash and the comparison to be transparent, which is why
  // std::equal_to<> stands beside NameHash.
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> byName;
  std::vector<std::string> names;
};
// Built on the first call, so ids can be requested even while other files' static objects are
// being initialised.
Ids& ids() {
  static Ids i;
  return i;
}
}  // namespace

// Returns the id of a name, registering the name if it is new. Queries such as hasProperty come
// through here too, so merely asking about a name gives it an id.
int propertyId(std::string_view name) {
  Ids& i = ids();
  // looked up by view: setting a colour by name each frame must not allocate
  auto it = i.byName.find(name);
  if (it != i.byName.end()) return it->second;
  std::string key(name);
  // The id is the size before the push, which makes it the index the name is about to take: the
  // first name gets 0.
  int id = static_cast<int>(i.names.size());
  i.names.push_back(key);
  i.byName.emplace(std::move(key), id);
  return id;
}

// An unknown or negative id gives an empty string. The reference points into a growing vector, so
// copy the text if new names may be registered while it is in use.
const std::string& propertyName(int id) {
  static const std::string none;
  Ids& i = ids();
  return id >= 0 && static_cast<size_t>(id) < i.names.size() ? i.names[static_cast<size_t>(id)]
                                                             : none;
}

// ---- property lists

const MaterialProperty* PropertyList::find(int id) const {
  // Once the index exists it must cover every item, because a miss here is final and the items are
  // not scanned. Short lists have no index and are searched in order.
  if (!index_.empty()) {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &items_[it->second];
  }
  for (const MaterialProperty& p : items_)
    if (p.id == id) return &p;
  return nullptr;
}

// Appends without looking for an existing entry, so the caller must have checked that the id is
// absent. The returned reference is good until the next add, which may move the items.
MaterialProperty& PropertyList::add(MaterialProperty p) {
  items_.push_back(std::move(p));
  if (items_.size() > kIndexed) {
    // The first add that takes the list past kIndexed enters all the items, including the new one;
    // later adds enter just their own.
    if (index_.empty())
      for (size_t i = 0; i < items_.size(); ++i)
        index_.emplace(items_[i].id, static_cast<uint32_t>(i));
    else
      index_.emplace(items_.back().id, static_cast<uint32_t>(items_.size() - 1));
  }
  return items_.back();
}

// Finds the entry or appends an empty one with this id. The caller sets the type.
MaterialProperty& PropertyList::get(int id) {
  if (MaterialProperty* p = find(id)) return *p;
  MaterialProperty p;
  p.id = id;
  return add(std::move(p));
}

// ---- shaders

const MaterialProperty* Shader::findDefault(int id) const { return defaults.find(id); }

namespace {
// Replaces each `#include "NAME.glsl"` line by the file content/shaders/include/NAME.glsl, itself
// expanded, between #line directives so that the driver's messages keep the including file's
// line numbers (an included file's lines carry its number among the includes: 1, 2, ...).
void expandIncludes(const std::string& text, const std::string& path,
                    std::vector<std::string>& open, int& nextSource, int source, std::string& out) {
  // an include in each of two files of an include doubles the text: the count bounds it
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  // Reads lineNo by reference, so the message names the line reached. A failure inside an include
  // carries that include's own path and line.
  auto fail = [&](const std::string& what) {
    throw ContentError(fmt::format("{}:{}: {}", path, lineNo, what));
  };
  while (std::getline(in, line)) {
    ++lineNo;
    size_t at = line.find_first_not_of(" \t");
    // Source 0 is the shader's own file; includes count from 1.
    if (source > 0 && line.rfind("//!", 0) == 0)
      fail("directives belong to the shader's own file, not to an include");
    if (at == std::string::npos || line.compare(at, 8, "#include") != 0) {
      // Lines that are not includes pass through unchanged, directives among them: to GLSL they
      // are ordinary comments.
      out += line;
      out += '\n';
      continue;
    }
    size_t q0 = line.find('"', at + 8), q1 = q0 == std::string::npos ? q0 : line.find('"', q0 + 1);
    // Rejects a missing quote, an empty name and anything but blanks after the closing quote, so a
    // trailing comment on an include line is an error.
    if (q1 == std::string::npos || q1 == q0 + 1 ||
        line.find_first_not_of(" \t", q1 + 1) != std::string::npos)
      fail("expected #include \"NAME.glsl\"");
    std::string file = line.substr(q0 + 1, q1 - q0 - 1);
    if (file.find("..") != std::string::npos || file.find('/') != std::string::npos)
      fail("an include names a file of shaders/include, not a path: \"" + file + "\"");
    // The open list holds just the chain of includes being expanded, not those already finished. A
    // file may therefore be included twice side by side, and its text is then inserted twice.
    if (std::find(open.begin(), open.end(), file) != open.end())
      fail("\"" + file + "\" includes itself");
    if (static_cast<int>(open.size()) >= kMaxIncludeDepth)
      fail(fmt::format("includes nest deeper than {} files", kMaxIncludeDepth));
    if (nextSource >= kMaxIncludes)
      fail(fmt::format("more than {} includes in one shader", kMaxIncludes));
    std::string incPath = content::root() + "/shaders/include/" + file;
    // The error_code overload reports a file system failure as false instead of throwing, so it
    // ends in the message below.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(incPath, ec))
      fail("no include file \"" + file + "\" (" + incPath + ")");
    std::string included;
    try {
      // A read error is thrown again with the path and line of the #include that asked for the
      // file.
      included = readTextFile(incPath);
    } catch (const ContentError& e) {
      fail(e.what());
    }
    int mine = ++nextSource;
    out += fmt::format("#line 1 {}\n", mine);
    open.push_back(file);
    expandIncludes(included, incPath, open, nextSource, mine, out);
    open.pop_back();
    out += fmt::format("#line {} {}\n", lineNo + 1, source);
  }
}
}  // namespace

namespace {
// the shaders being read, outermost first: a variant that names one of them closes a cycle
std::vector<std::string>& reading() {
  static std::vector<std::string> r;
  return r;
}
// Lists a shader as being read for as long as the object lives. The destructor also runs when
// parsing throws; otherwise a failed shader would stay listed and a later variant of it would be
// reported as a cycle.
struct Reading {
  explicit Reading(const std::string& name) { reading().push_back(name); }
  ~Reading() { reading().pop_back(); }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;
};

// "NAME float|int VALUE" or "color|vector X Y Z W": every number finite as a float
void readDefaults(std::istringstream& d, int count, float* out, const std::string& pname,
                  const std::function<void(const std::string&)>& fail) {
  for (int i = 0; i < count; ++i) {
    std::string word;
    // Too few words fail here: "color _Tint 1 0 0" is refused with "expected 4 numbers for
    // property _Tint".
    if (!(d >> word))
      fail(
          fmt::format("expected {} number{} for property {}", count, count == 1 ? "" : "s", pname));
    if (!readFloat(word, out[i]))
      fail(fmt::format("expected a number from -3.4e38 to 3.4e38 for property {}, got \"{}\"",
                       pname, word));
  }
}
}  // namespace

// Reads the directive lines in order, then settles the GLSL source. Naming a base shader loads it
// through Shader::find, which may call back into parse; the list of shaders being read stops that
// recursion from looping. The result is not stored here: find and reload decide where it goes.
std::unique_ptr<Shader> Shader::parse(std::string name, std::string path, std::string text) {
  // Must come before the name is moved into the shader, since it copies it.
  Reading mark(name);
  auto s = std::make_unique<Shader>();
  s->name = std::move(name);
  s->path = std::move(path);
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    throw ContentError(fmt::format("{}:{}: {}", s->path, lineNo, what));
  };
  const Shader* base = nullptr;  // a variant's: its GLSL, state and properties come from there
  bool sawDirective = false;
  std::unordered_map<int, int> declared;  // property id -> the line that declares it
  while (std::getline(in, line)) {
    ++lineNo;
    // Directives count only when "//!" starts the line; an indented one is left as a GLSL comment.
    if (line.rfind("//!", 0) != 0) continue;
    std::istringstream d(line.substr(3));
    std::string key;
    d >> key;
    if (key == "variant") {
      std::string of, baseName;
      d >> of >> baseName;
      if (of != "of" || baseName.empty()) fail("expected \"variant of NAME\"");
      // The base's state is copied over this shader's, so a directive read earlier would be
      // overwritten.
      if (sawDirective) fail("\"variant of\" must come before every other directive");
      // The cycle check below would catch this as well, since this shader is already listed; the
      // separate test gives a plainer message.
      if (baseName == s->name) fail("a shader cannot be a variant of itself");
      const auto& open = reading();
      if (auto at = std::find(open.begin(), open.end(), baseName); at != open.end()) {
        std::string cycle;
        for (; at != open.end(); ++at) cycle += "\"" + *at + "\" -> ";
        fail("shaders are variants of one another: " + cycle + "\"" + baseName + "\"");
      }
      // The list already counts this shader. With a limit of N, a chain read in one go can have N
      // variants on top of one shader that is not a variant.
      if (static_cast<int>(open.size()) > kMaxVariantDepth)
        fail(fmt::format("variants of variants nest deeper than {} shaders", kMaxVariantDepth));
      base = Shader::find(baseName);
      if (!base) fail("unknown shader \"" + baseName + "\" to make a variant of");
      s->passes = base->passes;
      s->queue = base->queue;
      s->blend = base->blend;
      s->zwrite = base->zwrite;
      s->ztest = base->ztest;
      // Copied rather than shared, so the property lines that follow change this variant and leave
      // the base as it is.
      s->defaults = base->defaults;
      sawDirective = true;
      continue;
    }
    sawDirective = true;
    if (key == "queue") {
      std::string v;
      d >> v;
      if (v == "opaque")
        s->queue = 2000;
      else if (v == "transparent")
        s->queue = 3000;
      else if (v == "overlay")
        s->queue = 4000;
      else {
        try {
          // std::stoi throws both for text that is no number and for one too large for an int;
          // either becomes the error with file and line.
          s->queue = std::stoi(v);
        } catch (...) {
          fail("expected a queue number or opaque, transparent, overlay after \"queue\", got \"" +
               v + "\"");
        }
      }
    } else if (key == "blend") {
      std::string v;
      d >> v;
      if (v == "off")
        s->blend = BlendMode::Opaque;
      else if (v == "alpha")
        s->blend = BlendMode::Alpha;
      else if (v == "additive")
        s->blend = BlendMode::Additive;
      else
        fail("expected off, alpha or additive after \"blend\", got \"" + v + "\"");
    } else if (key == "zwrite" || key == "ztest") {
      std::string v;
      d >> v;
      if (v != "on" && v != "off")
        fail("expected on or off after \"" + key + "\", got \"" + v + "\"");
      (key == "zwrite" ? s->zwrite : s->ztest) = v == "on";
    } else if (key == "depthnormals") {
      if (!(d >> s->depthNormals)) fail("expected a shader name after \"depthnormals\"");
    } else if (key == "passes") {
      if (!(d >> s->passes) || s->passes < 1 || s->passes > 8)
        fail("expected a pass count from 1 to 8");
    } else if (key == "property") {
      std::string pname, type;
      d >> pname >> type;
      if (pname.empty()) fail("expected a property name after \"property\"");
      MaterialProperty p;
      p.id = propertyId(pname);
      // There is no separate integer type: an int property is stored as a float in value.x.
      if (type == "float" || type == "int") {
        p.type = PropertyType::Float;
        readDefaults(d, 1, &p.value.x, pname, fail);
      } else if (type == "color" || type == "vector") {
        p.type = PropertyType::Vector;
        // Fills x, y, z and w in turn through the address of x, relying on the four floats lying
        // side by side.
        readDefaults(d, 4, &p.value.x, pname, fail);
      } else if (type == "matrix") {
        p.type = PropertyType::Matrix;
      } else if (type == "array") {
        p.type = PropertyType::VectorArray;
      } else if (type == "texture") {
        p.type = PropertyType::Texture;
        std::string tex;
        d >> tex;
        // The texture name is optional. Without one the property is declared with a null texture;
        // a name that cannot be found is an error.
        p.texture = tex.empty() ? nullptr : Texture::findAsset(tex);
        if (!tex.empty() && !p.texture) fail("unknown texture \"" + tex + "\" for " + pname);
      } else {
        fail("expected float, int, color, vector, matrix, array or texture for property " + pname +
             ", got \"" + type + "\"");
      }
      // a variant may give a property of its base another default, a file one only once
      if (auto [at, fresh] = declared.emplace(p.id, lineNo); !fresh)
        fail(fmt::format("property {} is declared twice (first on line {})", pname, at->second));
      // An entry found here was inherited from the base, because a repeat within this file has
      // already failed above. It is replaced in place so that each id keeps a single entry.
      if (MaterialProperty* q = s->defaults.find(p.id))
        *q = std::move(p);
      else
        s->defaults.add(std::move(p));
    } else if (!key.empty()) {
      fail("unknown directive \"" + key +
           "\" (expected variant, queue, blend, zwrite, ztest, passes, depthnormals or property)");
    }
  }
  if (base) {
    // The base's text has its includes expanded already and keeps the base's line numbers, so
    // driver messages for a variant refer to the base's file. GLSL written in the variant's own
    // file is not used.
    s->source = base->source;
  } else {
    std::vector<std::string> open;
    int nextSource = 0;
    s->source.reserve(text.size());
    expandIncludes(text, s->path, open, nextSource, 0, s->source);
  }
  return s;
}

namespace {
// The map owns the shaders through pointers, so a Shader* survives the map growing. A null entry
// marks a name whose file was not found.
std::unordered_map<std::string, std::unique_ptr<Shader>>& shaders() {
  static std::unordered_map<std::string, std::unique_ptr<Shader>> s;
  return s;
}
}  // namespace

// Returns the stored shader or reads NAME.glsl on first use. An unusable name or a missing file is
// logged and gives nullptr, while a malformed file throws.
Shader* Shader::find(std::string_view name) {
  auto& all = shaders();
  std::string key(name);
  // A null entry is an answer too: a name once found missing is not looked for on disk again.
  if (auto it = all.find(key); it != all.end()) return it->second.get();
  if (!isContentName(key)) {
    log::error("shader \"{}\": expected a shader name inside {}/shaders", key, content::root());
    return nullptr;
  }
  std::string path = content::root() + "/shaders/" + key + ".glsl";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    log::error("shader \"{}\" not found: no file {}", key, path);
    all.emplace(key, nullptr);  // say it once
    return nullptr;
  }
  // If this throws, nothing is stored, and the next find reads the file afresh.
  std::unique_ptr<Shader> s = parse(key, path, readTextFile(path));
  Shader* p = s.get();
  // Stored only after parsing, which may itself have added a base shader to this same map.
  all[key] = std::move(s);
  return p;
}

std::vector<std::string> Shader::loaded() {
  std::vector<std::string> names;
  // Skips the null entries of missing files; the sort below is needed because the map has no fixed
  // order.
  for (auto& [name, shader] : shaders())
    if (shader) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

// Returns false for a shader that was never loaded or whose file was missing. Variants hold copies
// of their base's source and state, so they keep the earlier text until they are reloaded
// themselves, after the base.
bool Shader::reload(std::string_view name) {
  auto& all = shaders();
  auto it = all.find(std::string(name));
  if (it == all.end() || !it->second) return false;
  Shader& old = *it->second;
  std::string path = content::root() + "/shaders/" + old.name + ".glsl";
  std::unique_ptr<Shader> fresh = parse(old.name, path, readTextFile(path));
  // the old programs are the device's to drop; a new device id makes it compile anew
  fresh->gpuPrograms.clear();
  fresh->gpuDevice = 0;
  // Moves into the existing object, so materials that point at this shader see the new content
  // without being told.
  old = std::move(*fresh);
  return true;
}

// ---- materials

const MaterialProperty* Material::own(int id) const { return props_.find(id); }

// Gives the material's own value, else the shader's default, else nullptr. Most getters below go
// through this and supply a fallback of their own.
const MaterialProperty* Material::lookup(int id) const {
  if (const MaterialProperty* p = own(id)) return p;
  return shader_ ? shader_->findDefault(id) : nullptr;
}

// Returns the material's own entry for writing, creating it if needed. The shader's defaults are
// never written, since other materials may share them. The pointer is good until another property
// is added.
MaterialProperty* Material::slot(int id, PropertyType type) {
  if (MaterialProperty* p = props_.find(id)) {
    // Only the type changes; the setter then writes the one field it is responsible for and the
    // rest stays.
    p->type = type;
    return p;
  }
  MaterialProperty p;
  p.id = id;
  p.type = type;
  // Starts from the shader's default when the types agree, so setting only a texture's tiling
  // keeps the default texture instead of leaving it null.
  if (shader_)
    if (const MaterialProperty* d = shader_->findDefault(id); d && d->type == type) p = *d;
  return &props_.add(std::move(p));
}

bool Material::hasProperty(std::string_view name) const { return hasProperty(propertyId(name)); }
bool Material::hasProperty(int id) const { return lookup(id) != nullptr; }

void Material::setFloat(int id, float v) {
  // Clears y, z and w, so reading the property back as a vector gives (v, 0, 0, 0).
  slot(id, PropertyType::Float)->value = vec4(v, 0, 0, 0);
}
// Does not check the type: a vector property read as a float gives its x.
float Material::getFloat(int id) const {
  const MaterialProperty* p = lookup(id);
  return p ? p->value.x : 0.f;
}
void Material::setVector(int id, vec4 v) { slot(id, PropertyType::Vector)->value = v; }
vec4 Material::getVector(int id) const {
  const MaterialProperty* p = lookup(id);
  return p ? p->value : vec4(0);
}
void Material::setMatrix(std::string_view name, const mat4& m) {
  slot(propertyId(name), PropertyType::Matrix)->matrix = m;
}
mat4 Material::getMatrix(std::string_view name) const {
  const MaterialProperty* p = lookup(propertyId(name));
  // An unset matrix reads as the identity.
  return p ? p->matrix : mat4(1);
}
void Material::setVectorArray(std::string_view name, const std::vector<vec4>& values) {
  setVectorArray(name, values.data(), values.size());
}
void Material::setVectorArray(std::string_view name, const vec4* values, size_t count) {
  auto& a = slot(propertyId(name), PropertyType::VectorArray)->array;
  a.assign(values, values + count);  // keeps the capacity: a ring of fixed size never reallocates
}
// Points into the property itself, so it is good only until the material's or shader's properties
// change. A property of another type gives nullptr.
const std::vector<vec4>* Material::getVectorArray(std::string_view name) const {
  const MaterialProperty* p = lookup(propertyId(name));
  return p && p->type == PropertyType::VectorArray ? &p->array : nullptr;
}
void Material::setTexture(int id, Texture* t) { slot(id, PropertyType::Texture)->texture = t; }
Texture* Material::getTexture(std::string_view name) const {
  const MaterialProperty* p = lookup(propertyId(name));
  return p && p->type == PropertyType::Texture ? p->texture : nullptr;
}
void Material::setTextureScale(std::string_view name, vec2 s) {
  slot(propertyId(name), PropertyType::Texture)->scale = s;
}
vec2 Material::getTextureScale(std::string_view name) const {
  const MaterialProperty* p = lookup(propertyId(name));
  // An unset scale is 1 in both directions, which leaves texture coordinates as they are.
  return p && p->type == PropertyType::Texture ? p->scale : vec2(1);
}
void Material::setTextureOffset(std::string_view name, vec2 o) {
  slot(propertyId(name), PropertyType::Texture)->offset = o;
}
vec2 Material::getTextureOffset(std::string_view name) const {
  const MaterialProperty* p = lookup(propertyId(name));
  return p && p->type == PropertyType::Texture ? p->offset : vec2(0);
}

namespace {
std::unordered_map<std::string, std::unique_ptr<Material>>& materials() {
  static std::unordered_map<std::string, std::unique_ptr<Material>> m;
  return m;
}

// Makes a new material for a built-in name, or returns nullptr for any other. It does not store
// it; findAsset does, under the name set here.
std::unique_ptr<Material> builtinMaterial(std::string_view name) {
  auto make = [&](const char* shader) {
    auto m = std::make_unique<Material>(Shader::find(shader));
    m->name = std::string(name);
    return m;
  };
  if (name == "Default") return make("Standard");
  if (name == "Default-Unlit") return make("Unlit");
  if (name == "Default-Particle") {
    auto m = make("ParticleAdditive");
    m->setTexture("_MainTex", Texture::findAsset("Glow"));
    return m;
  }
  if (name == "Default-Line") return make("Line");
  if (name == "Default-Swarm") return make("Swarm");
  if (name == "UI") return make("UI");
  return nullptr;
}

std::string where(const std::string& path, const std::string& pointer) {
  return path + ": " + pointer;
}

// Throws with the file, the place inside the JSON and the value found there. Being noreturn, it
// lets callers use the checked value on the next line without an else.
[[noreturn]] void bad(const std::string& path, const std::string& pointer,
                      std::string_view expected, const Json& got) {
  throw ContentError(
      fmt::format("{}: expected {}, got {}", where(path, pointer), expected, got.dump()));
}

float readNumber(const Json& j, const std::string& path, const std::string& ptr) {
  float f = 0;
  if (!j.is_number()) bad(path, ptr, "a number", j);
  // A JSON number can be valid and still not fit a float, such as 1e300, so this gets its own
  // message.
  if (!finiteFloat(j, f)) bad(path, ptr, kFiniteFloat, j);
  return f;
}

// Reads 1 to 4 numbers, leaves the remaining components at 0 and reports how many were given: [2,
// 3] becomes (2, 3, 0, 0) with count 2. An empty array is refused.
vec4 readNumbers(const Json& j, const std::string& path, const std::string& ptr, size_t& count) {
  vec4 v(0);
  count = j.size();
  if (count < 1 || count > 4) bad(path, ptr, "1 to 4 numbers", j);
  for (size_t i = 0; i < count; ++i)
    v[static_cast<int>(i)] = readNumber(j[i], path, ptr + "/" + std::to_string(i));
  return v;
}
}  // namespace

std::unique_ptr<Material> Material::load(const std::string& path, std::string name) {
  return parse(readTextFile(path), path, std::move(name));
}

// Builds a material from JSON text and gives it to the caller without storing it. Each property's
// type follows from the shape of its JSON value, not from what the shader declares. Any error
// throws, so a half-filled material is never returned.
std::unique_ptr<Material> Material::parse(const std::string& text, const std::string& path,
                                          std::string name) {
  Json doc = parseJsonText(text, path);
  if (!doc.is_object()) bad(path, "", "an object with \"shader\" and \"properties\"", doc);
  // Unknown keys are errors, so a misspelt one is reported instead of being silently ignored.
  for (auto& [key, _] : doc.items())
    if (key != "shader" && key != "properties" && key != "renderQueue")
      throw ContentError(fmt::format(
          "{}: /{}: unknown key (expected shader, properties or renderQueue)", path, key));
  // For a missing key the fallback is a null value, so the message ends in "got null".
  if (!doc.contains("shader") || !doc["shader"].is_string())
    bad(path, "/shader", "a shader name", doc.value("shader", Json()));
  std::string shaderName = doc["shader"].get<std::string>();
  Shader* shader = Shader::find(shaderName);
  if (!shader)
    bad(path, "/shader", "the name of a shader in " + content::root() + "/shaders", doc["shader"]);
  auto m = std::make_unique<Material>(shader);
  m->name = std::move(name);
  if (doc.contains("renderQueue")) {
    int queue = 0;
    if (!finiteInt(doc["renderQueue"], queue))
      bad(path, "/renderQueue", "an integer", doc["renderQueue"]);
    m->setRenderQueue(queue);
  }
  if (doc.contains("properties")) {
    const Json& props = doc["properties"];
    if (!props.is_object()) bad(path, "/properties", "an object of named values", props);
    for (auto& [key, v] : props.items()) {
      std::string ptr = "/properties/" + key;
      if (v.is_number()) {
        m->setFloat(key, readNumber(v, path, ptr));
      } else if (v.is_string()) {
        Texture* t = Texture::findAsset(v.get<std::string>());
        if (!t) bad(path, ptr, "the name of a texture", v);
        m->setTexture(key, t);
      } else if (v.is_object()) {
        for (auto& [k, _] : v.items())
          if (k != "texture" && k != "tiling" && k != "offset")
            throw ContentError(fmt::format(
                "{}: {}/{}: unknown key (expected texture, tiling or offset)", path, ptr, k));
        // The texture key is required in this form, but may be null to set tiling or offset
        // without an image.
        if (!v.contains("texture") || !(v["texture"].is_string() || v["texture"].is_null()))
          bad(path, ptr + "/texture", "a texture name or null", v.value("texture", Json()));
        Texture* t = nullptr;
        if (v["texture"].is_string()) {
          t = Texture::findAsset(v["texture"].get<std::string>());
          if (!t) bad(path, ptr + "/texture", "the name of a texture", v["texture"]);
        }
        m->setTexture(key, t);
        for (const char* k : {"tiling", "offset"}) {
          if (!v.contains(k)) continue;
          const Json& a = v[k];
          if (!a.is_array() || a.size() != 2) bad(path, ptr + "/" + k, "[x, y]", a);
          vec2 xy(readNumber(a[0], path, ptr + "/" + k + "/0"),
                  readNumber(a[1], path, ptr + "/" + k + "/1"));
          // The first letter tells the two keys apart: 't' is tiling, otherwise it is offset.
          if (k[0] == 't')
            m->setTextureScale(key, xy);
          else
            m->setTextureOffset(key, xy);
        }
      } else if (v.is_array() && !v.empty() && v[0].is_array()) {
        std::vector<vec4> arr;
        for (size_t i = 0; i < v.size(); ++i) {
          if (!v[i].is_array()) bad(path, ptr + "/" + std::to_string(i), "[x, y, z, w]", v[i]);
          size_t n = 0;
          // A row may have fewer than four numbers; the missing ones are 0.
          arr.push_back(readNumbers(v[i], path, ptr + "/" + std::to_string(i), n));
        }
        m->setVectorArray(key, arr);
      } else if (v.is_array() && v.size() == 16) {
        // The first index is the column, so element 13 goes to mm[3][1], the y of a translation.
        mat4 mm(1);
        for (size_t i = 0; i < 16; ++i)  // column by column
          mm[static_cast<int>(i / 4)][static_cast<int>(i % 4)] =
              readNumber(v[i], path, ptr + "/" + std::to_string(i));
        m->setMatrix(key, mm);
      } else if (v.is_array()) {
        size_t n = 0;
        vec4 vv = readNumbers(v, path, ptr, n);
        // [1, 0.5, 0] for "_Color" becomes (1, 0.5, 0, 1), while under a name without "Color" or
        // "color" its w stays 0. A fourth number, when given, is kept.
        if (n == 3 &&
            (key.find("Color") != std::string::npos || key.find("color") != std::string::npos))
          vv.w = 1;  // an RGB colour is opaque
        m->setVector(key, vv);
      } else {
        bad(path, ptr,
            "a number, [x, y, z, w], a texture name, {\"texture\": ...}, 16 numbers or an array of "
            "vectors",
            v);
      }
    }
  }
  return m;
}

// Takes ownership and stores the material under its own name. A material already stored under that
// name is destroyed, and pointers to it end with it.
Material* Material::add(std::unique_ptr<Material> m) {
  Material* p = m.get();
  materials()[p->name] = std::move(m);
  return p;
}

// Returns false for a material that is not stored. Otherwise the whole material is replaced by
// what its file says, so values set while running are lost, but its address stays the same.
bool Material::reload(std::string_view name) {
  auto& all = materials();
  auto it = all.find(std::string(name));
  if (it == all.end() || !it->second) return false;
  std::string path = content::root() + "/materials/" + it->first + ".json";
  std::unique_ptr<Material> fresh = load(path, it->first);
  *it->second = std::move(*fresh);
  return true;
}

// Looks among the stored materials, then for a file, then among the built-in names, so a file
// called Default.json takes the place of the built-in one. An unknown name is not remembered, and
// the next call checks the disk again.
Material* Material::findAsset(std::string_view name) {
  auto& all = materials();
  std::string key(name);
  if (auto it = all.find(key); it != all.end()) return it->second.get();
  if (!isContentName(key)) return nullptr;  // a name, never a path out of the content folder
  std::string path = content::root() + "/materials/" + key + ".json";
  std::unique_ptr<Material> m;
  if (std::filesystem::exists(path))
    m = load(path, key);
  else
    m = builtinMaterial(name);
  if (!m) return nullptr;
  return add(std::move(m));
}

// ---- globals

namespace shaderGlobals {
namespace {
// One list for the whole process. Values stay from frame to frame until set again or cleared.
PropertyList& store() {
  static PropertyList g;
  return g;
}
// Finds or creates the global and gives it the type being written.
MaterialProperty& slot(std::string_view name, PropertyType type) {
  MaterialProperty& p = store().get(propertyId(name));
  p.type = type;
  return p;
}
}  // namespace

const MaterialProperty* find(int id) { return store().find(id); }
const std::vector<MaterialProperty>& all() { return store().items(); }
// Drops the values but not the ids, so cached property ids still work afterwards.
void clear() { store().clear(); }
void setFloat(std::string_view name, float v) {
  slot(name, PropertyType::Float).value = vec4(v, 0, 0, 0);
}
// Stored as a float, which is exact for whole numbers up to 16777216.
void setInt(std::string_view name, int v) { setFloat(name, static_cast<float>(v)); }
void setVector(std::string_view name, vec4 v) { slot(name, PropertyType::Vector).value = v; }
void setColor(std::string_view name, Color c) { setVector(name, c); }
void setMatrix(std::string_view name, const mat4& m) {
  slot(name, PropertyType::Matrix).matrix = m;
}
void setVectorArray(std::string_view name, const std::vector<vec4>& values) {
  slot(name, PropertyType::VectorArray).array.assign(values.begin(), values.end());
}
// Keeps the bare pointer and takes no ownership: whoever owns the texture must set the global to
// nullptr or to another texture before destroying it.
void setTexture(std::string_view name, Texture* t) {
  slot(name, PropertyType::Texture).texture = t;
}
// A global that was never set reads as 0, and asking for it adds no entry to the list.
float getFloat(std::string_view name) {
  const MaterialProperty* p = find(propertyId(name));
  return p ? p->value.x : 0.f;
}
vec4 getVector(std::string_view name) {
  const MaterialProperty* p = find(propertyId(name));
  return p ? p->value : vec4(0);
}
mat4 getMatrix(std::string_view name) {
  const MaterialProperty* p = find(propertyId(name));
  return p ? p->matrix : mat4(1);
}
Texture* getTexture(std::string_view name) {
  const MaterialProperty* p = find(propertyId(name));
  return p ? p->texture : nullptr;
}
}  // namespace shaderGlobals

}  // namespace engine
