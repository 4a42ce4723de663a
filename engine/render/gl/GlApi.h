/// GlApi: the OpenGL entry points the renderer uses, loaded at run time through the context's
/// own loader (SDL_GL_GetProcAddress or eglGetProcAddress), so nothing links against libGL.
/// The subset is GL 3.3 core that is also GLES 3.0.
#pragma once

#include <GL/glcorearb.h>

namespace engine::gl {

// Keeps the one list of GL functions from which both the table of pointers and the code that fills
// it are generated. The struct below expands each X(type, name) entry into a member, and load in
// GlApi.cpp expands the same entry into a lookup of "gl" plus the name, so the two can't drift
// apart. Device creation runs load first; the renderer then calls through the shared `api` table.
// Each entry is required: one failed lookup makes load return false and no device is made, so add
// just functions that desktop GL 3.3 core and GLES 3.0 both have.
#define ENGINE_GL_FUNCTIONS(X)                                   \
  X(PFNGLGETSTRINGPROC, GetString)                               \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                           \
  X(PFNGLGETERRORPROC, GetError)                                 \
  X(PFNGLVIEWPORTPROC, Viewport)                                 \
  X(PFNGLSCISSORPROC, Scissor)                                   \
  X(PFNGLENABLEPROC, Enable)                                     \
  X(PFNGLDISABLEPROC, Disable)                                   \
  X(PFNGLCLEARPROC, Clear)                                       \
  X(PFNGLCLEARCOLORPROC, ClearColor)                             \
  X(PFNGLDEPTHMASKPROC, DepthMask)                               \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                               \
  X(PFNGLBLENDFUNCPROC, BlendFunc)                               \
  X(PFNGLCOLORMASKPROC, ColorMask)                               \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                             \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                             \
  X(PFNGLBUFFERDATAPROC, BufferData)                             \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                       \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                       \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                   \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                   \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)             \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)   \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)           \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)           \
  X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                     \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                         \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)       \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                             \
  X(PFNGLCREATESHADERPROC, CreateShader)                         \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                         \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                       \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                           \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                 \
  X(PFNGLDELETESHADERPROC, DeleteShader)                         \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                       \
  X(PFNGLATTACHSHADERPROC, AttachShader)                         \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                           \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                         \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)               \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                       \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                             \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)             \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                               \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                               \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                               \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                               \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv)                             \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                 \
  X(PFNGLGENTEXTURESPROC, GenTextures)                           \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                           \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                             \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                       \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                       \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                     \
  X(PFNGLISTEXTUREPROC, IsTexture)                               \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                     \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                           \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                   \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                   \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)         \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)   \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)     \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)             \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                 \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                 \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)           \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)           \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                   \
  X(PFNGLREADPIXELSPROC, ReadPixels)                             \
  X(PFNGLFINISHPROC, Finish)

// One global instance serves the whole program, and each makeDevice call fills it anew through the
// loader it was given. The pointers are null until then, so no GL call may run before load has
// returned true. load goes through the list in order and stops at the first missing name, leaving
// the entries after it untouched. The table holds no context: a call acts on whichever context is
// current on the calling thread, which is why GlDevice calls makeCurrent at its entry points such
// as beginFrame.
struct Api {
// Turns a list entry into a null-initialized member: X(PFNGLVIEWPORTPROC, Viewport) becomes
// `PFNGLVIEWPORTPROC Viewport = nullptr;`, called as api.Viewport(...). The macro is undefined
// right after use, as it has no meaning outside this struct.
#define ENGINE_GL_MEMBER(type, name) type name = nullptr;
  ENGINE_GL_FUNCTIONS(ENGINE_GL_MEMBER)
#undef ENGINE_GL_MEMBER
};

/// The loaded entry points of the current context.
extern Api api;

/// Loads every entry point; on failure returns false and names the missing one in *missing.
bool load(void* (*getProc)(const char* name), const char** missing);

}  // namespace engine::gl
