// What the checked plugin asks GL about the objects a command involved, to say why GL refused it. Every
// question is one GL 2.0 query through the plugin's own entry points (or OpenGL 1.1's, check_functions.h),
// asked only when a command has gone wrong; a question whose GL function the context lacks has no answer.
// Whatever GL writes lands in a zeroed block of the checked plugin's own with room for all it may write,
// and names and logs are cut to that room.
#pragma once

#include <cstdint>

#include "checked/text.h"
#include "gl/entry_points.h"

namespace kestrano {
namespace checked {
namespace facts {

// GL state the plugin has no command for.
constexpr GLenum GL_CURRENT_PROGRAM = 0x8B8D;
constexpr GLenum GL_MAX_VERTEX_ATTRIBS = 0x8869;
constexpr GLenum GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS = 0x8B4D;

enum class Object { None, Shader, Program };

// What a name names: a shader, a program, or neither.
Object objectOf(GLuint name);
// One integer of a program or a shader (glGetProgramiv, glGetShaderiv); 0 when GL answers nothing.
GLint programValue(GLuint program, GLenum pname);
GLint shaderValue(GLuint shader, GLenum pname);
// One integer of GL's state (glGetIntegerv); 0 when GL answers nothing.
GLint stateValue(GLenum pname);

// An active uniform or attribute: its name, cut to the room, its array size and its type.
struct Variable {
    static constexpr int kNameRoom = 256;
    char name[kNameRoom];
    GLint size;
    GLenum type;
};

enum class Variables { Uniforms, Attributes };

// The `index`th active uniform or attribute of a program; false past the last one.
bool activeVariable(Variables which, GLuint program, GLuint index, Variable* out);
// The uniform of a linked program that has `location`: the whole uniform, or one element of an array
// ("palette[2]", with the element's type); false when none has it.
bool uniformAt(GLuint program, GLint location, Variable* out);

// The shaders attached to a program, at most `room` of them; how many there are.
int attachedShaders(GLuint program, GLuint* shaders, int room);

// Up to `lines` non-empty lines of a shader's or program's info log, joined by " | "; false for an empty log.
bool addLogLines(Text& out, GLuint object, Object kind, int lines);

// Whether the source of any shader attached to `program` names `identifier` (outside comments): a variable
// that is declared but not active was removed by the compiler.
bool sourcesName(GLuint program, const char* identifier, std::size_t length);

// The active names of a program nearest to `name` (misspelt, in another case), at most three, each quoted;
// false when none is near. Built-in names (gl_...) are left out.
bool addNearestNames(Text& out, Variables which, GLuint program, const char* name);
// The first few active names of a program, quoted; false when it has none of its own.
bool addActiveNames(Text& out, Variables which, GLuint program);

// The GLSL types of OpenGL 2.0, as the setters see them.
enum class Base { Float, Int, Bool, Matrix, Sampler };
struct TypeInfo {
    GLenum type;
    const char* name;  // as GLSL spells it
    Base base;
    int components;    // of a vector; a matrix's columns
};
// Null for a type of a later GL.
const TypeInfo* typeInfo(GLenum type);

// "a vec3", "an int", "a sampler2D", "a mat4", or "a uniform of type 0x8B65" for a type of a later GL.
void addTypeName(Text& out, GLenum type);

}  // namespace facts
}  // namespace checked
}  // namespace kestrano
