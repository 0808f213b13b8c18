/*
 * Pairs each registration the benchmarks measure with two functions. The first loads a host call
 * with the command's arguments; the second does the same GL work directly through kestrano::gl on
 * the objects of a shared World. Cases whose commands use up or make objects add before and after
 * hooks, so every call starts from the same state. registrationLabel() turns a registry entry into
 * the label the table is keyed by, telling overloads apart by their last parameter, and caseFor()
 * finds the entry for that label. Setters take their values from two constant rows, chosen by the
 * caller's alternating variant index.
 */
#include "cases.h"

#include <unistd.h>

#include "commands/families.h"

namespace bench {

using kestrano::gl;
using kestrano::GLenum;
using kestrano::kNameRoom;
using kestrano::objectParam;
using kestrano::GLfloat;
using kestrano::GLsizei;
using refhost::LeanCall;

namespace {

// The setters alternate between two sets of values, as a render loop changes them from frame to frame: GL
// skips much of its work for a value that has not changed, and would flatter either side.
const float kFloats[2][4] = {{0.9f, 0.5f, 0.2f, 1.0f}, {0.25f, -0.5f, 0.75f, 0.5f}};
// The second row is the first reversed, so every component changes between variants.
const int32_t kInts[2][4] = {{1, 2, 3, 4}, {4, 3, 2, 1}};
// Variant 0 is the identity. Variant 1 halves x, y and z and, read column-major as
// glUniformMatrix4fv reads it with transpose 0, moves by 0.25 and -0.25.
const float kMatrices[2][16] = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                                {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.25f, -0.25f, 0, 1}};

// Appends the first `count` values of the variant's row, in order; `count` must not exceed 4, the
// row length.
void addFloats(LeanCall& call, int variant, int count) {
    for (int i = 0; i < count; ++i) call.addFloat(kFloats[variant][i]);
}

// Same as addFloats for the integer rows; `count` runs from 1 to 4.
void addInts(LeanCall& call, int variant, int count) {
    for (int i = 0; i < count; ++i) call.addInt(kInts[variant][i]);
}

// A text GL reports the length of and then writes, as the string-result commands fetch it.
int32_t fetchText(World& w, GLuint object, void(KESTRANO_GLAPI* getter)(GLuint, GLenum, GLint*), GLenum lengthParam,
                  void(KESTRANO_GLAPI* fetch)(GLuint, GLsizei, GLsizei*, char*)) {
    // The length GL reports for the text; a result of zero or less means there is nothing to
    // fetch, and `fetch` is not called.
    GLint length = objectParam(getter, object, lengthParam);
    if (length <= 0) return 0;
    // Lengths past the shared text block are cut to its size: a report of 300 with a 256-byte
    // block fetches 256.
    const auto room = static_cast<GLint>(w.textBlock.size());
    if (length > room) length = room;
    fetch(object, length, nullptr, w.textBlock.data());
    // Returns the possibly clipped length asked for, not the count GL reports having written.
    return length;
}

// Reads the variable at index 0 into a kNameRoom buffer and folds its name length, size and type
// into one integer, so the call's outputs feed the case's result.
int32_t activeVariable(void(KESTRANO_GLAPI* fetch)(GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, char*),
                       GLuint program) {
    char name[kNameRoom] = {};
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    fetch(program, 0, kNameRoom, &length, &size, &type, name);
    return length + size + static_cast<int32_t>(type);
}

// Used as `after` for the create cases, so the shader each call makes is deleted again.
void deleteShader(World&, int32_t shader) {
    gl.glDeleteShader(static_cast<GLuint>(shader));
}

// Used as `after` for glCreateProgram, so the program each call makes is deleted again.
void deleteProgram(World&, int32_t program) {
    gl.glDeleteProgram(static_cast<GLuint>(program));
}

}  // namespace

// clang-format off
const Case kCases[] = {
    {"CreateVertexShader",
     [](LeanCall&, const World&, int) {},
     [](World&, int32_t, int) { return static_cast<int32_t>(gl.glCreateShader(kestrano::GL_VERTEX_SHADER)); },
     nullptr, deleteShader},
    {"CreateFragmentShader",
     [](LeanCall&, const World&, int) {},
     [](World&, int32_t, int) { return static_cast<int32_t>(gl.glCreateShader(kestrano::GL_FRAGMENT_SHADER)); },
     nullptr, deleteShader},
    {"glCreateShader",
     [](LeanCall& c, const World&, int) { c.addInt(kestrano::GL_VERTEX_SHADER); },
     [](World&, int32_t, int) { return static_cast<int32_t>(gl.glCreateShader(kestrano::GL_VERTEX_SHADER)); },
     nullptr, deleteShader},
    {"glDeleteShader",
     [](LeanCall& c, const World&, int) { c.addInt(0); },
     [](World&, int32_t made, int) { gl.glDeleteShader(static_cast<GLuint>(made)); return 0; },
     [](World&) { return static_cast<int32_t>(gl.glCreateShader(kestrano::GL_VERTEX_SHADER)); }},
    {"glIsShader",
     [](LeanCall& c, const World& w, int) { c.addInt(w.vertexShader); },
     [](World& w, int32_t, int) { return static_cast<int32_t>(gl.glIsShader(w.vertexShader) != 0); }},
    {"ShaderSource",
     [](LeanCall& c, const World& w, int) { c.addInt(w.sourceShader); c.addText(w.shaderText.c_str(), w.shaderText.size()); },
     [](World& w, int32_t, int) {
         // One string with a null length array: GL reads up to the terminator that c_str()
         // supplies.
         const char* text = w.shaderText.c_str();
         gl.glShaderSource(w.sourceShader, 1, &text, nullptr);
         return 0;
     }},
    // No GL call: the baseline is the change of directory the command makes.
    {"SetShaderPath",
     [](LeanCall& c, const World& w, int) { c.addText(w.directory.c_str(), w.directory.size()); },
     [](World& w, int32_t, int) { return chdir(w.directory.c_str()); }},
    // The baseline hands GL the text the command reads from the file, already in memory.
    {"LoadShaderSource",
     [](LeanCall& c, const World& w, int) { c.addInt(w.sourceShader); c.addText(w.shaderFile.c_str(), w.shaderFile.size()); },
     [](World& w, int32_t, int) {
         // The baseline skips the file read and reuses shaderText, so its cost is the GL call
         // alone.
         const char* text = w.shaderText.c_str();
         gl.glShaderSource(w.sourceShader, 1, &text, nullptr);
         // Returns the text's byte count as the integer result.
         return static_cast<int32_t>(w.shaderText.size());
     }},
    {"GetShaderSource",
     [](LeanCall& c, const World& w, int) { c.addInt(w.vertexShader); },
     [](World& w, int32_t, int) {
         // Pays the same glIsShader check before querying, and answers 0 for a name that is not a
         // shader.
         if (gl.glIsShader(w.vertexShader) == 0) return 0;
         return fetchText(w, w.vertexShader, gl.glGetShaderiv, kestrano::GL_SHADER_SOURCE_LENGTH, gl.glGetShaderSource);
     }},
    {"glCompileShader",
     [](LeanCall& c, const World& w, int) { c.addInt(w.vertexShader); },
     [](World& w, int32_t, int) { gl.glCompileShader(w.vertexShader); return 0; }},
    {"glGetShaderiv",
     [](LeanCall& c, const World& w, int) { c.addInt(w.vertexShader); c.addInt(kestrano::GL_COMPILE_STATUS); c.addIntVar(0); },
     [](World& w, int32_t, int) { return objectParam(gl.glGetShaderiv, w.vertexShader, kestrano::GL_COMPILE_STATUS); }},
    {"GetShaderInfoLog",
     [](LeanCall& c, const World& w, int) { c.addInt(w.brokenShader); },
     [](World& w, int32_t, int) {
         // Asks about brokenShader so that there is an info log to fetch.
         if (gl.glIsShader(w.brokenShader) == 0) return 0;
         return fetchText(w, w.brokenShader, gl.glGetShaderiv, kestrano::GL_INFO_LOG_LENGTH, gl.glGetShaderInfoLog);
     }},
    {"glCreateProgram",
     [](LeanCall&, const World&, int) {},
     [](World&, int32_t, int) { return static_cast<int32_t>(gl.glCreateProgram()); },
     nullptr, deleteProgram},
    {"glDeleteProgram",
     [](LeanCall& c, const World&, int) { c.addInt(0); },
     [](World&, int32_t made, int) { gl.glDeleteProgram(static_cast<GLuint>(made)); return 0; },
     [](World&) { return static_cast<int32_t>(gl.glCreateProgram()); }},
    {"glIsProgram",
     [](LeanCall& c, const World& w, int) { c.addInt(w.program); },
     [](World& w, int32_t, int) { return static_cast<int32_t>(gl.glIsProgram(w.program) != 0); }},
    {"glValidateProgram",
     [](LeanCall& c, const World& w, int) { c.addInt(w.program); },
     [](World& w, int32_t, int) { gl.glValidateProgram(w.program); return 0; }},
    {"glAttachShader",
     [](LeanCall& c, const World& w, int) { c.addInt(w.emptyProgram); c.addInt(w.vertexShader); },
     [](World& w, int32_t, int) { gl.glAttachShader(w.emptyProgram, w.vertexShader); return 0; },
     nullptr, [](World& w, int32_t) { gl.glDetachShader(w.emptyProgram, w.vertexShader); }},
    {"GetAttachedShaders",
     [](LeanCall& c, const World& w, int) { c.addInt(w.program); c.addIntArray(2); },
     [](World& w, int32_t, int) {
         // A name that is not a program answers 0 without the two queries that follow.
         if (gl.glIsProgram(w.program) == 0) return 0;
         GLsizei count = objectParam(gl.glGetProgramiv, w.program, kestrano::GL_ATTACHED_SHADERS);
         // No attached shaders means nothing to fetch.
         if (count <= 0) return 0;
         // Room for 16 names; the count asked for is capped to match, so 3 attached asks for 3 and
         // 20 asks for 16.
         GLuint names[16] = {};
         // GL writes the number of names it stored back into `count`, which becomes the result.
         gl.glGetAttachedShaders(w.program, count < 16 ? count : 16, &count, names);
         return static_cast<int32_t>(count);
     }},
    {"glDetachShader",
     [](LeanCall& c, const World& w, int) { c.addInt(w.emptyProgram); c.addInt(w.vertexShader); },
     [](World& w, int32_t made, int) { gl.glDetachShader(w.emptyProgram, static_cast<GLuint>(made)); return 0; },
     [](World& w) {
         // Re-attaches the shader before each detach and hands its name back as `made`, the name
         // the timed detach acts on.
         gl.glAttachShader(w.emptyProgram, w.vertexShader);
         return static_cast<int32_t>(w.vertexShader);
     }},
    {"glLinkProgram",
     [](LeanCall& c, const World& w, int) { c.addInt(w.relinkProgram); },
     [](World& w, int32_t, int) { gl.glLinkProgram(w.relinkProgram); return 0; }},
    {"glUseProgram",
     [](LeanCall& c, const World& w, int) { c.addInt(w.program); },
     [](World& w, int32_t, int) { gl.glUseProgram(w.program); return 0; }},
    {"glGetProgramiv",
     [](LeanCall& c, const World& w, int) { c.addInt(w.program); c.addInt(kestrano::GL_LINK_STATUS); c.addIntVar(0); },
     [](World& w, int32_t, int) { return objectParam(gl.glGetProgramiv, w.program, kestrano::GL_LINK_STATUS); }},
    {"GetProgramInfoLog",
     [](LeanCall& c, const World& w, int) { c.addInt(w.failedProgram); },
     [](World& w, int32_t, int) {
         // Unlike the shader log case, this case makes no glIsProgram check first.
         return fetchText(w, w.failedProgram, gl.glGetProgramiv, kestrano::GL_INFO_LOG_LENGTH, gl.glGetProgramInfoLog);
     }},
    {"glGetUniformLocation",
     [](LeanCall& c, const World& w, int) { c.addInt(w.program); c.addText("colour", 6); },
     [](World& w, int32_t, int) { return gl.glGetUniformLocation(w.program, "colour"); }},
    {"glGetActiveUniform",
     [](LeanCall& c, const World& w, int) {
         // Program, index 0 and buffer size, then by-reference length, size and type and a
         // kNameRoom text slot, in the order activeVariable's fetch takes them.
         c.addInt(w.program); c.addInt(0); c.addInt(kNameRoom);
         c.addIntVar(0); c.addIntVar(0); c.addIntVar(0); c.addTextVar("", kNameRoom);
     },
     [](World& w, int32_t, int) { return activeVariable(gl.glGetActiveUniform, w.program); }},
    {"glGetUniformiv[ref]",
     [](LeanCall& c, const World& w, int) { c.addInt(w.program); c.addInt(w.cells); c.addIntVar(0); },
     [](World& w, int32_t, int) {
         // The buffer holds 16 values, room for the widest uniform read here; the ref case reads
         // only the first.
         GLint values[16] = {};
         gl.glGetUniformiv(w.program, w.cells, values);
         return values[0];
     }},
    {"glGetUniformiv[array1]",
     [](LeanCall& c, const World& w, int) { c.addInt(w.program); c.addInt(w.cells); c.addIntArray(3); },
     [](World& w, int32_t, int) {
         // cells holds three ints, set by the glUniform3i case; values[2] is the last of them.
         GLint values[16] = {};
         gl.glGetUniformiv(w.program, w.cells, values);
         return values[2];
     }},
    {"glGetUniformiv[array2]",
     [](LeanCall& c, const World& w, int) { c.addInt(w.program); c.addInt(w.flags); c.addIntArray(2, 2); },
     [](World& w, int32_t, int) {
         // flags is read as a 2 x 2 array of four ints, set by glUniform4i; values[3] is the last.
         GLint values[16] = {};
         gl.glGetUniformiv(w.program, w.flags, values);
         return values[3];
     }},
    {"glGetUniformfv[ref]",
     [](LeanCall& c, const World& w, int) { c.addInt(w.program); c.addInt(w.colour); c.addFloatVar(0); },
     [](World& w, int32_t, int) {
         // The float is truncated to an int: 0.9 gives 0 and -0.5 gives 0.
         GLfloat values[16] = {};
         gl.glGetUniformfv(w.program, w.colour, values);
         return static_cast<int32_t>(values[0]);
     }},
    {"glGetUniformfv[array1]",
     [](LeanCall& c, const World& w, int) { c.addInt(w.program); c.addInt(w.colour); c.addFloatArray(4); },
     [](World& w, int32_t, int) {
         // colour has four floats; values[3] is its last, 1.0 or 0.5 after glUniform4f, so 1 or 0
         // as an int.
         GLfloat values[16] = {};
         gl.glGetUniformfv(w.program, w.colour, values);
         return static_cast<int32_t>(values[3]);
     }},
    {"glGetUniformfv[array2]",
     [](LeanCall& c, const World& w, int) { c.addInt(w.program); c.addInt(w.transform); c.addFloatArray(4, 4); },
     [](World& w, int32_t, int) {
         // transform is the 4 x 4 matrix; values[15], its last element, is 1 in both matrix
         // variants.
         GLfloat values[16] = {};
         gl.glGetUniformfv(w.program, w.transform, values);
         return static_cast<int32_t>(values[15]);
     }},
    {"glUniform1f",
     [](LeanCall& c, const World& w, int v) { c.addInt(w.scale); c.addFloat(kFloats[v][0]); },
     [](World& w, int32_t, int v) { gl.glUniform1f(w.scale, kFloats[v][0]); return 0; }},
    {"glUniform2f",
     [](LeanCall& c, const World& w, int v) { c.addInt(w.offset); addFloats(c, v, 2); },
     [](World& w, int32_t, int v) { gl.glUniform2f(w.offset, kFloats[v][0], kFloats[v][1]); return 0; }},
    {"glUniform3f",
     [](LeanCall& c, const World& w, int v) { c.addInt(w.tint); addFloats(c, v, 3); },
     [](World& w, int32_t, int v) { gl.glUniform3f(w.tint, kFloats[v][0], kFloats[v][1], kFloats[v][2]); return 0; }},
    {"glUniform4f",
     [](LeanCall& c, const World& w, int v) { c.addInt(w.colour); addFloats(c, v, 4); },
     [](World& w, int32_t, int v) {
         // The four components in parameter order; the host floor reads them from the last
         // parameter backwards.
         gl.glUniform4f(w.colour, kFloats[v][0], kFloats[v][1], kFloats[v][2], kFloats[v][3]);
         return 0;
     }},
    {"glUniform1i",
     [](LeanCall& c, const World& w, int v) { c.addInt(w.mode); addInts(c, v, 1); },
     [](World& w, int32_t, int v) { gl.glUniform1i(w.mode, kInts[v][0]); return 0; }},
    {"glUniform2i",
     [](LeanCall& c, const World& w, int v) { c.addInt(w.grid); addInts(c, v, 2); },
     [](World& w, int32_t, int v) { gl.glUniform2i(w.grid, kInts[v][0], kInts[v][1]); return 0; }},
    {"glUniform3i",
     [](LeanCall& c, const World& w, int v) { c.addInt(w.cells); addInts(c, v, 3); },
     [](World& w, int32_t, int v) { gl.glUniform3i(w.cells, kInts[v][0], kInts[v][1], kInts[v][2]); return 0; }},
    {"glUniform4i",
     [](LeanCall& c, const World& w, int v) { c.addInt(w.flags); addInts(c, v, 4); },
     [](World& w, int32_t, int v) {
         // Sets flags, the uniform the [array2] getter reads back as a 2 x 2 array.
         gl.glUniform4i(w.flags, kInts[v][0], kInts[v][1], kInts[v][2], kInts[v][3]);
         return 0;
     }},
    {"glUniformMatrix4fv",
     [](LeanCall& c, const World& w, int v) {
         // Location, a count of 1, transpose 0, then the variant's matrix as a 4 x 4 float array.
         c.addInt(w.transform); c.addInt(1); c.addInt(0); c.addFloatArray(4, 4, kMatrices[v]);
     },
     [](World& w, int32_t, int v) { gl.glUniformMatrix4fv(w.transform, 1, 0, kMatrices[v]); return 0; }},
    {"glGetAttribLocation",
     [](LeanCall& c, const World& w, int) { c.addInt(w.program); c.addText("normal", 6); },
     [](World& w, int32_t, int) { return gl.glGetAttribLocation(w.program, "normal"); }},
    {"glGetActiveAttrib",
     [](LeanCall& c, const World& w, int) {
         // Same parameter layout as glGetActiveUniform, with attributes in place of uniforms.
         c.addInt(w.program); c.addInt(0); c.addInt(kNameRoom);
         c.addIntVar(0); c.addIntVar(0); c.addIntVar(0); c.addTextVar("", kNameRoom);
     },
     [](World& w, int32_t, int) { return activeVariable(gl.glGetActiveAttrib, w.program); }},
    {"glGetVertexAttribiv[ref]",
     [](LeanCall& c, const World& w, int) { c.addInt(static_cast<int32_t>(w.attribute)); c.addInt(kestrano::GL_VERTEX_ATTRIB_ARRAY_ENABLED); c.addIntVar(0); },
     [](World& w, int32_t, int) {
         // glGetVertexAttribiv writes up to four values; ARRAY_ENABLED yields only values[0].
         GLint values[4] = {};
         gl.glGetVertexAttribiv(w.attribute, kestrano::GL_VERTEX_ATTRIB_ARRAY_ENABLED, values);
         return values[0];
     }},
    {"glGetVertexAttribiv[array1]",
     [](LeanCall& c, const World& w, int) { c.addInt(static_cast<int32_t>(w.attribute)); c.addInt(kestrano::GL_VERTEX_ATTRIB_ARRAY_SIZE); c.addIntArray(4); },
     [](World& w, int32_t, int) {
         // ARRAY_SIZE is a single value, read from values[0] even though the command passes a
         // 4-element array.
         GLint values[4] = {};
         gl.glGetVertexAttribiv(w.attribute, kestrano::GL_VERTEX_ATTRIB_ARRAY_SIZE, values);
         return values[0];
     }},
    {"glGetVertexAttribfv[ref]",
     [](LeanCall& c, const World& w, int) { c.addInt(static_cast<int32_t>(w.attribute)); c.addInt(kestrano::GL_CURRENT_VERTEX_ATTRIB); c.addFloatVar(0); },
     [](World& w, int32_t, int) {
         // CURRENT_VERTEX_ATTRIB always fills all four components; the ref case takes x,
         // truncated.
         GLfloat values[4] = {};
         gl.glGetVertexAttribfv(w.attribute, kestrano::GL_CURRENT_VERTEX_ATTRIB, values);
         return static_cast<int32_t>(values[0]);
     }},
    {"glGetVertexAttribfv[array1]",
     [](LeanCall& c, const World& w, int) { c.addInt(static_cast<int32_t>(w.attribute)); c.addInt(kestrano::GL_CURRENT_VERTEX_ATTRIB); c.addFloatArray(4); },
     [](World& w, int32_t, int) {
         // The w component, which the glVertexAttrib*f cases leave at whatever value they last
         // set.
         GLfloat values[4] = {};
         gl.glGetVertexAttribfv(w.attribute, kestrano::GL_CURRENT_VERTEX_ATTRIB, values);
         return static_cast<int32_t>(values[3]);
     }},
    {"glBindAttribLocation",
     [](LeanCall& c, const World& w, int) { c.addInt(w.relinkProgram); c.addInt(0); c.addText("position", 8); },
     [](World& w, int32_t, int) { gl.glBindAttribLocation(w.relinkProgram, 0, "position"); return 0; }},
    {"glDisableVertexAttribArray",
     [](LeanCall& c, const World& w, int) { c.addInt(static_cast<int32_t>(w.attribute)); },
     [](World& w, int32_t, int) { gl.glDisableVertexAttribArray(w.attribute); return 0; }},
    {"glEnableVertexAttribArray",
     [](LeanCall& c, const World& w, int) { c.addInt(static_cast<int32_t>(w.attribute)); },
     [](World& w, int32_t, int) { gl.glEnableVertexAttribArray(w.attribute); return 0; }},
    {"glVertexAttrib1f",
     [](LeanCall& c, const World& w, int v) { c.addInt(static_cast<int32_t>(w.attribute)); addFloats(c, v, 1); },
     [](World& w, int32_t, int v) { gl.glVertexAttrib1f(w.attribute, kFloats[v][0]); return 0; }},
    {"glVertexAttrib2f",
     [](LeanCall& c, const World& w, int v) { c.addInt(static_cast<int32_t>(w.attribute)); addFloats(c, v, 2); },
     [](World& w, int32_t, int v) { gl.glVertexAttrib2f(w.attribute, kFloats[v][0], kFloats[v][1]); return 0; }},
    {"glVertexAttrib3f",
     [](LeanCall& c, const World& w, int v) { c.addInt(static_cast<int32_t>(w.attribute)); addFloats(c, v, 3); },
     [](World& w, int32_t, int v) {
         // Three components; GL fills w with 1.
         gl.glVertexAttrib3f(w.attribute, kFloats[v][0], kFloats[v][1], kFloats[v][2]);
         return 0;
     }},
    {"glVertexAttrib4f",
     [](LeanCall& c, const World& w, int v) { c.addInt(static_cast<int32_t>(w.attribute)); addFloats(c, v, 4); },
     [](World& w, int32_t, int v) {
         // All four components as separate arguments; glVertexAttrib4fv below passes the same row
         // as an array.
         gl.glVertexAttrib4f(w.attribute, kFloats[v][0], kFloats[v][1], kFloats[v][2], kFloats[v][3]);
         return 0;
     }},
    {"glVertexAttrib4fv",
     [](LeanCall& c, const World& w, int v) { c.addInt(static_cast<int32_t>(w.attribute)); c.addFloatArray(4, 0, kFloats[v]); },
     [](World& w, int32_t, int v) { gl.glVertexAttrib4fv(w.attribute, kFloats[v]); return 0; }},
    {"wglSwapIntervalEXT",
     [](LeanCall& c, const World&, int) { c.addInt(0); },
     [](World&, int32_t, int) { return static_cast<int32_t>(gl.wglSwapIntervalEXT(0)); }},
};
// clang-format on

const int kCaseCount = sizeof(kCases) / sizeof(kCases[0]);

// Scans the whole list on every call, so labelling all n registrations takes n × n name
// comparisons.
std::string registrationLabel(const std::vector<refhost::CommandSpec>& commands, std::size_t index) {
    const refhost::CommandSpec& command = commands[index];
    int uses = 0;
    for (const refhost::CommandSpec& other : commands) uses += other.name == command.name ? 1 : 0;
    // A name registered once, or a repeated name whose last overload has no parameters, keeps its
    // bare name.
    if (uses == 1 || command.params.empty()) return command.name;
    const refhost::ParamSpec& last = command.params.back();
    // glGetUniformfv whose last parameter is a 1-D array becomes "glGetUniformfv[array1]"; a 2-D
    // array gets "[array2]".
    if (last.dimensions == 1) return command.name + "[array1]";
    if (last.dimensions == 2) return command.name + "[array2]";
    // A by-reference last parameter gets "[ref]". A repeated name with a plain value last keeps
    // its bare name, so two such overloads share one label.
    return command.name + (last.byRef ? "[ref]" : "");
}

// Linear search by string equality; the first case whose label matches is returned.
const Case* caseFor(const std::string& label) {
    for (int i = 0; i < kCaseCount; ++i)
        if (label == kCases[i].label) return &kCases[i];
    return nullptr;
}

}  // namespace bench
