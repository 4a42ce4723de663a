/// Shaders and materials. A shader is a GLSL file of content/shaders/ with directive lines that
/// declare its render state and its properties with their defaults; a material is a shader plus
/// named values (colours, floats, vectors, matrices, vector arrays, textures with tiling and
/// offset). Materials come from content/materials/NAME.json; global parameters reach every shader.
///
///   { "shader": "Standard",
///     "renderQueue": 2000,
///     "properties": { "_Color": [1, 0, 0, 1], "_Glossiness": 0.4,
///                     "_MainTex": { "texture": "Checker", "tiling": [2, 2], "offset": [0, 0] } } }
#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture;

/// A property name as a small integer; the same name gives the same id everywhere.
int propertyId(std::string_view name);
const std::string& propertyName(int id);

enum class PropertyType { Float, Vector, Matrix, VectorArray, Texture };

struct MaterialProperty {
  int id = -1;
  PropertyType type = PropertyType::Float;
  vec4 value{0};  // float in x; colours and vectors
  mat4 matrix{1};
  std::vector<vec4> array;
  Texture* texture = nullptr;
  vec2 scale{1};  // texture tiling
  vec2 offset{0};
};

/// Properties by id in the order they were first set. A few are found by a look along the list
/// (the common case: a handful a material); past kIndexed an index by id keeps every set and
/// look-up constant, so a file of any size reads in linear time.
class PropertyList {
 public:
  static constexpr size_t kIndexed = 16;
  const MaterialProperty* find(int id) const;
  MaterialProperty* find(int id) {
    return const_cast<MaterialProperty*>(static_cast<const PropertyList&>(*this).find(id));
  }
  /// Appends a property whose id is not in the list yet.
  MaterialProperty& add(MaterialProperty p);
  /// The property of that id, appended (default-made with that id) when missing.
  MaterialProperty& get(int id);
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  const std::vector<MaterialProperty>& items() const { return items_; }
  void clear() {
    items_.clear();
    index_.clear();
  }

 private:
  std::vector<MaterialProperty> items_;
  std::unordered_map<int, uint32_t> index_;  // filled once there are more than kIndexed
};

enum class BlendMode { Opaque, Alpha, Additive };

/// How far shader files may lead one into another: variants of variants, and includes (nested,
/// and in all, counting each time a file is taken in). Past them a file is refused with its line.
inline constexpr int kMaxVariantDepth = 16;
inline constexpr int kMaxIncludeDepth = 16;
inline constexpr int kMaxIncludes = 256;

class Shader {
 public:
  std::string name;
  std::string source;  // the GLSL body, without a version line
  std::string path;
  int passes = 1;
  int queue = 2000;  // below 2500 draws front to back with depth writes; above, back to front
  BlendMode blend = BlendMode::Opaque;
  bool zwrite = true;
  bool ztest = true;
  std::string depthNormals;  // its companion for the depth-and-normals image (empty: the generic)
  PropertyList defaults;     // the properties it declares

  const MaterialProperty* findDefault(int id) const;
  /// By name: a file content/shaders/NAME.glsl, read on first use; nullptr when none (logged).
  static Shader* find(std::string_view name);
  /// Parses directive lines from GLSL text; throws ContentError naming `path` and the line
  /// (also for a variant that leads back to a shader being read, naming the whole cycle, and for
  /// variants or includes past the limits above).
  static std::unique_ptr<Shader> parse(std::string name, std::string path, std::string text);
  /// Reads a loaded shader's file again and takes it in place (every material keeps pointing
  /// at it; the renderer compiles it afresh). False when it was never loaded; a file with an
  /// error raises ContentError and leaves the shader as it was.
  static bool reload(std::string_view name);
  /// The names of the shaders read so far.
  static std::vector<std::string> loaded();

  // the renderer's programs, one per pass
  mutable std::vector<uint32_t> gpuPrograms;
  mutable uint32_t gpuDevice = 0;
};

class Material {
 public:
  Material() = default;
  explicit Material(Shader* s) : shader_(s) {}

  std::string name;

  Shader* shader() const { return shader_; }
  void setShader(Shader* s) { shader_ = s; }
  /// The queue it draws in: its own when set (>= 0), else the shader's.
  int renderQueue() const {
    return renderQueue_ >= 0 ? renderQueue_ : (shader_ ? shader_->queue : 2000);
  }
  void setRenderQueue(int q) { renderQueue_ = q; }

  /// Set on the material or declared by its shader.
  bool hasProperty(std::string_view name) const;
  bool hasProperty(int id) const;

  void setFloat(std::string_view name, float v) { setFloat(propertyId(name), v); }
  void setFloat(int id, float v);
  float getFloat(std::string_view name) const { return getFloat(propertyId(name)); }
  float getFloat(int id) const;
  void setInt(std::string_view name, int v) { setFloat(name, static_cast<float>(v)); }
  int getInt(std::string_view name) const { return static_cast<int>(getFloat(name)); }
  void setColor(std::string_view name, Color c) { setVector(propertyId(name), c); }
  Color getColor(std::string_view name) const { return getVector(propertyId(name)); }
  /// "_Color", the main colour.
  void setColor(Color c) { setColor("_Color", c); }
  Color color() const { return getColor("_Color"); }
  void setVector(std::string_view name, vec4 v) { setVector(propertyId(name), v); }
  void setVector(int id, vec4 v);
  vec4 getVector(std::string_view name) const { return getVector(propertyId(name)); }
  vec4 getVector(int id) const;
  void setMatrix(std::string_view name, const mat4& m);
  mat4 getMatrix(std::string_view name) const;
  void setVectorArray(std::string_view name, const std::vector<vec4>& values);
  void setVectorArray(std::string_view name, const vec4* values, size_t count);
  const std::vector<vec4>* getVectorArray(std::string_view name) const;
  void setTexture(std::string_view name, Texture* t) { setTexture(propertyId(name), t); }
  void setTexture(int id, Texture* t);
  Texture* getTexture(std::string_view name) const;
  void setTextureScale(std::string_view name, vec2 s);
  vec2 getTextureScale(std::string_view name) const;
  void setTextureOffset(std::string_view name, vec2 o);
  vec2 getTextureOffset(std::string_view name) const;
  /// "_MainTex"
  void setMainTexture(Texture* t) { setTexture("_MainTex", t); }
  Texture* mainTexture() const { return getTexture("_MainTex"); }

  /// Values set on this material (the shader's defaults apply to the rest).
  const std::vector<MaterialProperty>& properties() const { return props_.items(); }
  /// The value in force: set here, else the shader's default; nullptr when neither.
  const MaterialProperty* lookup(int id) const;

  /// A material by name: a file content/materials/NAME.json, or a built-in one ("Default",
  /// "Default-Unlit", "Default-Particle", "Default-Line", "Default-Swarm", "UI"); nullptr when
  /// none (logged).
  static Material* findAsset(std::string_view name);
  /// Reads a material file; throws ContentError naming the file, the place and what was expected.
  static std::unique_ptr<Material> load(const std::string& path, std::string name);
  /// The same for a file's text already read; `path` names it in errors.
  static std::unique_ptr<Material> parse(const std::string& text, const std::string& path,
                                         std::string name);
  /// Reads a loaded material's file again and takes it in place, so every renderer that uses
  /// it sees the change. False when it was never loaded; a file with an error raises
  /// ContentError and leaves the material as it was.
  static bool reload(std::string_view name);
  /// Registers a material under its name (replacing one of the same name); returns it.
  static Material* add(std::unique_ptr<Material> m);

 private:
  MaterialProperty* slot(int id, PropertyType type);
  const MaterialProperty* own(int id) const;
  Shader* shader_ = nullptr;
  int renderQueue_ = -1;
  PropertyList props_;
};

/// Parameters by name that every shader sees, unless its material sets the same name.
namespace shaderGlobals {
void setFloat(std::string_view name, float v);
void setInt(std::string_view name, int v);
void setVector(std::string_view name, vec4 v);
void setColor(std::string_view name, Color c);
void setMatrix(std::string_view name, const mat4& m);
void setVectorArray(std::string_view name, const std::vector<vec4>& values);
void setTexture(std::string_view name, Texture* t);
float getFloat(std::string_view name);
vec4 getVector(std::string_view name);
mat4 getMatrix(std::string_view name);
Texture* getTexture(std::string_view name);
const MaterialProperty* find(int id);
const std::vector<MaterialProperty>& all();
/// Forgets every global (tests; a fresh application).
void clear();
}  // namespace shaderGlobals

}  // namespace engine
