// The glTF pipeline: a model written by the generator reads back with its
// hierarchy, materials, vertex colours, texture and glass; broken documents
// are refused with a reason; the library reads files on its worker and a
// missing file shows a plain shape with one log line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "assets/models/model_doc.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/media/codec.h"
#include "platform/render/components.h"
#include "platform/render/model_library.h"
#include "platform/render/shapes.h"
#include "tests/support/engine_fixture.h"

namespace {

using render::shapes::Hex;

// Base64 for data URIs.
std::string Base64(const std::vector<uint8_t>& in) {
  // The standard Base64 alphabet, where the position of a character is the six-bit value it stands
  // for.
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    // Packs up to three bytes into the top of a 24-bit group, with missing bytes as zero, and cuts
    // it into four six-bit values. The single byte 0x4D gives 0x4D0000, whose first two values are
    // 19 and 16, so the output is "TQ==".
    uint32_t v = uint32_t(in[i]) << 16 | (i + 1 < in.size() ? uint32_t(in[i + 1]) << 8 : 0) |
                 (i + 2 < in.size() ? uint32_t(in[i + 2]) : 0);
    out += t[(v >> 18) & 63];
    out += t[(v >> 12) & 63];
    // A group with one byte left ends in two padding signs and a group with two bytes in one, so
    // the length is always a multiple of four.
    out += i + 1 < in.size() ? t[(v >> 6) & 63] : '=';
    out += i + 2 < in.size() ? t[v & 63] : '=';
  }
  return out;
}

// A one-triangle glTF document: three float positions and three indices.
nlohmann::json Triangle() {
  // 36 bytes for nine floats, 6 for three 16-bit indices, and 2 spare bytes that round the buffer
  // up to 44.
  std::vector<uint8_t> buf(36 + 6 + 2);
  const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const uint16_t idx[3] = {0, 1, 2};
  std::memcpy(buf.data(), pos, 36);
  // The indices start at byte 36, which must agree with the byteOffset of the second buffer view
  // below.
  std::memcpy(buf.data() + 36, idx, 6);
  // Accessor 0 reads the positions through view 0 (component type 5126, float) and accessor 1 the
  // indices through view 1 (5123, unsigned 16-bit). The broken cases further down change these
  // entries by position, so reordering an array here changes what they spoil.
  return {
      {"asset", {{"version", "2.0"}}},
      {"scene", 0},
      {"scenes", {{{"nodes", {0}}}}},
      {"nodes", {{{"name", "Tri"}, {"mesh", 0}}}},
      {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}}}}}},
      {"accessors",
       {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}, {"min", {0, 0, 0}}, {"max", {1, 1, 0}}},
        {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
      {"bufferViews", {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}}, {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}}}},
      {"buffers", {{{"byteLength", buf.size()}, {"uri", "data:application/octet-stream;base64," + Base64(buf)}}}},
  };
}

// Gives the JSON text as raw bytes, the form ReadModel takes for binary files as well.
std::vector<uint8_t> Bytes(const nlohmann::json& j) {
  std::string s = j.dump();
  return std::vector<uint8_t>(s.begin(), s.end());
}

// A small model as the generator writes one: a body with a light under it,
// a wheel beside it, a texture, glass and vertex colours.
modelgen::ModelDoc SampleDoc() {
  // Materials are added first and meshes then refer to them by name, so a name in AddMesh has to
  // match a spec above. The tests below depend on the names, the numbers and the order in which
  // meshes are added.
  modelgen::ModelDoc doc;
  doc.name = "sample";
  modelgen::MaterialSpec paint;
  paint.name = "Paint";
  paint.color = eng::Color(0.8f, 0.2f, 0.1f);
  paint.metallic = 0.25f;
  paint.roughness = 0.4f;
  doc.AddMaterial(paint);
  modelgen::MaterialSpec glass;
  glass.name = "Glass";
  glass.color = eng::Color(0.2f, 0.25f, 0.3f, 0.7f);
  glass.blend = true;
  doc.AddMaterial(glass);
  modelgen::MaterialSpec lamp;
  lamp.name = "Lamp";
  lamp.emission = eng::Color(1.f, 0.5f, 0.f);
  lamp.unlit = true;
  lamp.doubleSided = true;
  doc.AddMaterial(lamp);
  std::vector<uint8_t> px(4 * 4 * 4);
  // i is a byte offset, so red is three times the offset and differs in each pixel: pixel 3 starts
  // at byte 12 and gets 36. The largest is 60 * 3 = 180, which still fits in a byte.
  for (size_t i = 0; i < px.size(); i += 4) px[i] = uint8_t(i * 3), px[i + 1] = 100, px[i + 2] = 200, px[i + 3] = 255;
  modelgen::MaterialSpec printed;
  printed.name = "Printed";
  printed.texture = doc.AddTexture({"stripes", media::EncodePng(4, 4, px.data()), true});
  doc.AddMaterial(printed);

  auto body = std::make_shared<render::Mesh>();
  // White and a blue box share one mesh and one material, so the blue can only survive through the
  // vertex colours.
  render::shapes::BevelBox(*body, {0, 0.5f, 0}, {2, 1, 4}, 0.1f, Hex(0xFFFFFF));
  render::shapes::BevelBox(*body, {0.5f, 1.2f, 0}, {0.4f, 0.4f, 0.4f}, 0.f, Hex(0x204080));
  auto pane = std::make_shared<render::Mesh>();
  render::shapes::Panel(*pane, {-1, 1, 2.1f}, {1, 1, 2.1f}, {1, 2, 2.1f}, {-1, 2, 2.1f}, Hex(0xFFFFFF), {0, 0, 1});
  auto lampMesh = std::make_shared<render::Mesh>();
  render::shapes::BevelBox(*lampMesh, {0, 0, 0}, {0.3f, 0.1f, 0.1f}, 0.f, Hex(0xFFFFFF));
  auto wheel = std::make_shared<render::Mesh>();
  render::shapes::Cylinder(*wheel, {0, -0.1f, 0}, 0.3f, 0.2f, 12, Hex(0x303030));
  int b = doc.AddNode("Body");
  doc.AddMesh(b, body, "Paint");
  doc.AddMesh(b, pane, "Glass");
  // The same pane is added a second time with another material, which makes three primitives on
  // the body.
  doc.AddMesh(b, pane, "Printed");
  // The parent is the body's index, so this offset is relative to the body. The wheel below passes
  // -1 and becomes a second root.
  int l = doc.AddNode("HeadLights", b, {0.6f, 0.4f, 2.0f});
  doc.AddMesh(l, lampMesh, "Lamp");
  int w = doc.AddNode("WheelFR", -1, {0.9f, 0.3f, 1.4f});
  // A turn of half a radian about y gives the reader a rotation to carry through the change of
  // handedness.
  doc.nodes[size_t(w)].rotation = glm::angleAxis(0.5f, eng::Vec3(0, 1, 0));
  doc.AddMesh(w, wheel, "Paint");
  doc.extras["size"] = {2, 1.4f, 4};
  return doc;
}

TEST(GltfModel, GeneratedModelReadsBackWhole) {
  modelgen::ModelDoc doc = SampleDoc();
  std::vector<uint8_t> glb = doc.ToGlb();
  ASSERT_FALSE(glb.empty());
  std::string error, warning;
  auto m = render::ReadModel(glb, "sample", &error, &warning);
  ASSERT_NE(m, nullptr) << error;
  // A sound model must also produce no warning, since the reader can return a model and still
  // report a problem.
  EXPECT_TRUE(warning.empty()) << warning;

  // Hierarchy and placements, in the engine's space (the node to the right
  // of the body stays on the right through glTF's mirrored x).
  int body = m->FindNode("Body"), lights = m->FindNode("HeadLights"), wheel = m->FindNode("WheelFR");
  // A name that is not found gives a negative index, which would turn into a huge one in the
  // size_t casts below. These checks have to stop the test first.
  ASSERT_GE(body, 0);
  ASSERT_GE(lights, 0);
  ASSERT_GE(wheel, 0);
  EXPECT_EQ(m->nodes[size_t(lights)].parent, body);
  // Body and WheelFR have no parent, while HeadLights hangs under the body and is not a root.
  EXPECT_EQ(m->roots.size(), 2u);
  EXPECT_NEAR(m->nodes[size_t(lights)].translation.x, 0.6f, 1e-5);
  EXPECT_NEAR(m->nodes[size_t(wheel)].translation.x, 0.9f, 1e-5);
  eng::Quat q = m->nodes[size_t(wheel)].rotation;
  eng::Quat want = glm::angleAxis(0.5f, eng::Vec3(0, 1, 0));
  // A quaternion and its negative describe the same rotation, so the absolute value of the dot
  // product is compared with 1.
  EXPECT_NEAR(std::fabs(glm::dot(q, want)), 1.f, 1e-5);
  EXPECT_EQ(m->nodes[size_t(body)].primitives.size(), 3u);
  EXPECT_NEAR(m->extras["size"][1], 1.4f, 1e-5);

  // Geometry: positions where they were written, the small box blue through
  // its vertex colours, the outward normals still outward.
  const render::Mesh& mesh = *m->nodes[size_t(body)].primitives[0].mesh;
  EXPECT_EQ(mesh.vertices.size(), doc.meshes[0]->vertices.size());
  // The index order must match exactly: it fixes the winding of the triangles, which mirroring an
  // axis would otherwise reverse.
  EXPECT_EQ(mesh.indices, doc.meshes[0]->indices);
  bool sawBlue = false;
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const render::Vertex& a = mesh.vertices[i];
    const render::Vertex& e = doc.meshes[0]->vertices[i];
    // The fatal form stops at the first bad vertex instead of reporting the same fault for every
    // one.
    ASSERT_NEAR(glm::distance(a.position, e.position), 0.f, 1e-5);
    ASSERT_GT(glm::dot(a.normal, e.normal), 0.999f);
    // Allows one step of difference per channel for rounding on the way through the file.
    for (int k = 0; k < 4; ++k) ASSERT_NEAR(int(a.color[size_t(k)]), int(e.color[size_t(k)]), 1);
    sawBlue |= a.color == render::shapes::Hex(0x204080);
  }
  EXPECT_TRUE(sawBlue);
  // The 2-wide body box gives the minimum x of -1 and the pane gives the maximum z of 2.1. Had x
  // stayed mirrored, the wheel at 0.9 with radius 0.3 would have reached beyond -1.
  render::Bounds bb = m->bounds();
  EXPECT_NEAR(bb.min.x, -1.f, 1e-4);
  EXPECT_NEAR(bb.max.z, 2.1f, 1e-4);

  // Materials: colour (sRGB), metal and roughness, blended glass, unlit and
  // two-sided lamp with its emission, the texture's pixels.
  auto paint = m->FindMaterial("Paint");
  ASSERT_NE(paint, nullptr);
  // Colour channels get a wider tolerance than metallic, roughness and alpha, because they are
  // converted between colour spaces on the way.
  EXPECT_NEAR(paint->color.r, 0.8f, 0.01f);
  EXPECT_NEAR(paint->color.g, 0.2f, 0.01f);
  EXPECT_NEAR(paint->metallic, 0.25f, 1e-4);
  EXPECT_NEAR(paint->roughness, 0.4f, 1e-4);
  EXPECT_EQ(paint->queue(), render::RenderQueue::Opaque);
  auto glass = m->FindMaterial("Glass");
  ASSERT_NE(glass, nullptr);
  EXPECT_TRUE(glass->transparent);
  EXPECT_NEAR(glass->color.a, 0.7f, 1e-4);
  auto lamp = m->FindMaterial("Lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_TRUE(lamp->unlit);
  EXPECT_TRUE(lamp->doubleSided);
  EXPECT_NEAR(lamp->emission.g, 0.5f, 0.01f);
  auto printed = m->FindMaterial("Printed");
  ASSERT_NE(printed, nullptr);
  // The cast gives null for a missing texture or one of another kind, so the check after it covers
  // both.
  auto* tex = dynamic_cast<media::Texture2D*>(printed->mainTexture.get());
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 4);
  EXPECT_EQ(tex->wrapMode, media::WrapMode::Repeat);
  // Byte 12 is the red of pixel 3, written as 36. If the rows came back upside down it would be
  // the red from byte 60, which is 180.
  EXPECT_EQ(tex->pixels()[4 * 3], uint8_t(4 * 3 * 3));
  // Byte 2 is the blue of the first pixel, so a swap of red and blue would show here.
  EXPECT_EQ(tex->pixels()[2], 200);
}

TEST(GltfModel, BrokenDocumentsAreRefusedWithAReason) {
  struct Case {
    const char* what;
    // Changes a good document in one place, so that a refusal can be traced to that change alone.
    std::function<void(nlohmann::json&)> spoil;
  };
  // The numbers are chosen to overrun clearly. 300 positions need 3600 bytes where the view has
  // 36, and a view of 4000 bytes lies in a 44-byte buffer. In the index case byte 12 holds the
  // float 1.0, whose bits read as an integer are 1065353216, far beyond three vertices.
  const Case cases[] = {
      {"accessor past its view", [](nlohmann::json& j) { j["accessors"][0]["count"] = 300; }},
      {"view past its buffer", [](nlohmann::json& j) { j["bufferViews"][1]["byteLength"] = 4000; }},
      {"index past the vertices", [](nlohmann::json& j) {
         // The float 1.0 read as an index.
         j["accessors"][1] = {{"bufferView", 0}, {"byteOffset", 12}, {"componentType", 5125}, {"count", 3}, {"type", "SCALAR"}};
       }},
      {"missing accessor", [](nlohmann::json& j) { j["meshes"][0]["primitives"][0]["indices"] = 7; }},
      {"no positions", [](nlohmann::json& j) { j["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); }},
      {"node loop", [](nlohmann::json& j) {
         // A and B are each other's child, so a walk down from the scene's root would not end
         // without a check for loops.
         j["nodes"] = {{{"name", "A"}, {"children", {1}}}, {{"name", "B"}, {"children", {0}}}};
       }},
      {"bad child", [](nlohmann::json& j) { j["nodes"][0]["children"] = {5}; }},
      {"missing mesh", [](nlohmann::json& j) { j["nodes"][0]["mesh"] = 3; }},
  };
  std::string error;
  // The unspoiled triangle has to load first. Otherwise the refusals below could come from a
  // mistake in the base document.
  ASSERT_NE(render::ReadModel(Bytes(Triangle()), "ok", &error), nullptr) << error;
  for (const Case& c : cases) {
    nlohmann::json j = Triangle();
    c.spoil(j);
    // Cleared each time, so that the reason left by one case cannot pass for the reason of the
    // next.
    error.clear();
    EXPECT_EQ(render::ReadModel(Bytes(j), "bad", &error), nullptr) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // Bytes that are not a model at all, and a binary file cut short.
  std::vector<uint8_t> glb = SampleDoc().ToGlb();
  std::vector<uint8_t> cut(glb.begin(), glb.begin() + long(glb.size() / 2));
  std::vector<uint8_t> future = glb;
  // A GLB file keeps its version as a little-endian number in bytes 4 to 7, so raising the low
  // byte makes it 3 and leaves everything else intact.
  future[4] = 3;  // version
  for (const auto& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{'<', 'h', 't', 'm', 'l', '>'}, cut, future}) {
    error.clear();
    EXPECT_EQ(render::ReadModel(bytes, "bad", &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

TEST(GltfModel, ATextureThatDoesNotDecodeIsDroppedAndTheModelKept) {
  modelgen::ModelDoc doc = SampleDoc();
  // Replaced before the document is packed, so the container is well formed and only the image
  // inside it is bad.
  doc.textures[0].png = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
  std::string error, warning;
  auto m = render::ReadModel(doc.ToGlb(), "sample", &error, &warning);
  ASSERT_NE(m, nullptr) << error;
  // The warning has to name the image by its index, so that someone with a large model can find
  // it.
  EXPECT_NE(warning.find("image 0"), std::string::npos) << warning;
  // The material stays and loses only its texture, so meshes that use it still have something to
  // draw with.
  EXPECT_EQ(m->FindMaterial("Printed")->mainTexture, nullptr);
  EXPECT_TRUE(m->textures.empty());
}

// Runs a real engine together with the program-wide model library. The library's state is reset on
// both sides of a test, because files kept by one test would otherwise answer the requests of the
// next. Requests are read on a worker, so a test sets up its slots, calls StepUntilRead and only
// then looks at what was built.
class ModelLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    render::ModelLibrary::ResetState();
    dir_ = testsupport::MakeScratchDir("parkade-models");
    ASSERT_FALSE(dir_.empty());
    engine_ = std::make_unique<eng::Engine>();
  }
  void TearDown() override {
    // The objects go first, then the engine, and the library is cleared after both, when no slot
    // is left that refers to a model.
    engine_->UnloadEverything();
    engine_.reset();
    render::ModelLibrary::ResetState();
    // Drops the streaming assets path that a test may have pointed at the scratch folder, which is
    // deleted next.
    eng::Application::ResetState();
    testsupport::RemoveScratchDir(dir_);
  }
  // Steps frames on the real clock until the worker has read everything.
  void StepUntilRead() {
    // Waits in short slices with a frame between them and gives up after 3000, so a stuck worker
    // fails the test rather than hanging it.
    for (int i = 0; i < 3000 && !render::ModelLibrary::WaitAll(0.001); ++i) engine_->Step();
    // The loop ends without a step once the wait succeeds, so one more frame lets the slots build
    // what has just arrived.
    engine_->Step();
  }
  int LogLinesWith(const std::string& text) {
    int n = 0;
    // Adds one for each line that contains the text, however often it occurs within that line.
    for (auto& l : eng::Log::Lines()) n += l.text.find(text) != std::string::npos;
    return n;
  }
  std::string dir_;
  std::unique_ptr<eng::Engine> engine_;
};

TEST_F(ModelLibraryTest, PlacedModelIsBuiltWhenReadWithNamedNodesAttachedAndMaterialsReplaced) {
  eng::Application::setStreamingAssetsPath(dir_);
  std::filesystem::create_directories(dir_ + "/models");
  std::string path = render::ModelLibrary::PathOf("sample");
  ASSERT_EQ(path, dir_ + "/models/sample.glb");
  ASSERT_TRUE(SampleDoc().WriteGlb(path));
  auto* car = eng::GameObject::Create("Car");
  auto* pivot = eng::GameObject::Create("WheelFR", car);
  // Differs from the wheel's place in the file, (0.9, 0.3, 1.4), so the check further down can
  // tell whether the model moved the pivot.
  pivot->transform()->setLocalPosition({1.2f, 0.3f, 1.5f});  // where the physics wants it
  render::ModelBuildOptions opts;
  // Maps a node name in the model to an object that already exists. The node's mesh goes onto that
  // object instead of a new child.
  opts.attach["WheelFR"] = pivot;
  auto red = render::Material::Create(eng::Color(1, 0, 0));
  red->name = "Paint";
  opts.materials["Paint"] = red;
  auto* slot = car->AddComponent<render::ModelSlot>();
  slot->load = render::ModelLibrary::RequestFile(path);
  slot->options = opts;
  int built = 0;
  // Set before any frame is stepped, so the build cannot happen unnoticed. It refers to a local
  // counter and so must not be called after the test returns.
  slot->onBuilt = [&built](render::ModelSlot&) { ++built; };
  StepUntilRead();
  ASSERT_TRUE(slot->built());
  EXPECT_FALSE(slot->usedPlaceholder());
  EXPECT_EQ(built, 1);
  // The slot switches itself off once its model is built.
  EXPECT_FALSE(slot->enabled());
  eng::Transform* lights = car->transform()->Find("Body/HeadLights");
  ASSERT_NE(lights, nullptr);
  EXPECT_NE(lights->gameObject()->GetComponent<render::MeshRenderer>(), nullptr);
  // The wheel's mesh went into the pivot, which kept its place; it is painted red.
  auto* wheelRenderer = pivot->GetComponent<render::MeshRenderer>();
  ASSERT_NE(wheelRenderer, nullptr);
  // Compares pointers: the renderer must use the very material that was passed in, not a copy of
  // it or the one from the file.
  EXPECT_EQ(wheelRenderer->material, red);
  EXPECT_EQ(pivot->transform()->localPosition(), eng::Vec3(1.2f, 0.3f, 1.5f));
  // Finding the pivot under this name shows that the lookup still leads to the object made above.
  EXPECT_EQ(car->transform()->Find("WheelFR"), pivot->transform());
  // The second primitive of the body got its own child, named after its material.
  EXPECT_NE(car->transform()->Find("Body/Glass"), nullptr);
  // Read once, kept: placing it again by name builds it at once.
  EXPECT_GT(render::ModelLibrary::MemoryBytes(), 0u);
  auto* again = render::PlaceModel(eng::GameObject::Create("Again"), "sample");
  // The second placement shares the load of the first, though one asked by path and the other by
  // name.
  EXPECT_EQ(again->load, slot->load);
  // No frame has been stepped since PlaceModel, so a model already in memory must be built within
  // the call.
  EXPECT_TRUE(again->built());
  EXPECT_NE(again->transform()->Find("Body/HeadLights"), nullptr);
}

TEST_F(ModelLibraryTest, MissingOrBrokenFileShowsAPlainShapeAndLogsOnce) {
  std::string broken = dir_ + "/broken.glb";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // requested. It begins with the four bytes of a real GLB, so looking at those alone would not be
  // enough to refuse it.
  std::ofstream(broken) << "glTF but not really";
  for (const std::string& path : {dir_ + "/missing.glb", broken}) {
    std::vector<render::ModelSlot*> slots;
    // Two slots ask for the same file, which is what gives the count of one log line its meaning:
    // a line per slot would make it 2.
    for (int i = 0; i < 2; ++i) {
      auto* go = eng::GameObject::Create("Prop");
      auto* slot = go->AddComponent<render::ModelSlot>();
      slot->load = render::ModelLibrary::RequestFile(path);
      // The sides differ, so the scale check below would notice swapped axes as well as a size
      // that was ignored.
      slot->placeholderSize = {1, 2, 3};
      slots.push_back(slot);
    }
    StepUntilRead();
    for (auto* slot : slots) {
      ASSERT_TRUE(slot->built());
      // A failed load still counts as built. The slot ends with a placeholder instead of waiting
      // for ever.
      EXPECT_TRUE(slot->usedPlaceholder());
      eng::Transform* ph = slot->transform()->Find("Placeholder");
      ASSERT_NE(ph, nullptr);
      EXPECT_EQ(ph->localScale(), eng::Vec3(1, 2, 3));
      EXPECT_NE(ph->gameObject()->GetComponent<render::MeshRenderer>(), nullptr);
    }
    // The searched text includes the path, so the missing file and the broken one are counted
    // apart.
    EXPECT_EQ(LogLinesWith("Models: cannot load " + path), 1) << path;
  }
}

}  // namespace
