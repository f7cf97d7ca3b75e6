// OpenGL renderer: meshes with a directional light, ambient light and a PCF
// shadow map (or blob shadows at low quality), sky gradient, grid and debug
// lines, render-texture cameras, MSAA and resolution scale, and the UI.
#include "platform/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "platform/engine/log.h"
#include "platform/render/gpu_garbage.h"
#include "platform/render/render_settings.h"
#include "platform/render/shaders.h"

namespace render {

// Draws a FrameDrawList with OpenGL: a shadow map when wanted, then each camera pass into its
// texture or an offscreen scene target, which is finally scaled into the window with the UI on
// top. Init must succeed, with a current context, before DrawFrame. Meshes and textures carry
// their own GPU names, uploaded on first use and again when their revision changes, and forgotten
// when the context number changes. Deletions wait in a shared garbage list that DrawFrame empties.
// Shader sources have no version line, so the header made here goes in front of them.
std::string ShaderHeader(bool es) {
  return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

namespace {

// Line vertices are already in world space, so there is no model matrix.
const char* kLineVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kLineFS = R"(
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = vColor; }
)";

// Maps pixels to clip space with the origin at the bottom left: on a 1920 wide screen x = 480
// becomes -0.5. No y flip happens here, so UI positions count upwards.
const char* kUiVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// `uFlipY` follows the flag TextureName returns, as pictures and render textures store their rows
// in opposite order.
const char* kUiFS = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uFlipY;
layout(location = 0) out vec4 oColor;
void main() {
  vec2 uv = vUV;
  if (uFlipY == 1) uv.y = 1.0 - uv.y;
  oColor = texture(uTex, uv) * vColor;
}
)";

// Returns 0 with the compiler's log in `err` when the source doesn't compile; the shader object is
// then already deleted. Logs longer than the buffer are cut.
GLuint Compile(GLenum type, const std::string& src, std::string& err) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    err = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Builds a program from two sources, or returns 0 with `err` set and nothing left behind.
GLuint Link(const char* vs, const char* fs, std::string& err) {
  std::string h = ShaderHeader(false);
  GLuint v = Compile(GL_VERTEX_SHADER, h + vs, err);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, h + fs, err);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting attached shaders only marks them; they go away together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    err = log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// A program and its uniform locations by name, each asked of the driver once. A name the program
// doesn't use gives -1, which is cached too and which glUniform calls ignore. `id` must be linked
// before the first lookup.
struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> locs;
  GLint operator[](const char* n) {
    auto it = locs.find(n);
    if (it != locs.end()) return it->second;
    GLint l = glGetUniformLocation(id, n);
    locs.emplace(n, l);
    return l;
  }
};

// Called when a texture lets go of its GPU name, possibly at a moment when no GL call may be made,
// so the name is only queued. A name from an earlier context is dropped: in the current one the
// same number could belong to another texture.
void ReleaseTexture(unsigned name, uint64_t context) {
  if (context == detail::Garbage().context) detail::Garbage().textures.push_back(name);
}

// Forgets GPU names made under an earlier context.
template <class T>
void Refresh(const T& o) {
  // The old names aren't deleted, since they mean nothing in the new context. Zeroed names make
  // the Ensure functions and TextureName generate fresh ones.
  if (o.gpuContext != detail::Garbage().context) {
    o.gpuContext = detail::Garbage().context;
    o.gpuRevision = 0;
    // Each `requires` checks which GPU fields the type has, so one function serves meshes,
    // pictures and render textures. The object is const here, so those fields have to be mutable.
    if constexpr (requires { o.gpuVao; }) o.gpuVao = o.gpuVbo = o.gpuIbo = 0;
    if constexpr (requires { o.gpuName; }) o.gpuName = 0;
    if constexpr (requires { o.gpuFbo; }) o.gpuFbo = o.gpuDepth = 0;
  }
}

// sRGB colour to linear light.
eng::Vec3 Linear(const eng::Color& c) {
  // The curve is linear near black and a power above: 0.5 becomes about 0.214. Alpha is not part
  // of the result.
  auto f = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return {f(c.r), f(c.g), f(c.b)};
}

// Seven packed floats; the attribute offsets in Init rely on the colour starting after three of
// them.
struct LineVertex {
  float x, y, z;
  float r, g, b, a;
};

// What each instance of an instanced draw reads (attributes 4-7 and 8-10).
struct Instance {
  float model[16];
  float normal[9];
};
// A mat4 attribute takes four locations and a mat3 three, so these follow the mesh's own
// attributes 0 to 3 without a gap.
constexpr GLuint kModelAttrib = 4, kNormalAttrib = 8;

}  // namespace

// All GL objects and working state of the renderer. Most methods leave GL state behind that the
// next one counts on, so the order of calls in DrawFrame matters.
struct GlRenderer::Impl {
  Program mesh, depth, sky, line, ui;
  GLuint emptyVao = 0, lineVao = 0, lineVbo = 0, uiVao = 0, uiVbo = 0;
  GLuint white = 0;
  std::shared_ptr<media::Texture2D> blob;
  // Screen scene target: multisampled (optional) and resolved.
  GLuint msFbo = 0, msColor = 0, msDepth = 0;
  GLuint resFbo = 0, resColor = 0, resDepth = 0;
  // The -1 matches no sample count, so the first EnsureSceneTarget always builds.
  int sceneW = 0, sceneH = 0, sceneSamples = -1;
  int maxSamples = 0;
  // Shadow map.
  GLuint shadowFbo = 0, shadowTex = 0;
  // Stays 0 until a shadow map exists; DrawItems checks for that before dividing by it.
  int shadowSize = 0;
  eng::Mat4 lightViewProj{1};
  // Reset at the start of each frame and set by RenderShadowMap. One map serves all screen passes
  // of the frame.
  bool shadowReady = false;
  std::string info;
  int drawCalls = 0;
  // Instances of the draws being made; one buffer, refilled per item list.
  GLuint instanceVbo = 0;
  std::vector<Instance> instances;
  // Overwritten by each UploadInstances, so a caller must finish walking its runs before the next
  // upload.
  DrawBatches batches;
  // Window size of the last DrawFrame, which ReadPixels reads back.
  int lastW = 0, lastH = 0;

  // Deletes the queued names in bulk and empties the queues. Needs the context current, so it is
  // called from DrawFrame and the destructor rather than where objects die.
  void CollectGarbage() {
    auto& g = detail::Garbage();
    if (!g.buffers.empty()) glDeleteBuffers(GLsizei(g.buffers.size()), g.buffers.data());
    if (!g.vertexArrays.empty()) glDeleteVertexArrays(GLsizei(g.vertexArrays.size()), g.vertexArrays.data());
    if (!g.textures.empty()) glDeleteTextures(GLsizei(g.textures.size()), g.textures.data());
    if (!g.framebuffers.empty()) glDeleteFramebuffers(GLsizei(g.framebuffers.size()), g.framebuffers.data());
    if (!g.renderbuffers.empty()) glDeleteRenderbuffers(GLsizei(g.renderbuffers.size()), g.renderbuffers.data());
    g.buffers.clear();
    g.vertexArrays.clear();
    g.textures.clear();
    g.framebuffers.clear();
    g.renderbuffers.clear();
  }

  // Uploads (or refreshes) a picture; render textures are already on the GPU.
  GLuint TextureName(const media::Texture* t, bool& flipY) {
    // Gives the GL name to bind for a texture, with the white pixel standing in for a null or
    // empty one. `flipY` is true only for pictures: their first row is uploaded to v = 0, and
    // flipping shows it at v = 1.
    flipY = false;
    if (!t) return white;
    if (auto* rt = dynamic_cast<const RenderTexture*>(t)) {
      EnsureRenderTarget(*rt);
      return rt->gpuName;
    }
    auto* t2 = dynamic_cast<const media::Texture2D*>(t);
    if (!t2 || t2->width() <= 0 || t2->height() <= 0) return white;
    flipY = true;
    Refresh(*t2);
    // An unchanged revision needs no upload. A changed one reloads the whole picture under the
    // same name.
    if (t2->gpuName && t2->gpuRevision == t2->revision()) return t2->gpuName;
    if (!t2->gpuName) glGenTextures(1, &t2->gpuName);
    // Binds to whichever texture unit is active, so callers select unit 0 first; otherwise an
    // upload would replace the shadow map on unit 1.
    glBindTexture(GL_TEXTURE_2D, t2->gpuName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t2->pixels().data());
    bool point = t2->filterMode == media::FilterMode::Point;
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    // Filter and wrap modes are applied only together with an upload.
    GLint wrap = t2->wrapMode == media::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t2->gpuRevision = t2->revision();
    return t2->gpuName;
  }

  // Creates or resizes the colour texture, depth buffer and framebuffer behind a render texture.
  // The names survive a resize; only their storage is replaced.
  void EnsureRenderTarget(const RenderTexture& rt) {
    Refresh(rt);
    if (rt.gpuFbo && rt.gpuRevision == rt.revision()) return;
    if (!rt.gpuName) glGenTextures(1, &rt.gpuName);
    glBindTexture(GL_TEXTURE_2D, rt.gpuName);
    // Null data reserves storage only; the content is undefined until something draws or clears
    // it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Depth is a renderbuffer because it is only tested against and never sampled.
    if (!rt.gpuDepth) glGenRenderbuffers(1, &rt.gpuDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, rt.gpuDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt.width(), rt.height());
    if (!rt.gpuFbo) glGenFramebuffers(1, &rt.gpuFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, rt.gpuFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt.gpuName, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rt.gpuDepth);
    rt.gpuRevision = rt.revision();
  }

  // Uploads a mesh when its revision has changed and records its layout in its vertex array, so a
  // draw needs to bind only that.
  void EnsureMesh(const Mesh& m) {
    Refresh(m);
    if (m.gpuVao && m.gpuRevision == m.revision()) return;
    if (!m.gpuVao) {
      glGenVertexArrays(1, &m.gpuVao);
      glGenBuffers(1, &m.gpuVbo);
      glGenBuffers(1, &m.gpuIbo);
    }
    // The vertex array must be bound first, as it records the index buffer binding and the
    // attribute pointers set below.
    glBindVertexArray(m.gpuVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.gpuVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(Vertex)), m.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpuIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    // Four bytes per colour, normalized, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    // The instance's matrices advance once per instance; BindInstances points
    // them into the instance buffer before each draw.
    for (GLuint a = kModelAttrib; a < kNormalAttrib + 3; ++a) {
      glEnableVertexAttribArray(a);
      // A divisor of 1 moves to the next matrix per instance instead of per vertex.
      glVertexAttribDivisor(a, 1);
    }
    m.gpuRevision = m.revision();
  }

  // Batches the items and fills the instance buffer in the batches' order.
  void UploadInstances(const std::vector<DrawItem>& items, Batching how, bool normals) {
    // With instancing off, every item becomes a run of one, and callers walk the runs in the same
    // way.
    BatchDraws(items, RenderSettings::instancing ? how : Batching::Each, batches);
    instances.resize(batches.order.size());
    for (size_t k = 0; k < batches.order.size(); ++k) {
      // Instances are written in batch order, so a run's instances sit side by side and `first`
      // indexes this buffer directly.
      const eng::Mat4& model = items[batches.order[k]].model;
      Instance& in = instances[k];
      std::memcpy(in.model, glm::value_ptr(model), sizeof in.model);
      if (normals) {
        // The inverse transpose keeps normals perpendicular under uneven scale: a model stretched
        // by 2 along x scales the normal's x by 0.5. The depth pass asks for none and saves the
        // inverse.
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
        std::memcpy(in.normal, glm::value_ptr(nm), sizeof in.normal);
      }
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Replaces the whole store each time, so the driver can hand out fresh memory while earlier
    // draws still read the old one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
  }

  // Binds the mesh with the instance attributes starting at a run's first
  // instance, and draws the run.
  void DrawRun(const Mesh& mesh, const render::DrawRun& run) {
    // EnsureMesh can change the array buffer binding, so the instance buffer is bound after it:
    // glVertexAttribPointer records whatever buffer is bound at that moment.
    EnsureMesh(mesh);
    glBindVertexArray(mesh.gpuVao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // OpenGL 3.3 has no base instance for draws, so the pointers themselves are moved to the run's
    // start. An Instance is 25 floats or 100 bytes, so a run with `first` 3 starts at byte 300.
    const size_t base = size_t(run.first) * sizeof(Instance);
    // Each column is an attribute of its own, 16 bytes apart for the model and 12 for the normal
    // matrix. The second normal column of instance 3 lies at 300 + 64 + 12 = 376.
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(kModelAttrib + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + offsetof(Instance, model) + c * 4 * sizeof(float)));
    for (GLuint c = 0; c < 3; ++c)
      glVertexAttribPointer(kNormalAttrib + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * 3 * sizeof(float)));
    const GLsizei count = GLsizei(mesh.indices.size());
    // A plain draw reads element 0 of the per-instance attributes, which is this run's first
    // instance.
    if (run.count == 1) glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    else glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, GLsizei(run.count));
    ++drawCalls;
  }

  // Keeps the offscreen target at the given size and sample count, rebuilding it when either
  // changes. `resFbo` always exists afterwards; `msFbo` is 0 when multisampling is off or
  // unsupported, and DrawFrame then draws into `resFbo` directly.
  void EnsureSceneTarget(int w, int h, int samples) {
    samples = std::min(samples, maxSamples);
    if (w == sceneW && h == sceneH && samples == sceneSamples) return;
    auto& g = detail::Garbage();
    (void)g;
    // Deleted at once rather than queued, as this runs inside a frame with the context current.
    if (msFbo) glDeleteFramebuffers(1, &msFbo);
    if (msColor) glDeleteRenderbuffers(1, &msColor);
    if (msDepth) glDeleteRenderbuffers(1, &msDepth);
    msFbo = msColor = msDepth = 0;
    if (!resFbo) {
      glGenFramebuffers(1, &resFbo);
      glGenTextures(1, &resColor);
      glGenRenderbuffers(1, &resDepth);
    }
    glBindTexture(GL_TEXTURE_2D, resColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The resolved target has its own depth buffer for the case where the scene is drawn straight
    // into it.
    glBindRenderbuffer(GL_RENDERBUFFER, resDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, resFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resDepth);
    if (samples > 1) {
      glGenFramebuffers(1, &msFbo);
      glGenRenderbuffers(1, &msColor);
      glGenRenderbuffers(1, &msDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, msColor);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
      glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
      glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
      // An incomplete multisampled target falls back to the plain one. The sample count is still
      // recorded below, so the failed setup isn't tried again each frame.
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &msFbo);
        glDeleteRenderbuffers(1, &msColor);
        glDeleteRenderbuffers(1, &msDepth);
        msFbo = msColor = msDepth = 0;
      }
    }
    sceneW = w;
    sceneH = h;
    sceneSamples = samples;
  }

  // Makes the square depth texture and its framebuffer, and reallocates only when the size
  // changes.
  void EnsureShadowMap(int size) {
    if (size == shadowSize && shadowFbo) return;
    if (!shadowTex) glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lookups return the result of comparing against a reference depth instead of the depth
    // itself, so linear filtering blends lit and shadowed texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // There is no colour attachment, so colour drawing and reading are switched off for the
    // framebuffer to count as complete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize = size;
  }

  // Draws the pass's casters into the depth map as the light sees them and leaves `lightViewProj`
  // for DrawItems. It changes framebuffer, viewport and culling, so DrawFrame calls it before it
  // sets up the pass.
  void RenderShadowMap(const CameraPass& pass, const Light& light, int size) {
    EnsureShadowMap(size);
    // A box around what the camera looks at, seen along the light.
    eng::Vec3 dir = glm::normalize(light.transform()->forward());
    // The box is 80 units wide. Its centre lies 24 units (40 * 0.6) ahead of the eye and is then
    // dropped to y = 0.
    float radius = 40.f;
    eng::Vec3 fwd = glm::normalize(pass.camera->transform()->forward());
    eng::Vec3 centre = pass.eye + fwd * (radius * 0.6f);
    centre.y = 0;
    // Snap to texels so the shadows don't swim as the camera moves.
    eng::Vec3 up = std::fabs(dir.y) > 0.99f ? eng::Vec3(0, 0, 1) : eng::Vec3(0, 1, 0);
    // The light's eye sits 100 units back from the centre. `up` switches to z for a nearly
    // vertical light, since a view can't be built from parallel direction and up vectors.
    eng::Mat4 view = glm::lookAtLH(centre - dir * 100.f, centre, up);
    float texel = 2 * radius / float(size);
    eng::Vec4 c = view * eng::Vec4(centre, 1);
    eng::Vec2 snap{std::floor(c.x / texel) * texel - c.x, std::floor(c.y / texel) * texel - c.y};
    view = glm::translate(eng::Mat4(1), eng::Vec3(snap, 0)) * view;
    // With the centre 100 units away, depths 1 to 250 cover casters from 99 units before it to 150
    // units behind it.
    eng::Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 1.f, 250.f);
    lightViewProj = proj * view;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, so lit surfaces don't shadow
    // themselves.
    glPolygonOffset(1.5f, 4.f);
    // Both sides of a face cast, so open or single-sided meshes block light from either direction.
    glDisable(GL_CULL_FACE);
    glUseProgram(depth.id);
    glUniformMatrix4fv(depth["uLightViewProj"], 1, GL_FALSE, glm::value_ptr(lightViewProj));
    const std::vector<DrawItem>& casters = pass.shadowCasters;
    UploadInstances(casters, Batching::Depth, false);
    for (const render::DrawRun& run : batches.runs) {
      const DrawItem& it = casters[batches.order[run.first]];
      // Checking the first item is enough: Depth batching never mixes blended and solid materials
      // in one run.
      if (it.material && it.material->transparent) continue;
      DrawRun(*it.mesh, run);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowReady = true;
  }

  // Fills the pass's viewport behind everything else. Depth test and writes are off meanwhile, so
  // the cleared depth stays untouched for the meshes, and both are on again at the end.
  void DrawSky(const CameraPass& pass) {
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(sky.id);
    // The inverse lets the shader turn screen positions back into world directions.
    eng::Mat4 inv = glm::inverse(pass.projection * pass.view);
    glUniformMatrix4fv(sky["uInvViewProj"], 1, GL_FALSE, glm::value_ptr(inv));
    const eng::Color& top = RenderSettings::skyColor;
    const eng::Color& hor = RenderSettings::horizonColor;
    const eng::Color& gnd = RenderSettings::groundColor;
    glUniform3f(sky["uSky"], top.r, top.g, top.b);
    glUniform3f(sky["uHorizon"], hor.r, hor.g, hor.b);
    glUniform3f(sky["uGround"], gnd.r, gnd.g, gnd.b);
    Light* light = Light::main();
    glUniform1i(sky["uSun"], light ? 1 : 0);
    if (light) {
      // A light's forward is the way its rays travel, so the sun lies the opposite way.
      eng::Vec3 toSun = -glm::normalize(light->transform()->forward());
      glUniform3f(sky["uSunDir"], toSun.x, toSun.y, toSun.z);
      eng::Vec3 sc = Linear(light->color) * light->intensity;
      glUniform3f(sky["uSunColor"], sc.x, sc.y, sc.z);
    }
    // The core profile needs some vertex array bound even though this draw has no vertex
    // attributes; three vertices make one triangle over the whole viewport.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
  }

  // Uniform locations of the lit program, looked up once.
  struct LitLocations {
    // FindLitLocations fills these by position, so a field added or moved here needs the same
    // change in its list.
    GLint viewProj, lightViewProj, lightDir, lightColor, skyAmbient, groundAmbient, eye, fogColor, fog, specular;
    GLint tex, shadowMap, pcf, shadowStrength, shadowTexel;
    GLint color, hasTex, flipY, uvScaleOffset, emission, unlit, metallic, roughness;
    GLint shadowOn;
  } lit{};

  // Must run after the lit program is linked, as locations belong to a linked program.
  void FindLitLocations() {
    Program& p = mesh;
    lit = {p["uViewProj"], p["uLightViewProj"], p["uLightDir"], p["uLightColor"], p["uSkyAmbient"],
           p["uGroundAmbient"], p["uEye"], p["uFogColor"], p["uFog"], p["uSpecular"],
           p["uTex"], p["uShadowMap"], p["uPcf"], p["uShadowStrength"], p["uShadowTexel"],
           p["uColor"], p["uHasTex"], p["uFlipY"], p["uUVScaleOffset"], p["uEmission"], p["uUnlit"], p["uMetallic"],
           p["uRoughness"], p["uShadowOn"]};
  }

  // Draws the items with the lit program, repeated ones instanced as `how`
  // allows.
  void DrawItems(const std::vector<DrawItem>& items, Batching how, const CameraPass& pass, bool shadowsOn, int pcf,
                 float strength, bool highlights) {
    // Returns before touching any GL state, so `batches` also keeps its former content.
    if (items.empty()) return;
    glUseProgram(mesh.id);
    eng::Mat4 vp = pass.projection * pass.view;
    glUniformMatrix4fv(lit.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
    glUniformMatrix4fv(lit.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    Light* light = Light::main();
    // Without a light the direction is a harmless default and the colour is black, leaving ambient
    // light alone.
    eng::Vec3 ldir = light ? glm::normalize(light->transform()->forward()) : eng::Vec3(0, -1, 0);
    eng::Vec3 lc = light ? Linear(light->color) * light->intensity : eng::Vec3(0);
    glUniform3f(lit.lightDir, ldir.x, ldir.y, ldir.z);
    glUniform3f(lit.lightColor, lc.x, lc.y, lc.z);
    eng::Vec3 sky = Linear(RenderSettings::ambientLight), ground = Linear(RenderSettings::groundColor) * 0.6f;
    glUniform3f(lit.skyAmbient, sky.x, sky.y, sky.z);
    glUniform3f(lit.groundAmbient, ground.x, ground.y, ground.z);
    glUniform3f(lit.eye, pass.eye.x, pass.eye.y, pass.eye.z);
    eng::Vec3 fog = Linear(RenderSettings::horizonColor);
    glUniform3f(lit.fogColor, fog.x, fog.y, fog.z);
    // The map and other texture cameras see no fog.
    const bool fogged = !pass.toTexture && RenderSettings::fogEnd > RenderSettings::fogStart;
    // A fog end not above its start counts as no fog, and the end is then sent as 0.
    glUniform3f(lit.fog, RenderSettings::fogStart, fogged ? RenderSettings::fogEnd : 0.f, RenderSettings::fogMax);
    glUniform1i(lit.specular, highlights ? 1 : 0);
    glUniform1i(lit.tex, 0);
    glUniform1i(lit.shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    // Back to unit 0, because the material textures below are bound and uploaded on the active
    // unit.
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(lit.pcf, pcf);
    glUniform1f(lit.shadowStrength, strength);
    // The size of one shadow texel in texture coordinates: 1/2048 for a 2048 map, or 0 before any
    // map exists.
    glUniform2f(lit.shadowTexel, shadowSize ? 1.f / float(shadowSize) : 0.f, shadowSize ? 1.f / float(shadowSize) : 0.f);
    const Material* lastMat = nullptr;
    // Neither 0 nor 1, so the first run always sets the uniform.
    int lastShadowOn = -1;
    UploadInstances(items, how, true);
    for (const render::DrawRun& run : batches.runs) {
      // The first item speaks for its run, since joined items share mesh, material and shadow
      // receipt.
      const DrawItem& it = items[batches.order[run.first]];
      const Material& m = *it.material;
      // Material state is sent only when the material changes from the run before, which relies on
      // nothing inside the loop altering it.
      if (&m != lastMat) {
        glUniform4f(lit.color, m.color.r, m.color.g, m.color.b, m.color.a);
        bool flip = false;
        GLuint tex = TextureName(m.mainTexture.get(), flip);
        glBindTexture(GL_TEXTURE_2D, tex);
        glUniform1i(lit.hasTex, m.mainTexture ? 1 : 0);
        glUniform1i(lit.flipY, flip ? 1 : 0);
        glUniform4f(lit.uvScaleOffset, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
        glUniform3f(lit.emission, m.emission.r, m.emission.g, m.emission.b);
        glUniform1i(lit.unlit, m.unlit ? 1 : 0);
        glUniform1f(lit.metallic, m.metallic);
        glUniform1f(lit.roughness, m.roughness);
        if (m.doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        // Paint on a surface is pulled towards the camera so it wins the depth test.
        if (m.decal) {
          glEnable(GL_POLYGON_OFFSET_FILL);
          glPolygonOffset(-1.f, -4.f);
        } else {
          glDisable(GL_POLYGON_OFFSET_FILL);
        }
        lastMat = &m;
      }
      // Kept apart from the material, as two items with the same material can differ in receiving
      // shadows.
      const int shadowOn = (shadowsOn && it.receiveShadows) ? 1 : 0;
      if (shadowOn != lastShadowOn) {
        glUniform1i(lit.shadowOn, shadowOn);
        lastShadowOn = shadowOn;
      }
      DrawRun(*it.mesh, run);
    }
    // Undoes what the last material may have left on, so a decal or double-sided material doesn't
    // affect what is drawn next.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
  }

  void DrawBlobShadows(const CameraPass& pass) {
    // A soft dark disc on the ground under each caster.
    static std::shared_ptr<Mesh> quad;
    // A unit square lying flat with its normal up, made once and scaled for each caster.
    if (!quad) {
      quad = std::make_shared<Mesh>();
      quad->vertices = {{{-0.5f, 0, -0.5f}, {0, 1, 0}, {0, 0}},
                        {{-0.5f, 0, 0.5f}, {0, 1, 0}, {0, 1}},
                        {{0.5f, 0, 0.5f}, {0, 1, 0}, {1, 1}},
                        {{0.5f, 0, -0.5f}, {0, 1, 0}, {1, 0}}};
      quad->indices = {0, 1, 2, 0, 2, 3};
      quad->MarkChanged();
    }
    static Material mat;
    // The items hold a pointer to this static material. It is filled in again on every call, so it
    // picks up the current renderer's blob texture.
    mat.color = eng::Color(0.04f, 0.05f, 0.07f, 0.4f);  // a soft grey, not black
    mat.mainTexture = blob;
    mat.transparent = true;
    mat.unlit = true;
    mat.doubleSided = true;
    // Pushed a little away from the light, as a real shadow falls.
    Light* light = Light::main();
    eng::Vec3 ld = light ? light->transform()->forward() : eng::Vec3(0, -1, 0);
    // Only the light's horizontal part matters. For a light straight down there is none, and the
    // push stays zero rather than normalizing a zero vector.
    eng::Vec2 push = glm::length(eng::Vec2(ld.x, ld.z)) > 1e-3f ? glm::normalize(eng::Vec2(ld.x, ld.z)) : eng::Vec2(0);
    std::vector<DrawItem> items;
    for (const DrawItem& it : pass.opaque) {
      if (!it.castShadows || !it.mesh) continue;
      const Bounds& b = it.mesh->bounds();
      eng::Vec3 lo(1e30f), hi(-1e30f);
      // The bits of `i` pick min or max per axis: 5 takes max x, min y, max z. All eight corners
      // are transformed because a rotated box can have any of them as its extreme.
      for (int i = 0; i < 8; ++i) {
        eng::Vec3 p{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
        eng::Vec3 w = eng::Vec3(it.model * eng::Vec4(p, 1));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
      // Only things standing above the ground, not the ground itself.
      if (hi.y - lo.y < 0.05f || lo.y > 6.f || hi.y < 0.05f) continue;
      // The disc follows the footprint; walls and kerbs along the lot get
      // none (a disc that long would darken the whole lot).
      const float sx = (hi.x - lo.x) * 1.6f, sz = (hi.z - lo.z) * 1.6f;
      // With the 1.6 widening, a footprint longer than 15 units gets no disc.
      if (std::max(sx, sz) > 24.f) continue;
      DrawItem d;
      d.mesh = quad.get();
      d.material = &mat;
      eng::Vec3 c = (lo + hi) * 0.5f;
      // Taller things push their disc further: one standing 2 units high moves it 0.7, and the
      // shift stops growing at 1.5.
      float off = std::min(1.5f, (hi.y - std::max(0.f, lo.y)) * 0.35f);
      // Lifted slightly above y = 0 so the disc doesn't fight with a ground plane there over
      // depth.
      d.model = glm::translate(eng::Mat4(1), eng::Vec3(c.x + push.x * off, 0.015f, c.z + push.y * off)) *
                glm::scale(eng::Mat4(1), eng::Vec3(sx, 1, sz));
      d.receiveShadows = false;
      items.push_back(d);
    }
    if (items.empty()) return;
    // Discs may overlap, so they blend without writing depth; otherwise one could cut a piece out
    // of another.
    glDepthMask(GL_FALSE);
    // All discs share one mesh and one material, so with instancing on they become a single draw.
    DrawItems(items, Batching::Neighbours, pass, false, 0, 0, false);
    glDepthMask(GL_TRUE);
  }

  // Collects the ground grid and the debug lines into one vertex list and draws them in one call.
  // The depth test stays on, so solid objects hide lines behind them.
  void DrawLines(const CameraPass& pass) {
    std::vector<LineVertex> v;
    auto add = [&](eng::Vec3 a, eng::Vec3 b, eng::Color c) {
      v.push_back({a.x, a.y, a.z, c.r, c.g, c.b, c.a});
      v.push_back({b.x, b.y, b.z, c.r, c.g, c.b, c.a});
    };
    const GroundGrid& g = RenderSettings::grid;
    if (g.enabled && g.spacing > 0) {
      // Lines on each side of the centre, capped at 2000. Extent 50 with spacing 2 gives n = 25,
      // thus 51 lines in each direction.
      int n = std::min(2000, int(g.extent / g.spacing));
      for (int i = -n; i <= n; ++i) {
        float p = float(i) * g.spacing;
        add({p, g.height, -g.extent}, {p, g.height, g.extent}, g.color);
        add({-g.extent, g.height, p}, {g.extent, g.height, p}, g.color);
      }
    }
    for (const DebugLine& l : Debug::lines()) add(l.a, l.b, l.color);
    if (v.empty()) return;
    glUseProgram(line.id);
    eng::Mat4 vp = pass.projection * pass.view;
    glUniformMatrix4fv(line["uViewProj"], 1, GL_FALSE, glm::value_ptr(vp));
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(LineVertex)), v.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glDrawArrays(GL_LINES, 0, GLsizei(v.size()));
    ++drawCalls;
  }

  // Draws straight into the window at its full size, so resolution scale never blurs the UI. With
  // the depth test off, the order of the batches alone decides what lies on top.
  void DrawUi(const ui::DrawList& list, int w, int h) {
    if (list.vertices.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glUseProgram(ui.id);
    glUniform2f(ui["uScreen"], float(w), float(h));
    glUniform1i(ui["uTex"], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(ui::UIVertex)), list.vertices.data(),
                 GL_STREAM_DRAW);
    for (const ui::DrawBatch& b : list.batches) {
      bool flip = false;
      GLuint tex = TextureName(b.texture.get(), flip);
      glBindVertexArray(uiVao);
      glBindTexture(GL_TEXTURE_2D, tex);
      // Set per batch, since pictures and render textures can follow each other in the list.
      glUniform1i(ui["uFlipY"], flip ? 1 : 0);
      glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
      ++drawCalls;
    }
  }
};

// Makes no GL calls; those start in Init.
GlRenderer::GlRenderer() : m_(std::make_unique<Impl>()) {}

// The context must still be current for the last collection. The release hook is removed before
// the blob goes, so its texture isn't queued in a list that this renderer won't empty again.
GlRenderer::~GlRenderer() {
  auto& g = detail::Garbage();

  m_->CollectGarbage();
  g.contextAlive = false;
  media::Texture::SetGpuReleaseHook(nullptr);
  m_->blob.reset();
}

// Returns false with `error` filled when the OpenGL version is too low or a shader fails to build;
// the renderer can't draw then.
bool GlRenderer::Init(std::string& error) {
  // The version is major times ten plus minor, so 33 means 3.3.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is not available (got " + std::to_string(epoxy_gl_version()) + ")";
    return false;
  }
  struct P {
    Program* p;
    const char *vs, *fs;
  } progs[] = {{&m_->mesh, shaders::kLitVertex, shaders::kLitFragment},
               {&m_->depth, shaders::kDepthVertex, shaders::kDepthFragment},
               {&m_->sky, shaders::kSkyVertex, shaders::kSkyFragment},
               {&m_->line, kLineVS, kLineFS},
               {&m_->ui, kUiVS, kUiFS}};
  for (auto& p : progs) {
    p.p->id = Link(p.vs, p.fs, error);
    if (!p.p->id) return false;
  }
  m_->FindLitLocations();
  glGenVertexArrays(1, &m_->emptyVao);
  glGenVertexArrays(1, &m_->lineVao);
  glGenBuffers(1, &m_->lineVbo);
  // The pointers set while a vertex array is bound are stored in it, so DrawLines and DrawUi only
  // bind the array and refill the buffer.
  glBindVertexArray(m_->lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, m_->lineVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(3 * sizeof(float)));
  // Needs no vertex array of its own: DrawRun points each mesh's array into it.
  glGenBuffers(1, &m_->instanceVbo);
  glGenVertexArrays(1, &m_->uiVao);
  glGenBuffers(1, &m_->uiVbo);
  glBindVertexArray(m_->uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, m_->uiVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ui::UIVertex), reinterpret_cast<void*>(offsetof(ui::UIVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ui::UIVertex), reinterpret_cast<void*>(offsetof(ui::UIVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ui::UIVertex), reinterpret_cast<void*>(offsetof(ui::UIVertex, color)));
  glBindVertexArray(0);
  // A white pixel for untextured draws.
  glGenTextures(1, &m_->white);
  glBindTexture(GL_TEXTURE_2D, m_->white);
  const uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The blob shadow: a radial falloff.
  m_->blob = std::make_shared<media::Texture2D>(64, 64, eng::Color(1, 1, 1, 0));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Pixel centres mapped to -1..1 across the picture: x = 0 gives about -0.984.
      float dx = (float(x) + 0.5f) / 32.f - 1.f, dy = (float(y) + 0.5f) / 32.f - 1.f;
      float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
      // Writes only the alpha byte. The square root keeps the middle dense and drops quickly at
      // the rim: at radius 0.75 the falloff is 0.25, its root 0.5, and the byte 127.
      m_->blob->pixels()[size_t(y * 64 + x) * 4 + 3] = uint8_t(255.f * std::sqrt(a));
    }
  m_->blob->Apply();
  glGetIntegerv(GL_MAX_SAMPLES, &m_->maxSamples);
  // Alpha has its own source factor of one, so blending over an opaque target leaves it opaque:
  // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  detail::Garbage().contextAlive = true;
  // A new number makes Refresh forget every name from before, and ReleaseTexture ignore it.
  ++detail::Garbage().context;
  media::Texture::SetGpuReleaseHook(ReleaseTexture);
  const char* ver = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* ren = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  m_->info = std::string(ver ? ver : "?") + " / " + (ren ? ren : "?");
  return true;
}

std::string GlRenderer::info() const { return m_->info; }

// Renders one frame: shadow map, camera passes in list order, resolve and scaling, then the UI.
// The list must still point at live cameras, meshes and materials.
void GlRenderer::DrawFrame(const FrameDrawList& list, int w, int h) {
  Impl& m = *m_;
  m.drawCalls = 0;
  m.lastW = w;
  m.lastH = h;
  m.CollectGarbage();
  const QualitySettings& q = list.quality;
  // The 3-D view may be smaller than the window: 1280 at scale 0.75 gives 960. It never drops
  // below one pixel.
  int sw = std::max(1, int(std::lround(float(w) * q.resolutionScale)));
  int sh = std::max(1, int(std::lround(float(h) * q.resolutionScale)));
  m.EnsureSceneTarget(sw, sh, q.msaaSamples);
  GLuint sceneFbo = m.msFbo ? m.msFbo : m.resFbo;
  Light* light = Light::main();
  bool anyScreen = false;
  m.shadowReady = false;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Clearing depth obeys the depth mask, so it has to be on before any clear.
  glDepthMask(GL_TRUE);

  for (const CameraPass& pass : list.passes) {
    bool wantShadows = !pass.toTexture && q.shadows != ShadowMode::Blob && light && light->shadows != LightShadows::None;
    // Built at most once a frame, around the first screen pass that has casters; later screen
    // passes reuse it.
    if (wantShadows && !m.shadowReady && !pass.shadowCasters.empty())
      m.RenderShadowMap(pass, *light, std::max(256, q.shadowMapSize));
    int vx, vy, vw, vh;
    const Camera& cam = *pass.camera;
    if (pass.toTexture) {
      // Called before the bind below, as a rebuild changes the framebuffer binding. It also makes
      // sure `gpuFbo` exists.
      m.EnsureRenderTarget(*cam.targetTexture);
      glBindFramebuffer(GL_FRAMEBUFFER, cam.targetTexture->gpuFbo);
      int tw = cam.targetTexture->width(), th = cam.targetTexture->height();
      vx = int(cam.rect.x * float(tw));
      vy = int(cam.rect.y * float(th));
      vw = std::max(1, int(cam.rect.width * float(tw)));
      vh = std::max(1, int(cam.rect.height * float(th)));
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
      if (!anyScreen) {
        // Whatever the first screen camera doesn't cover stays black.
        glViewport(0, 0, sw, sh);
        // The scissor limits clears as well, so it must be off for this one to reach the whole
        // target.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      }
      anyScreen = true;
      // A camera's rect is a fraction of its target: x = 0.5 on a 960 wide scene starts at pixel
      // 480.
      vx = int(cam.rect.x * float(sw));
      vy = int(cam.rect.y * float(sh));
      vw = std::max(1, int(cam.rect.width * float(sw)));
      vh = std::max(1, int(cam.rect.height * float(sh)));
    }
    glViewport(vx, vy, vw, vh);
    // The viewport doesn't limit glClear; the scissor keeps a camera's clear from wiping what
    // others drew outside its rect.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    switch (cam.clearFlags) {
      case CameraClearFlags::Skybox:
        // Colour isn't cleared, since the sky paints every pixel of the viewport.
        glClear(GL_DEPTH_BUFFER_BIT);
        m.DrawSky(pass);
        break;
      case CameraClearFlags::SolidColor:
        glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      // Keeps the colour beneath, so this camera's objects draw over earlier passes whatever their
      // depth.
      case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
      case CameraClearFlags::Nothing: break;
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // If no map was built this frame, the pass draws without shadows instead of sampling an old
    // one.
    bool shadowsOn = wantShadows && m.shadowReady;
    // Soft filtering needs both the quality level and the light to ask for it; otherwise the
    // radius is 0.
    int pcf = q.shadows == ShadowMode::Soft && light && light->shadows == LightShadows::Soft ? std::max(1, q.pcfRadius) : 0;
    float strength = light ? std::clamp(light->shadowStrength, 0.f, 1.f) : 0.f;
    // Solid items go first with blending off and fill the depth buffer. Blobs, lines and blended
    // items follow and are hidden by whatever stands in front of them.
    m.DrawItems(pass.opaque, Batching::Repeats, pass, shadowsOn, pcf, strength, q.highlights);
    glEnable(GL_BLEND);
    if (!pass.toTexture && q.shadows == ShadowMode::Blob) m.DrawBlobShadows(pass);
    if (!pass.toTexture && cam.Sees(0)) m.DrawLines(pass);
    // Blended items are tested against depth but don't write it, so one never hides another drawn
    // after it.
    glDepthMask(GL_FALSE);
    m.DrawItems(pass.transparent, Batching::Neighbours, pass, shadowsOn, pcf, strength, q.highlights);
    // Must be on again before the next pass, whose depth clear would otherwise do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
  }

  // Resolve and scale the 3-D view into the window.
  if (m.msFbo) {
    // A multisampled source can't be scaled while it is resolved, so it is first copied at equal
    // size and scaled in the next blit.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.resFbo);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.resFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  if (anyScreen) {
    // Equal sizes copy pixels exactly; filtering is only used when the scale differs.
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, (sw == w && sh == h) ? GL_NEAREST : GL_LINEAR);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // With no screen camera the scene target was never cleared, so the window is painted black
    // instead of showing it.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  m.DrawUi(list.ui, w, h);
  glBindVertexArray(0);
  drawCalls_ = m.drawCalls;
}

// Reads the window's back buffer at the size of the last DrawFrame, so call it before the buffers
// are swapped, after which the content is undefined. Returns false if no frame with a real size
// was drawn.
bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
  w = m_->lastW;
  h = m_->lastH;
  if (w <= 0 || h <= 0) return false;
  std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  rgba.resize(raw.size());
  size_t row = size_t(w) * 4;
  // OpenGL returns the bottom row first and the result starts at the top: with h = 3, output row 0
  // comes from raw row 2.
  for (int y = 0; y < h; ++y) std::memcpy(&rgba[size_t(y) * row], &raw[size_t(h - 1 - y) * row], row);
  // Alpha left in the window buffer means nothing for a picture, so each pixel is made opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace render
