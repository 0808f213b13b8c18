/*
 * Turns one recorded command, and the GL errors seen around it, into messages a person reads.
 * reportCall blames errors pending before the command on the host's own GL. It gives each error
 * after the command a cause from explainError, and when the command raised none it looks for
 * failures GL stays silent about. Each message is a Message, which writes the call once with its
 * values and once with them as "_", and passes both texts to report. Successful
 * glGetUniformLocation answers are kept last, in a 32-entry ring that addOrigin reads.
 */
#include "checked/findings.h"

#include <cstdlib>
#include <cstring>

#include "checked/check_functions.h"
#include "checked/command_kinds.h"
#include "checked/gl_facts.h"
#include "checked/messages.h"
#include "checked/platform.h"
#include "checked/text.h"
#include "gl/constants.h"
#include "platform/platform.h"

namespace kestrano {
namespace checked {

namespace {

using facts::Object;
using facts::Variable;
using facts::Variables;

// GL's error values.
constexpr GLenum GL_INVALID_ENUM = 0x0500;
constexpr GLenum GL_INVALID_VALUE = 0x0501;
constexpr GLenum GL_INVALID_OPERATION = 0x0502;

struct Named {
    GLenum value;
    const char* name;
};

// Names for the codes glGetError can answer; a code missing here is printed as a hexadecimal
// number instead.
constexpr Named kErrorNames[] = {
    {GL_INVALID_ENUM, "GL_INVALID_ENUM"},
    {GL_INVALID_VALUE, "GL_INVALID_VALUE"},
    {GL_INVALID_OPERATION, "GL_INVALID_OPERATION"},
    {0x0503, "GL_STACK_OVERFLOW"},
    {0x0504, "GL_STACK_UNDERFLOW"},
    {0x0505, "GL_OUT_OF_MEMORY"},
    {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION"},
    {0x0507, "GL_CONTEXT_LOST"},
};

// The enumerants host programs pass, by the names the plugin registers for them.
constexpr Named kConstantNames[] = {
#define KESTRANO_CONSTANT_NAME(name, value) {value, #name},
    KESTRANO_GL_CONSTANTS(KESTRANO_CONSTANT_NAME)
#undef KESTRANO_CONSTANT_NAME
};

// How much of a host string or a name a message quotes.
constexpr std::size_t kQuoted = 48;

// Linear search in which the first entry with the value wins, so of two constants sharing a value
// the one listed first names it; nullptr tells the caller to print the number.
const char* nameOf(const Named* table, std::size_t count, GLenum value) {
    for (std::size_t i = 0; i < count; ++i)
        if (table[i].value == value) return table[i].name;
    return nullptr;
}

// For example 0x0502 gives "GL_INVALID_OPERATION", and a code outside kErrorNames gives "GL error
// " followed by the code in hexadecimal.
void addErrorName(Text& out, GLenum error) {
    const char* name = nameOf(kErrorNames, sizeof(kErrorNames) / sizeof(kErrorNames[0]), error);
    if (name != nullptr)
        out.add(name);
    else
        out.add("GL error ").addHex(error);
}

// An enumerant by its constant's name where the plugin registers one, else as the number the host passed.
void addEnumerant(Text& out, int32_t value) {
    // The cast is only for the lookup; a value with no registered name is printed as the signed
    // number the host passed.
    const char* name =
        nameOf(kConstantNames, sizeof(kConstantNames) / sizeof(kConstantNames[0]), static_cast<GLenum>(value));
    if (name != nullptr)
        out.add(name);
    else
        out.addInt(value);
}

// ---------------------------------------------------------------------------------------------------------
// One call, as the messages describe it

struct Call {
    int row;
    const CommandRow& command;
    Kind kind;
    const Recording& record;

    // Reads by the right-counted position indexOf gives for the name, which is the same numbering
    // addCall passes to addParameter.
    bool intParam(const char* name, int32_t* value) const {
        return record.readInt(indexOf(command, name), value);
    }
    bool stringParam(const char* name, const char** value) const {
        // Also false for a null string, so callers that get true may read the text.
        return record.readString(indexOf(command, name), value) && *value != nullptr;
    }
};

// A setter's values (v0 ... v3, x ... w) are given bare, as in "glUniform4f(location=2, 1, 0, 0, 1)"; every
// other parameter by its name.
bool isValue(const char* name) {
    // The empty-name test is needed because strchr also finds the terminator, which would make an
    // empty name look like a component.
    const bool component = name[0] != '\0' && name[1] == '\0' && std::strchr("xyzw", name[0]) != nullptr;
    // Otherwise the name must be exactly v0, v1, v2 or v3; names such as "value" or "v10" are
    // still given by their name.
    return component || (name[0] == 'v' && name[1] >= '0' && name[1] <= '3' && name[2] == '\0');
}

// `values`: a setter's values are given, or left out as "_" (to tell one fault from another).
void addParameter(Text& out, const Call& call, const ParamRow& param, int32_t index, bool values) {
    const Recording& record = call.record;
    int32_t integer = 0;
    float real = 0;
    const char* text = nullptr;
    int32_t sizes[2] = {0, 0};
    const bool value = isValue(param.name);
    // Without values, a value parameter prints "_" before anything is read, so calls that differ
    // only in their values give the same fault text.
    if (value && !values) {
        out.add('_');
        return;
    }
    switch (param.kind) {
        case Param::Int:
            // A failed read breaks out of the switch to the name-only form at the bottom; every
            // successful case returns.
            if (!record.readInt(index, &integer)) break;
            if (!value) out.add(param.name).add('=');
            // pname and type are enumerants, so they print as a constant's name where one is
            // registered, and otherwise as the number.
            if (std::strcmp(param.name, "pname") == 0 || std::strcmp(param.name, "type") == 0)
                addEnumerant(out, integer);
            else
                out.addInt(integer);
            return;
        case Param::Float:
            if (!record.readFloat(index, &real)) break;
            if (!value) out.add(param.name).add('=');
            out.addFloat(real);
            return;
        case Param::String:
            if (!record.readString(index, &text)) break;
            // A string always carries its name; both quoting forms are given kQuoted, 48, as the
            // most they quote.
            out.add(param.name).add('=');
            if (std::strcmp(param.name, "filename") == 0 || std::strcmp(param.name, "path") == 0)
                out.addQuotedPath(text, kQuoted);
            else
                out.addQuoted(text, kQuoted);
            return;
        // References are outputs the host receives, so they print as "&name" with no value.
        case Param::IntRef:
        case Param::FloatRef:
        case Param::StringRef:
            out.add('&').add(param.name);
            return;
        case Param::IntArray1:
        case Param::IntArray2:
        case Param::FloatArray1:
        case Param::FloatArray2: {
            // Each dimension read follows the name, as in params[4], or m[4][4] for two
            // dimensions; sizes has room for the two dimensions that the Array2 kinds have.
            const int dimensions = record.dimensionsRead(index, sizes);
            out.add(param.name);
            for (int d = 0; d < dimensions; ++d) out.add('[').addInt(sizes[d]).add(']');
            return;
        }
        case Param::End: return;
    }
    // A parameter the command did not read (it stopped before) is given by its name alone.
    out.add(param.name);
}

// "glUniform4f(location=2, 1, 0, 0, 1)"; a name registered more than once carries its overload's number
// among them: "glGetUniformfv#2(program=3, location=1, params[4])". Without `values`: "glUniform4f(location=2,
// _, _, _, _)".
void addCall(Text& out, const Call& call, bool values) {
    const CommandRow& command = call.command;
    out.add(command.name);
    // overload is this row's 1-based place among the rows that share its name. With rows 10, 11
    // and 12 all named glGetUniformfv and call.row 11, overloads is 3 and overload is 2, giving
    // "glGetUniformfv#2". A name with a single row gets no number.
    int overload = 0;
    int overloads = 0;
    for (int row = 0; row < kCommandCount; ++row) {
        if (std::strcmp(kCommands[row].name, command.name) != 0) continue;
        ++overloads;
        if (row <= call.row) ++overload;
    }
    if (overloads > 1) out.add('#').addInt(overload);
    out.add('(');
    int count = 0;
    while (command.params[count].kind != Param::End) ++count;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out.add(", ");
        // count - i is the right-counted index indexOf uses: of three parameters the first is 3
        // and the last is 1.
        addParameter(out, call, command.params[i], count - i, values);
    }
    out.add(')');
}

// One message about a call: "kestrano_glsl: CALL: WHAT: WHY", written when sent; beside it the fault it tells,
// the same without the setter's values.
class Message {
public:
    // Every piece goes into both texts through add, so the two texts differ only in how begin
    // wrote the call.
    Message(const Call& call, const char* what) : row_(call.row) {
        begin(call);
        add(": ");
        add(what);
    }
    // The error name is written to each text directly because add takes only plain strings;
    // reportCall passes " before the command" or an empty string as `after`.
    Message(const Call& call, GLenum error, const char* after) : row_(call.row) {
        begin(call);
        add(": ");
        addErrorName(text_, error);
        addErrorName(fault_, error);
        add(after);
    }

    // The cause, when there is one.
    void send(const Text& why) {
        // Appends to the member texts, and each Message in this file is sent exactly once; an
        // empty cause leaves the message ending at its WHAT.
        if (!why.empty()) add(": ").add(why.c_str());
        report(row_, text_, fault_);
    }

private:
    void begin(const Call& call) {
        add("kestrano_glsl: ");
        addCall(text_, call, true);
        addCall(fault_, call, false);
    }
    Message& add(const char* text) {
        text_.add(text);
        fault_.add(text);
        return *this;
    }

    int row_;
    Text text_;
    Text fault_;
};

// ---------------------------------------------------------------------------------------------------------
// Where each location came from: the last locations glGetUniformLocation found, so that a location used
// with another program than its own can be told.

struct Lookup {
    GLuint program;
    GLint location;
    // At most 31 characters of the looked-up name, kept for the message addOrigin writes.
    char name[32];
};
constexpr int kLookups = 32;
// As globals these start zeroed, so a slot whose program is 0 counts as empty; nextLookup is the
// slot written next, which is also the oldest once the ring is full.
Lookup lookups[kLookups];
int nextLookup = 0;

// Overwrites the oldest entry and advances the ring; names longer than 31 characters are cut so
// that the terminator always fits.
void rememberLookup(GLuint program, GLint location, const char* name) {
    Lookup& lookup = lookups[nextLookup];
    nextLookup = (nextLookup + 1) % kLookups;
    lookup.program = program;
    lookup.location = location;
    std::size_t length = 0;
    while (length < sizeof(lookup.name) - 1 && name[length] != '\0') ++length;
    std::memcpy(lookup.name, name, length);
    lookup.name[length] = '\0';
}

// "; location 2 came from glGetUniformLocation(program=5, "tint"), and program 5 is not the one in use":
// the last lookup that found `location` in another program than `program`.
void addOrigin(Text& out, GLint location, GLuint program) {
    // Walks from the newest entry back to the oldest; adding kLookups keeps the remainder
    // non-negative, so with nextLookup 0 the first slot read is (0 - 1 + 32) % 32 = 31.
    for (int i = 1; i <= kLookups; ++i) {
        const Lookup& lookup = lookups[(nextLookup - i + kLookups) % kLookups];
        if (lookup.program == 0 || lookup.location != location) continue;
        // Only the newest lookup of this location counts: if it was made in the program in use,
        // nothing is added, even when older lookups came from other programs.
        if (lookup.program == program) return;
        out.add("; location ").addInt(location).add(" came from glGetUniformLocation(program=");
        out.addInt(lookup.program).add(", ").addQuoted(lookup.name, kQuoted).add("), and program ");
        out.addInt(lookup.program).add(" is not the one in use");
        return;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Causes of GL errors

// "fragment shader 5", "vertex shader 4", or "shader 6" of a type of a later GL.
void addShaderName(Text& out, GLuint shader) {
    // Any answer other than these two types gives plain "shader" and the number.
    const GLint type = facts::shaderValue(shader, GL_SHADER_TYPE);
    out.add(type == static_cast<GLint>(GL_VERTEX_SHADER)     ? "vertex shader "
            : type == static_cast<GLint>(GL_FRAGMENT_SHADER) ? "fragment shader "
                                                             : "shader ");
    out.addInt(shader);
}

// A `program` or `shader` parameter that names no object, or one of the other kind.
bool explainNames(const Call& call, Text& why) {
    int32_t program = 0;
    int32_t shader = 0;
    const bool hasProgram = call.intParam("program", &program);
    const bool hasShader = call.intParam("shader", &shader);
    // A parameter the command lacks, or could not read, is taken to be of the right kind, so only
    // the parameters present are judged.
    const Object programIs = hasProgram ? facts::objectOf(static_cast<GLuint>(program)) : Object::Program;
    const Object shaderIs = hasShader ? facts::objectOf(static_cast<GLuint>(shader)) : Object::Shader;
    // Both names being of the wrong kind at once reads as swapped arguments, for example
    // glAttachShader(program=4, shader=3) where 4 is a shader and 3 is a program.
    if (programIs == Object::Shader && shaderIs == Object::Program) {
        why.add("the names are swapped: ").addInt(program).add(" is a shader and ").addInt(shader);
        why.add(" a program; ").add(call.command.name).add(" takes (program, shader)");
        return true;
    }
    // Appends one clause per wrong parameter, separated by "; ", and chooses among three wordings:
    // the other kind of object, the name 0, or a name that is no object at all.
    const auto wrongKind = [&why](const char* parameter, int32_t name, Object is, Object expected) {
        if (is == expected) return false;
        const char* other = expected == Object::Program ? "a shader, not a program" : "a program, not a shader";
        why.add(why.empty() ? "" : "; ").add(parameter).add('=').addInt(name);
        if (is != Object::None)
            why.add(" is ").add(other);
        else if (name == 0)
            why.add(" names no object");
        else
            why.add(" names no shader or program: it was never made, or has been deleted");
        return true;
    };
    // Both are computed before the ||, so a call that is wrong in both parameters gets both
    // clauses.
    const bool wrongProgram = wrongKind("program", program, programIs, Object::Program);
    const bool wrongShader = wrongKind("shader", shader, shaderIs, Object::Shader);
    return wrongProgram || wrongShader;
}

// " (use glUniform3f)": the command that sets a uniform of this type.
void addFittingSetter(Text& out, const facts::TypeInfo& type) {
    // For example a vec3 (Float, 3 components) gives " (use glUniform3f)"; a bool type accepts
    // either form, and of the matrices only a mat4 has a setter here.
    const int n = type.components;
    switch (type.base) {
        case facts::Base::Float: out.add(" (use glUniform").addInt(n).add("f)"); return;
        case facts::Base::Int: out.add(" (use glUniform").addInt(n).add("i)"); return;
        case facts::Base::Bool:
            out.add(" (use glUniform").addInt(n).add("i or glUniform").addInt(n).add("f)");
            return;
        case facts::Base::Sampler: out.add(" (use glUniform1i with the texture unit)"); return;
        case facts::Base::Matrix:
            if (n == 4)
                out.add(" (use glUniformMatrix4fv)");
            else
                out.add(" (no command of this plugin sets a ").add(type.name).add(')');
            return;
    }
}

// Why a setter of the right program failed on `uniform`: its type, its component count, or a count for a
// uniform that is no array.
void explainMismatch(const Call& call, GLuint program, GLint location, const Variable& uniform, Text& why) {
    const facts::TypeInfo* type = facts::typeInfo(uniform.type);
    const auto describe = [&] {
        why.add("location ").addInt(location).add(" of program ").addInt(program).add(" is ");
        why.addQuoted(uniform.name, kQuoted).add(", ");
        facts::addTypeName(why, uniform.type);
    };
    if (type == nullptr) return describe();
    // glUniformMatrix4fv has its own rules: the uniform must be a mat4, and a count above 1 needs
    // an array uniform, meaning one whose size is above 1.
    if (call.kind == Kind::MatrixSetter) {
        int32_t count = 0;
        if (type->base != facts::Base::Matrix || type->components != 4) {
            describe();
            why.add("; glUniformMatrix4fv sets a mat4");
            return addFittingSetter(why, *type);
        }
        if (call.intParam("count", &count) && count > 1 && uniform.size <= 1) {
            describe();
            why.add(" and no array; count=").addInt(count).add(" sets ").addInt(count).add(" matrices (use count 1)");
        }
        return;
    }
    // Matrix setters have returned above, so setterShape only sees names that kindOf sorted as
    // UniformSetter.
    const SetterShape shape = setterShape(call.command.name);
    bool fits = false;
    // A sampler fits only glUniform1i, and a matrix never fits these setters. A bool fits either
    // an i or an f setter with its component count, while float and int types need both the count
    // and the letter to match.
    switch (type->base) {
        case facts::Base::Sampler: fits = shape.components == 1 && !shape.floats; break;
        case facts::Base::Matrix: fits = false; break;
        case facts::Base::Bool: fits = shape.components == type->components; break;
        case facts::Base::Float: fits = shape.components == type->components && shape.floats; break;
        case facts::Base::Int: fits = shape.components == type->components && !shape.floats; break;
    }
    if (fits) return;
    describe();
    if (type->base == facts::Base::Sampler) {
        why.add("; a sampler takes a texture unit, set with glUniform1i");
        return;
    }
    static const char* const kFloatTypes[] = {"a float", "a vec2", "a vec3", "a vec4"};
    static const char* const kIntTypes[] = {"an int", "an ivec2", "an ivec3", "an ivec4"};
    // Clamped to 1..4 so the index stays inside the four-entry tables. Example: glUniform3f on an
    // ivec2 adds "; glUniform3f sets a vec3 (use glUniform2i)".
    const int n = shape.components >= 1 && shape.components <= 4 ? shape.components : 1;
    why.add("; ").add(call.command.name).add(" sets ").add((shape.floats ? kFloatTypes : kIntTypes)[n - 1]);
    addFittingSetter(why, *type);
}

void explainSetter(const Call& call, GLenum error, Text& why) {
    int32_t location = 0;
    if (!call.intParam("location", &location)) return;
    // GL_INVALID_OPERATION from a setter is judged against the program in use, since setters act
    // on that program.
    const auto program = static_cast<GLuint>(facts::stateValue(facts::GL_CURRENT_PROGRAM));
    if (error == GL_INVALID_OPERATION && program == 0) {
        why.add("no program is in use: ").add(call.command.name);
        why.add(" sets a uniform of the program in use (call glUseProgram first)");
        return;
    }
    Variable uniform;
    const bool found = program != 0 && facts::uniformAt(program, location, &uniform);
    if (error == GL_INVALID_OPERATION) {
        if (found)
            explainMismatch(call, program, location, uniform, why);
        else
            why.add("program ").addInt(program).add(", the one in use, has no uniform at location ").addInt(location);
        // explainMismatch writes nothing when the setter fits, and then no origin is added either.
        if (!why.empty()) addOrigin(why, location, program);
        return;
    }
    // A sampler set to a unit the GL does not have.
    int32_t unit = 0;
    const facts::TypeInfo* type = found ? facts::typeInfo(uniform.type) : nullptr;
    // GL_INVALID_VALUE on a sampler uniform is read as a unit out of range; with
    // GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS at 32, the message gives the range 0 to 31.
    if (error == GL_INVALID_VALUE && type != nullptr && type->base == facts::Base::Sampler &&
        call.intParam("v0", &unit)) {
        const GLint units = facts::stateValue(facts::GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
        why.addQuoted(uniform.name, kQuoted).add(" is ");
        facts::addTypeName(why, uniform.type);
        why.add(", which takes a texture unit from 0 to ").addInt(units - 1);
        why.add(" (GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS is ").addInt(units).add(')');
    }
}

// "program 3 did not link: error: ...", or that it was never linked.
void addNotLinked(Text& why, GLuint program) {
    why.add("program ").addInt(program);
    Text log;
    // Only the log's first line is quoted; when no log line is given, the program is said never to
    // have been linked.
    if (facts::addLogLines(log, program, Object::Program, 1))
        why.add(" did not link: ").add(log.c_str(), log.length());
    else
        why.add(" is not linked (glLinkProgram has not made it)");
}

bool isLinked(GLuint program) {
    return facts::programValue(program, GL_LINK_STATUS) != 0;
}

// Only GL_INVALID_OPERATION on a program that is not linked gets a cause.
void explainUse(const Call& call, GLenum error, Text& why) {
    int32_t program = 0;
    if (error == GL_INVALID_OPERATION && call.intParam("program", &program) &&
        !isLinked(static_cast<GLuint>(program)))
        addNotLinked(why, static_cast<GLuint>(program));
}

bool isAttached(GLuint program, GLuint shader) {
    GLuint shaders[32];
    const int count = facts::attachedShaders(program, shaders, 32);
    for (int i = 0; i < count; ++i)
        if (shaders[i] == shader) return true;
    return false;
}

void explainAttachment(const Call& call, GLenum error, Text& why) {
    int32_t program = 0;
    int32_t shader = 0;
    if (error != GL_INVALID_OPERATION || !call.intParam("program", &program) || !call.intParam("shader", &shader))
        return;
    const bool attached = isAttached(static_cast<GLuint>(program), static_cast<GLuint>(shader));
    // Attaching a shader that is already attached, or detaching one that is not, are the two
    // causes given; any other GL_INVALID_OPERATION leaves why empty.
    if (call.kind == Kind::Attach && attached)
        why.add("shader ").addInt(shader).add(" is already attached to program ").addInt(program);
    if (call.kind == Kind::Detach && !attached)
        why.add("shader ").addInt(shader).add(" is not attached to program ").addInt(program);
}

// An attribute index at or past GL's limit.
bool explainAttribIndex(const Call& call, Text& why) {
    int32_t index = 0;
    if (!call.intParam("index", &index)) return false;
    const GLint most = facts::stateValue(facts::GL_MAX_VERTEX_ATTRIBS);
    // A limit of 0 or less gives no cause, since no range can be stated. Example: with a limit of
    // 16, index 16 yields "index 16 is at or above GL_MAX_VERTEX_ATTRIBS, which is 16 on this GL
    // (indexes 0 to 15)".
    if (most <= 0 || (index >= 0 && index < most)) return false;
    why.add("index ").addInt(index);
    why.add(index < 0 ? " is no attribute index" : " is at or above GL_MAX_VERTEX_ATTRIBS");
    why.add(", which is ").addInt(most).add(" on this GL (indexes 0 to ").addInt(most - 1).add(')');
    return true;
}

void explainAttribute(const Call& call, GLenum error, Text& why) {
    int32_t index = 0;
    int32_t pname = 0;
    const bool hasPname = call.intParam("pname", &pname);
    // GL_INVALID_VALUE is blamed on the index, GL_INVALID_ENUM on pname, and GL_INVALID_OPERATION
    // only when it comes from reading attribute 0's current value.
    if (error == GL_INVALID_VALUE) {
        explainAttribIndex(call, why);
    } else if (error == GL_INVALID_ENUM && hasPname) {
        why.add("pname=");
        addEnumerant(why, pname);
        why.add(" is not a vertex attribute parameter (GL_VERTEX_ATTRIB_ARRAY_ENABLED ... GL_CURRENT_VERTEX_ATTRIB)");
    } else if (error == GL_INVALID_OPERATION && hasPname && call.intParam("index", &index) && index == 0 &&
               pname == static_cast<int32_t>(GL_CURRENT_VERTEX_ATTRIB)) {
        why.add("attribute 0 has no current value to read: it is the vertex position, which each vertex gives");
    }
}

void explainBindAttrib(const Call& call, GLenum error, Text& why) {
    const char* name = nullptr;
    if (error == GL_INVALID_VALUE) {
        explainAttribIndex(call, why);
    } else if (error == GL_INVALID_OPERATION && call.stringParam("name", &name) && std::strncmp(name, "gl_", 3) == 0) {
        why.add("the name ").addQuoted(name, kQuoted);
        why.add(" starts with \"gl_\", which GL keeps for its built-in attributes");
    }
}

void explainActive(const Call& call, GLenum error, Text& why) {
    int32_t program = 0;
    int32_t index = 0;
    if (error != GL_INVALID_VALUE || !call.intParam("program", &program) || !call.intParam("index", &index)) return;
    const bool uniforms = call.kind == Kind::ActiveUniform;
    const auto object = static_cast<GLuint>(program);
    // An unlinked program has no active variables, so that is said before any count.
    if (!isLinked(object)) {
        why.add("program ").addInt(program).add(" is not linked: it has active ");
        why.add(uniforms ? "uniforms" : "attributes").add(" only once it links");
        return;
    }
    GLint count = facts::programValue(object, uniforms ? GL_ACTIVE_UNIFORMS : GL_ACTIVE_ATTRIBUTES);
    if (count < 0) count = 0;
    why.add("index ").addInt(index);
    const char* kind = uniforms ? "uniform" : "attribute";
    if (index < 0)
        why.add(" is no index");
    else
        why.add(" is past the last active ").add(kind);
    why.add(": program ").addInt(program).add(" has ").addInt(count).add(" active ").add(kind);
    // The noun is plural unless the count is exactly 1, and the index range is shown only when
    // there is at least one.
    why.add(count == 1 ? "" : "s");
    if (count > 0) why.add(" (indexes 0 to ").addInt(count - 1).add(')');
}

// Getters and lookups on a program that is not linked, and getters at a location the program lacks.
void explainProgramQuery(const Call& call, GLenum error, Text& why) {
    int32_t program = 0;
    int32_t location = 0;
    // For glGetUniformLocation and glGetAttribLocation only the unlinked program is explained; the
    // missing-location case applies to getters alone.
    if (error != GL_INVALID_OPERATION || !call.intParam("program", &program)) return;
    const auto object = static_cast<GLuint>(program);
    if (!isLinked(object)) {
        addNotLinked(why, object);
        return;
    }
    Variable uniform;
    if (call.kind == Kind::UniformGetter && call.intParam("location", &location) &&
        !facts::uniformAt(object, location, &uniform)) {
        why.add("program ").addInt(program).add(" has no uniform at location ").addInt(location);
        // As with setters, the origin may show that the location came from another program's
        // lookup.
        addOrigin(why, location, object);
    }
}

void explainPname(const Call& call, GLenum error, Text& why) {
    int32_t pname = 0;
    if (error != GL_INVALID_ENUM || !call.intParam("pname", &pname)) return;
    why.add("pname=");
    addEnumerant(why, pname);
    if (call.kind == Kind::ShaderQuery)
        why.add(" is not a shader parameter (GL_SHADER_TYPE, GL_DELETE_STATUS, GL_COMPILE_STATUS, "
                "GL_INFO_LOG_LENGTH or GL_SHADER_SOURCE_LENGTH)");
    else
        why.add(" is not a program parameter (GL_LINK_STATUS, GL_VALIDATE_STATUS, GL_ATTACHED_SHADERS, "
                "GL_ACTIVE_UNIFORMS, ...)");
}

void explainError(const Call& call, GLenum error, Text& why) {
    // A name of the wrong kind explains the error on its own, so the kind-specific explanations
    // are skipped after it.
    if ((error == GL_INVALID_VALUE || error == GL_INVALID_OPERATION) && explainNames(call, why)) return;
    int32_t type = 0;
    switch (call.kind) {
        case Kind::UniformSetter:
        case Kind::MatrixSetter: return explainSetter(call, error, why);
        case Kind::UseProgram: return explainUse(call, error, why);
        case Kind::Attach:
        case Kind::Detach: return explainAttachment(call, error, why);
        case Kind::AttribIndex: return explainAttribute(call, error, why);
        case Kind::BindAttrib: return explainBindAttrib(call, error, why);
        case Kind::ActiveUniform:
        case Kind::ActiveAttrib: return explainActive(call, error, why);
        case Kind::UniformGetter:
        case Kind::UniformLocation:
        case Kind::AttribLocation: return explainProgramQuery(call, error, why);
        case Kind::ShaderQuery:
        case Kind::ProgramQuery: return explainPname(call, error, why);
        case Kind::CreateShader:
            if (error != GL_INVALID_ENUM || !call.intParam("type", &type)) return;
            why.add("type=");
            addEnumerant(why, type);
            why.add(" is no shader type: glCreateShader takes GL_VERTEX_SHADER (35633) or GL_FRAGMENT_SHADER (35632)");
            return;
        default: return;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Failures GL raises no error for

// glGetUniformLocation or glGetAttribLocation answered -1 for `name`.
void explainMissingName(const Call& call, Text& why) {
    int32_t program = 0;
    const char* name = nullptr;
    if (!call.intParam("program", &program) || !call.stringParam("name", &name)) return;
    const bool uniforms = call.kind == Kind::UniformLocation;
    const Variables which = uniforms ? Variables::Uniforms : Variables::Attributes;
    const char* kind = uniforms ? "uniform" : "attribute";
    const auto object = static_cast<GLuint>(program);
    // Built-in gl_ variables are answered first, before any check of the program.
    if (std::strncmp(name, "gl_", 3) == 0) {
        why.addQuoted(name, kQuoted).add(" is one of GL's built-in variables, which have no location: ");
        why.add("the host's own GL sets them");
        return;
    }
    // A program that is not linked made GL refuse the lookup: that error has been told.
    if (facts::objectOf(object) != Object::Program || !isLinked(object)) return;
    why.add("program ").addInt(program).add(" has no active ").add(kind).add(' ').addQuoted(name, kQuoted);
    // "palette[2]" and "light.colour" are declared as "palette" and "light".
    std::size_t stem = 0;
    while (name[stem] != '\0' && name[stem] != '[' && name[stem] != '.') ++stem;
    if (facts::sourcesName(object, name, stem)) {
        why.add(": its shaders declare ").addQuoted(name, stem < kQuoted ? stem : kQuoted);
        why.add(", but the compiler removed it because it does not affect the output");
        return;
    }
    why.add(", and its shaders do not declare it (misspelt?)");
    Text names;
    // The nearest active names are preferred, then every active name, then a note that there are
    // none.
    if (facts::addNearestNames(names, which, object, name))
        why.add("; the nearest active names: ").add(names.c_str(), names.length());
    else if (facts::addActiveNames(names, which, object))
        why.add("; its active ").add(kind).add("s: ").add(names.c_str(), names.length());
    else
        why.add("; it has no active ").add(kind).add("s of its own");
}

void reportCompile(const Call& call) {
    int32_t shader = 0;
    if (!call.intParam("shader", &shader)) return;
    const auto object = static_cast<GLuint>(shader);
    // Only a shader whose compile status is 0 is reported; a successful compile, or a name that is
    // no shader, says nothing.
    if (facts::objectOf(object) != Object::Shader || facts::shaderValue(object, GL_COMPILE_STATUS) != 0) return;
    Text why;
    addShaderName(why, object);
    Text log;
    if (facts::addLogLines(log, object, Object::Shader, 3))
        why.add(": ").add(log.c_str(), log.length());
    else if (facts::shaderValue(object, GL_SHADER_SOURCE_LENGTH) <= 1)
        why.add(" has no source: give it one with ShaderSource or LoadShaderSource");
    else
        why.add(": its log is empty");
    Message(call, "did not compile").send(why);
}

void reportLink(const Call& call) {
    int32_t program = 0;
    if (!call.intParam("program", &program)) return;
    const auto object = static_cast<GLuint>(program);
    if (facts::objectOf(object) != Object::Program || isLinked(object)) return;
    Text why;
    GLuint shaders[32];
    const int count = facts::attachedShaders(object, shaders, 32);
    // Each attached shader that did not compile is named, then up to three lines of the link log;
    // with no cause found, the message still goes out as "did not link".
    if (count == 0) why.add("no shader is attached to it");
    for (int i = 0; i < count; ++i) {
        if (facts::shaderValue(shaders[i], GL_COMPILE_STATUS) != 0) continue;
        addShaderName(why.add(why.empty() ? "" : "; "), shaders[i]);
        why.add(" attached to it did not compile");
    }
    Text log;
    if (facts::addLogLines(log, object, Object::Program, 3))
        why.add(why.empty() ? "" : "; ").add("the log: ").add(log.c_str(), log.length());
    Message(call, "did not link").send(why);
}

bool isRelative(const char* name) {
    const bool rooted = name[0] == '/' || name[0] == '\\';
    // A name is relative unless it starts with a slash or backslash, or has a drive letter such as
    // "C:"; "shaders/a.glsl" is relative and "C:\a.glsl" is not.
    const bool drive = name[0] != '\0' && name[1] == ':';
    return !rooted && !drive;
}

// "; it was looked for in the folder C:\Games (the current directory, which SetShaderPath sets)"
void addWhereLookedFor(Text& why) {
    char folder[1024];
    if (!platform::currentDirectory(folder, sizeof(folder))) return;
    why.add("; it was looked for in the folder ").addForeign(folder, sizeof(folder));
    why.add(" (the current directory, which SetShaderPath sets)");
}

// What `name` names, as the plugin opens it (its separators turned to the system's own).
platform::FileKind kindOfFile(const char* name, int64_t* size) {
    // The converted copy is owned here and released with std::free; a failed conversion is
    // reported as Other.
    char* path = kestrano::platform::withPlatformSeparators(name);
    if (path == nullptr) return platform::FileKind::Other;
    const platform::FileKind kind = platform::fileKind(path, size);
    std::free(path);
    return kind;
}

void reportLoadSource(const Call& call) {
    const char* name = nullptr;
    // Only a recorded result of 0 together with a readable filename is a failure to explain.
    if (!call.record.hasIntResult() || call.record.intResult() != 0 || !call.stringParam("filename", &name)) return;
    Text why;
    int64_t size = 0;
    if (name[0] == '\0') {
        why.add("the file name is empty");
    } else {
        switch (kindOfFile(name, &size)) {
            case platform::FileKind::Missing: why.add("no such file"); break;
            case platform::FileKind::Folder: why.add("that is a folder, not a file"); break;
            case platform::FileKind::Other: why.add("that is not a file that can be read"); break;
            case platform::FileKind::File:
                if (size == 0) {
                    why.add("the file is empty");
                    break;
                }
                // 2^31 bytes is 2 GiB, so any size above INT32_MAX is at least that.
                if (size > INT32_MAX) {
                    why.add("the file is 2 GiB or larger");
                    break;
                }
                why.add("the file could not be read (no permission to read it, or no memory for its text)");
                break;
        }
        // The folder is named only for relative names, since only those depend on the current
        // directory.
        if (isRelative(name)) addWhereLookedFor(why);
    }
    Message(call, "answered 0").send(why);
}

// SetShaderPath entered its folder when the current directory changed, or when the path names the one it was.
void reportSetPath(const Call& call, const char* folderBefore) {
    const char* path = nullptr;
    char folder[1024];
    // folderBefore is the current directory before the command; nothing is said if either the path
    // or the directory now cannot be read.
    if (!call.stringParam("path", &path) || !platform::currentDirectory(folder, sizeof(folder))) return;
    // A changed directory means SetShaderPath succeeded; with folderBefore null, the path is still
    // checked.
    if (folderBefore != nullptr && std::strcmp(folder, folderBefore) != 0) return;
    int64_t size = 0;
    Text why;
    if (path[0] == '\0') {
        why.add("the path is empty");
    } else {
        switch (kindOfFile(path, &size)) {
            // An existing folder with the directory unchanged is the folder it already was, which
            // counts as success.
            case platform::FileKind::Folder: return;
            case platform::FileKind::Missing: why.add("no such folder"); break;
            // Both a file and anything that is neither a file nor a folder are reported as a file.
            default: why.add("that is a file, not a folder"); break;
        }
    }
    why.add("; the current directory stays ").addForeign(folder, sizeof(folder));
    Message(call, "did not change the folder").send(why);
}

// Runs only when the command left no GL error, to catch failures GL itself does not flag.
void reportSilentFailure(const Call& call, const char* folderBefore) {
    int32_t location = 0;
    switch (call.kind) {
        case Kind::UniformSetter:
        case Kind::MatrixSetter:
            // Setters given -1 are reported even though GL raises nothing for them.
            if (call.intParam("location", &location) && location == -1) {
                Text why;
                why.add("GL ignores location -1, which glGetUniformLocation answers for a name that is no active ");
                why.add("uniform");
                Message(call, "ignored").send(why);
            }
            return;
        case Kind::UniformLocation:
        case Kind::AttribLocation:
            if (call.record.hasIntResult() && call.record.intResult() == -1) {
                Text why;
                explainMissingName(call, why);
                if (!why.empty()) Message(call, "answered -1").send(why);
            }
            return;
        case Kind::Compile: return reportCompile(call);
        case Kind::Link: return reportLink(call);
        case Kind::LoadSource: return reportLoadSource(call);
        case Kind::SetPath: return reportSetPath(call, folderBefore);
        default: return;
    }
}

}  // namespace

void reportCall(int row, const Recording& record, const Errors& before, const Errors& after,
                const char* folderBefore) {
    // The kind comes from kKinds, worked out when the plugin is compiled, so nothing is looked up
    // by name here.
    const Call call{row, kCommands[row], kKinds[static_cast<std::size_t>(row)], record};
    for (int i = 0; i < before.count; ++i) {
        // Errors pending before the command cannot be its own, so they get a fixed cause instead
        // of one from explainError.
        Message message(call, before.codes[i], " before the command");
        Text why;
        why.add("left by the host's own GL calls since the plugin's last command");
        message.send(why);
    }
    // Each error after the command gets its own message and cause; a message with an empty cause
    // is still sent.
    for (int i = 0; i < after.count; ++i) {
        Text why;
        explainError(call, after.codes[i], why);
        Message(call, after.codes[i], "").send(why);
    }
    // Silent failures are looked for only when GL raised nothing, so a failed call never gets both
    // kinds of report.
    if (after.count == 0) reportSilentFailure(call, folderBefore);
    int32_t program = 0;
    const char* name = nullptr;
    // Runs after all reporting, so the ring only ever holds locations of 0 or more, with the
    // program and name the host asked about.
    if (call.kind == Kind::UniformLocation && record.hasIntResult() && record.intResult() >= 0 &&
        call.intParam("program", &program) && call.stringParam("name", &name))
        rememberLookup(static_cast<GLuint>(program), record.intResult(), name);
}

}  // namespace checked
}  // namespace kestrano
