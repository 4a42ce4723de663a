// The object inspector: ImGui fed from the input room, the world's objects as a tree and the
// selected object's reflected fields as editors.
#include "engine/app/Inspector.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Overlay.h"
#include "engine/scene/Scene.h"
#include "engine/ui/KeyText.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace engine::app {

using ui::keyChar;

namespace {

/// Writes an edited field back; names resolve against the running world.
class EditContext final : public LoadContext {
 public:
  // Field writes report a bad value through this context. Both fail calls throw ContentError, so
  // the write stops there and details() logs the reason instead of noting an edit.
  explicit EditContext(World& w) : world_(w) {}
  [[noreturn]] void fail(std::string_view expected, const Json& got) override {
    failMessage("expected " + std::string(expected) + ", got " + got.dump());
  }
  [[noreturn]] void failMessage(std::string_view message) override {
    throw ContentError(std::string(message));
  }
  // The place within a document is not tracked: one field is written at a time, and the warning in
  // details() names its type and field.
  void push(std::string_view) override {}
  void push(size_t) override {}
  void pop() override {}
  SceneObject* resolveObject(std::string_view path) override { return world_.find(path); }

 private:
  World& world_;
};

// Ties an ImGui key to the engine key whose number is its slot in KeysDown.
struct KeyPair {
  ImGuiKey imgui;
  Key key;
};
// The keys ImGui acts on by itself: moving and deleting in text fields, and with Ctrl the letters
// for select all, copy, paste, cut, redo and undo. Other typed keys reach it only as characters,
// from feed().
constexpr KeyPair kKeys[] = {
    {ImGuiKey_Tab, Key::Tab},
    {ImGuiKey_LeftArrow, Key::Left},
    {ImGuiKey_RightArrow, Key::Right},
    {ImGuiKey_UpArrow, Key::Up},
    {ImGuiKey_DownArrow, Key::Down},
    {ImGuiKey_PageUp, Key::PageUp},
    {ImGuiKey_PageDown, Key::PageDown},
    {ImGuiKey_Home, Key::Home},
    {ImGuiKey_End, Key::End},
    {ImGuiKey_Insert, Key::Insert},
    {ImGuiKey_Delete, Key::Delete},
    {ImGuiKey_Backspace, Key::Backspace},
    {ImGuiKey_Space, Key::Space},
    {ImGuiKey_Enter, Key::Return},
    {ImGuiKey_Escape, Key::Escape},
    {ImGuiKey_A, Key::A},
    {ImGuiKey_C, Key::C},
    {ImGuiKey_V, Key::V},
    {ImGuiKey_X, Key::X},
    {ImGuiKey_Y, Key::Y},
    {ImGuiKey_Z, Key::Z},
};

// ImGui packs red in the lowest byte and alpha in the highest: 0xFF0000FF gives red 255, green 0,
// blue 0, alpha 255, so (1, 0, 0, 1) after the division.
Color unpack(ImU32 c) {
  return Color(static_cast<float>(c & 0xFF), static_cast<float>((c >> 8) & 0xFF),
               static_cast<float>((c >> 16) & 0xFF), static_cast<float>((c >> 24) & 0xFF)) /
         255.f;
}

/// One field as an editor for its kind; returns the new JSON when it was changed.
bool editField(const FieldInfo& f, const Json& value, Json& out) {
  const char* label = f.name.c_str();
  switch (f.codec->kind) {
    case ValueKind::Bool: {
      // A value of another type shows as unticked; nothing is written until the box is clicked.
      bool v = value.is_boolean() && value.get<bool>();
      if (!ImGui::Checkbox(label, &v)) return false;
      out = v;
      return true;
    }
    case ValueKind::Int: {
      int v = value.is_number() ? value.get<int>() : 0;
      if (!ImGui::InputInt(label, &v)) return false;
      out = v;
      return true;
    }
    case ValueKind::Float: {
      float v = value.is_number() ? value.get<float>() : 0;
      if (!ImGui::DragFloat(label, &v, 0.01f)) return false;
      out = v;
      return true;
    }
    case ValueKind::String: {
      // The copy stops at 511 bytes, so the last byte stays zero and ends the string whatever its
      // length.
      char buf[512] = {};
      if (value.is_string())
        std::strncpy(buf, value.get_ref<const std::string&>().c_str(), sizeof buf - 1);
      if (!ImGui::InputText(label, buf, sizeof buf)) return false;
      out = std::string(buf);
      return true;
    }
    case ValueKind::Vec2:
    case ValueKind::Vec3:
    case ValueKind::Vec4:
    case ValueKind::Quat: {
      // A quaternion is edited as three numbers, like a Vec3; only Vec4 has four.
      int n = f.codec->kind == ValueKind::Vec2 ? 2 : f.codec->kind == ValueKind::Vec4 ? 4 : 3;
      float v[4] = {0, 0, 0, 0};
      // Bounded by both sizes: [1, 2] read as a Vec3 gives 1, 2, 0, and a value that is no array
      // gives zeros.
      for (int i = 0; i < n && value.is_array() && i < static_cast<int>(value.size()); ++i)
        v[i] = value[i].get<float>();
      bool changed = false;
      // Leaving out the first letter matches both "color" and "tintColor". Only four-part fields
      // get the colour picker.
      if (n == 4 && f.name.find("olor") != std::string::npos)
        changed = ImGui::ColorEdit4(label, v);
      else if (n == 2)
        changed = ImGui::DragFloat2(label, v, 0.1f);
      else if (n == 3)
        changed = ImGui::DragFloat3(label, v, 0.1f);
      else
        changed = ImGui::DragFloat4(label, v, 0.01f);
      if (!changed) return false;
      // Written with the same number of parts as was edited, so the codec gets an array of n
      // numbers.
      out = Json::array();
      for (int i = 0; i < n; ++i) out.push_back(v[i]);
      return true;
    }
    case ValueKind::Enum: {
      const EnumDesc* d = f.codec->enumDesc ? f.codec->enumDesc() : nullptr;
      // Without a list of names there is nothing to choose from, so the field falls through to the
      // read-only text below.
      if (!d) break;
      std::string current = value.is_string() ? value.get<std::string>() : value.dump();
      bool changed = false;
      if (ImGui::BeginCombo(label, current.c_str())) {
        for (const auto& [name, number] : d->members)
          if (ImGui::Selectable(name.c_str(), name == current)) {
            // The name is written back, not its number.
            out = name;
            changed = true;
          }
        ImGui::EndCombo();
      }
      return changed;
    }
    default:
      break;
  }
  std::string text = value.dump();
  // Keeps the line to 80 characters: a text of 81 becomes its first 77 and three dots.
  if (text.size() > 80) text = text.substr(0, 77) + "...";
  // Passed as an argument, not as the format, so a percent sign in the value prints as it is.
  ImGui::LabelText(label, "%s", text.c_str());
  return false;
}

}  // namespace

Inspector::Inspector(World& world) : world_(world) {}

void Inspector::onInput(const Input& input) {
  // Only the pointer is kept, and paint() reads through it later in the frame, so the Input must
  // still be alive then.
  input_ = &input;
  // Tested before visible_, since F1 must also work while the window is hidden; saving works only
  // while it is shown.
  if (input.getKeyDown(Key::F1)) toggle();
  bool ctrl = input.getKey(Key::LeftCtrl) || input.getKey(Key::RightCtrl);
  if (visible_ && ctrl && input.getKeyDown(Key::S)) save();
}

bool Inspector::save() {
  try {
    // details() looks for the prefix "saved " to tell a success from a failure, so the two
    // wordings must stay distinct.
    status_ = "saved " + world_.system<Scenes>().saveActive();
    return true;
  } catch (const ContentError& e) {
    status_ = std::string("not saved: ") + e.what();
    log::error("inspector: the scene is {}", status_);
    return false;
  }
}

void Inspector::paint(Painter2D& painter) {
  if (!visible_ && banner_.empty()) return;
  // Unscaled time keeps the window responsive when the game's time is slowed or stopped.
  double now = world_.clock().unscaledTime();
  // A negative lastPaint_ means nothing was painted yet, so the first frame is given a step of
  // 1/60 second.
  float dt = lastPaint_ < 0 ? 1.f / 60.f : static_cast<float>(now - lastPaint_);
  lastPaint_ = now;
  paint(world_, input_, painter, dt);
}

Inspector::~Inspector() {
  // The context is made on first use, so it is still null if no frame was ever run.
  if (context_) ImGui::DestroyContext(context_);
}

void Inspector::ensureContext() {
  if (!context_) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // a tool window: nothing written next to the game
    io.LogFilename = nullptr;
    // KeyMap holds, for each ImGui key, an index into KeysDown. feed() fills KeysDown by Key
    // number, so the two must use the same numbering.
    for (const KeyPair& k : kKeys) io.KeyMap[k.imgui] = static_cast<int>(k.key);
    ImGui::StyleColorsDark();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // NewFrame needs a built atlas, and frame() can run without paint(), which is where the
    // texture gets uploaded.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // builds the atlas, painted or not
  }
  // ImGui's current context is global, so it is set on every call in case another one was made
  // current in between.
  ImGui::SetCurrentContext(context_);
}

void Inspector::feed(const Input* input, vec2 screen, float dt) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(screen.x, screen.y);
  // ImGui requires a step above zero; two paints at the same clock time would otherwise give 0.
  io.DeltaTime = dt > 0 ? dt : 1.f / 60.f;
  // Without input only the size and the step are set; the pointer and keys stay as last fed.
  if (!input) return;
  vec2 p = input->pointerPosition();
  io.MousePos = ImVec2(p.x, screen.y - p.y);  // ImGui counts from the top
  for (int b = 0; b < 3; ++b) io.MouseDown[b] = input->getPointerButton(b);
  // Undoes the axis scale: an axis value of 0.2 at scale 0.1 is a wheel move of 2. The lower bound
  // keeps a scale of 0 from dividing by zero.
  io.MouseWheel =
      input->getAxis(InputAxis::MouseScrollWheel) / std::max(input->wheelAxisScale, 1e-6f);
  for (int k = 0; k < kKeyCount; ++k) io.KeysDown[k] = input->getKey(static_cast<Key>(k));
  io.KeyShift = input->getKey(Key::LeftShift) || input->getKey(Key::RightShift);
  io.KeyCtrl = input->getKey(Key::LeftCtrl) || input->getKey(Key::RightCtrl);
  io.KeyAlt = input->getKey(Key::LeftAlt) || input->getKey(Key::RightAlt);
  // With Ctrl held no characters are sent, so Ctrl+C or Ctrl+S does not also type its letter into
  // a text field. Keys for which keyChar gives 0 are passed over.
  if (!io.KeyCtrl)
    for (int k = 0; k < kKeyCount; ++k)
      if (input->getKeyDown(static_cast<Key>(k)))
        if (char c = keyChar(static_cast<Key>(k), io.KeyShift))
          io.AddInputCharacter(static_cast<unsigned>(c));
}

// Draws one object and, if its node is open, its children by recursion. A click sets selected_,
// which details() shows in the same frame.
void Inspector::tree(SceneObject& o) {
  // Opening only by the arrow leaves a click on the name free to select.
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (o.node().childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
  if (!o.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
  // The object's address is the ImGui id, so siblings of the same name open and close separately.
  bool open = ImGui::TreeNodeEx(static_cast<void*>(&o), flags, "%s", o.name().c_str());
  if (!o.activeInHierarchy()) ImGui::PopStyleColor();
  // IsItemClicked asks about the last item drawn, so this must come before the children are drawn.
  if (ImGui::IsItemClicked()) selected_ = Ref<SceneObject>(&o);
  if (!open) return;
  // children may be added or removed by an edit below; index rather than iterate
  for (int i = 0; i < o.node().childCount(); ++i)
    if (Node* c = o.node().child(i)) tree(c->object());
  // Pairs with a TreeNodeEx that returned true; a closed node has already returned and must not
  // pop.
  ImGui::TreePop();
}

void Inspector::details(World& world, SceneObject& o) {
  ImGui::Text("%s", o.path().c_str());
  // every edit is noted, so Ctrl+S writes what was tuned and nothing the game moved by itself
  Scenes& scenes = world.system<Scenes>();
  // frame() shows the status in place of the edit count, so an old "saved" message gives way once
  // edits are pending. A failed save's message stays.
  if (!scenes.edits().empty() && status_.rfind("saved ", 0) == 0) status_.clear();
  bool active = o.activeSelf();
  if (ImGui::Checkbox("active", &active)) {
    o.setActive(active);
    // The index -1 marks a value of the object itself; component fields pass their position in
    // components() instead.
    scenes.noteEdit(o, -1, "active");
  }
  ImGui::Text("tag %s, layer %d", o.tag().c_str(), o.layer());
  Node& n = o.node();
  vec3 pos = n.localPosition(), euler = n.localEulerAngles(), scale = n.localScale();
  // ImGui writes three floats starting at x, which relies on vec3 holding x, y and z one after
  // another.
  if (ImGui::DragFloat3("position", &pos.x, 0.1f)) {
    n.setLocalPosition(pos);
    scenes.noteEdit(o, -1, "position");
  }
  if (ImGui::DragFloat3("rotation", &euler.x, 0.5f)) {
    n.setLocalEulerAngles(euler);
    scenes.noteEdit(o, -1, "rotation");
  }
  if (ImGui::DragFloat3("scale", &scale.x, 0.01f)) {
    n.setLocalScale(scale);
    scenes.noteEdit(o, -1, "scale");
  }

  PathNames names(world);
  EditContext edits(world);
  for (size_t i = 0; i < o.components().size(); ++i) {
    Component* c = o.components()[i];
    // A destroyed component is skipped but still counts in i, so the index given to noteEdit stays
    // its true position in the list.
    if (c->isDestroyed()) continue;
    const TypeInfo& t = c->type();
    // Two components of one type have the same header text; the pointer keeps their ids apart.
    ImGui::PushID(c);
    // "enabled" is one of the reflected fields below
    if (ImGui::CollapsingHeader(t.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      t.forEachField(c, [&](const FieldInfo& f, void* obj) {
        Json value;
        // A field that cannot be read is shown as null, so one bad field does not stop the rest of
        // the window from being drawn.
        try {
          value = f.read(obj, names);
        } catch (const std::exception&) {
          value = nullptr;
        }
        Json changed;
        ImGui::PushID(f.name.c_str());
        if (editField(f, value, changed)) {
          try {
            f.write(obj, changed, edits);
            // Reached only when the write did not throw, so a refused value is never noted for
            // saving.
            scenes.noteEdit(o, static_cast<int>(i), f.name);
          } catch (const std::exception& e) {
            log::warning("inspector: {}.{}: {}", t.name, f.name, e.what());
          }
        }
        ImGui::PopID();
      });
    }
    ImGui::PopID();
  }
}

void Inspector::frame(World& world, const Input* input, vec2 screen, float dt) {
  // The order is fixed: context, input, NewFrame, the windows, then Render on both ways out, since
  // ImGui needs each frame closed before the next begins.
  ensureContext();
  feed(input, screen, dt);
  ImGui::NewFrame();
  if (!banner_.empty()) {
    // across the bottom, over the game, taking no input: it stays until the file is mended
    ImGui::SetNextWindowPos(ImVec2(10, screen.y - 10), ImGuiCond_Always, ImVec2(0, 1));
    // Height 0 fits the text, and the pivot (0, 1) above pins the lower left corner, so a longer
    // message grows upward. At 1280 by 720 the corner is at (10, 710) and the width 1260.
    ImGui::SetNextWindowSize(ImVec2(screen.x - 20, 0), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.85f);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
    if (ImGui::Begin("Content error", nullptr, flags)) {
      ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 0.45f, 0.4f, 1));
      ImGui::TextWrapped("%s", banner_.c_str());
      ImGui::PopStyleColor();
    }
    // End is due after Begin whatever Begin returned, hence outside the if.
    ImGui::End();
  }
  if (!visible_) {
    ImGui::Render();
    // With only the banner up, the game must keep the pointer and keyboard, so what an earlier
    // open window claimed is dropped.
    wantsPointer_ = wantsKeyboard_ = false;
    return;
  }
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  // At 1280 by 720 this is 420 by 700; a screen 300 wide gives 280. It applies only the first
  // time, so the user can resize the window afterwards.
  ImGui::SetNextWindowSize(ImVec2(std::min(420.f, screen.x - 20), std::max(200.f, screen.y - 20)),
                           ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector (F1)")) {
    ImGui::Text("%zu objects, frame %lld, time scale %.2f", world.objectCount(),
                static_cast<long long>(world.clock().frameCount()), world.clock().timeScale());
    size_t edits = world.system<Scenes>().edits().size();
    if (!status_.empty())
      ImGui::TextWrapped("%s", status_.c_str());
    else if (edits)
      ImGui::Text("%zu edit%s: Ctrl+S saves the scene", edits, edits == 1 ? "" : "s");
    if (ImGui::BeginChild("tree", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.4f), true)) {
      for (size_t i = 0; i < world.roots().size(); ++i) {
        SceneObject* r = world.roots()[i];
        if (!r->isDestroyed() && !r->isPrototype()) tree(*r);
      }
    }
    ImGui::EndChild();
    if (ImGui::BeginChild("details", ImVec2(0, 0), true)) {
      if (SceneObject* o = selected_.get())
        details(world, *o);
      else
        ImGui::TextDisabled("select an object");
    }
    ImGui::EndChild();
  }
  ImGui::End();
  ImGui::Render();
  ImGuiIO& io = ImGui::GetIO();
  // Kept for holdsPointer() and holdsKeyboard(), which answer from the last frame run.
  wantsPointer_ = io.WantCaptureMouse;
  wantsKeyboard_ = io.WantCaptureKeyboard;
}

void Inspector::paint(World& world, const Input* input, Painter2D& painter, float dt) {
  vec2 screen(painter.width(), painter.height());
  ensureContext();
  ImGuiIO& io = ImGui::GetIO();
  // Done here and not in ensureContext() because it needs a painter, and before frame() so that
  // the draw commands already carry the texture's id.
  if (!fontTexture_) {
    // uploaded once; ImGui keeps the pixels
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    // ImGui's first row is its v = 0, as the painter's is: no flip needed
    fontTexture_ = painter.uploadTexture(0, w, h, pixels);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
  }
  frame(world, input, screen, dt);
  ImDrawData* data = ImGui::GetDrawData();
  if (!data) return;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    // The buffers are members so their memory is reused from list to list and frame to frame.
    vertices_.resize(static_cast<size_t>(list->VtxBuffer.Size));
    for (int i = 0; i < list->VtxBuffer.Size; ++i) {
      const ImDrawVert& v = list->VtxBuffer[i];
      // ImGui's y runs down from the top and the painter's up from the bottom: y 10 on a screen
      // 720 high becomes 710.
      vertices_[static_cast<size_t>(i)] = {vec2(v.pos.x, screen.y - v.pos.y), vec2(v.uv.x, v.uv.y),
                                           unpack(v.col)};
    }
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      indices_.resize(cmd.ElemCount);
      // IdxOffset is where the command's indices start in the list; its indices count from
      // VtxOffset, which is added because the whole vertex list is passed to draw().
      for (unsigned i = 0; i < cmd.ElemCount; ++i)
        indices_[i] = list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)] + cmd.VtxOffset;
      int x0 = static_cast<int>(cmd.ClipRect.x), y0 = static_cast<int>(cmd.ClipRect.y);
      int x1 = static_cast<int>(cmd.ClipRect.z), y1 = static_cast<int>(cmd.ClipRect.w);
      if (x1 <= x0 || y1 <= y0) continue;
      // ClipRect holds two corners measured from the top, the scissor a lower left corner and a
      // size: rows 10 to 110 on a screen 720 high become y 610, height 100.
      painter.setScissor(x0, static_cast<int>(screen.y) - y1, x1 - x0, y1 - y0);
      auto texture = static_cast<uint32_t>(reinterpret_cast<intptr_t>(cmd.GetTexID()));
      painter.draw(vertices_.data(), vertices_.size(), indices_.data(), indices_.size(), texture);
    }
  }
  // The last command's clip would otherwise cut whatever is painted next.
  painter.clearScissor();
}

}  // namespace engine::app
