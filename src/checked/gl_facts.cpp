/*
 * Answers the checked plugin's questions about GL programs and shaders: what kind of object a name
 * is, their integer parameters, active uniforms and attributes, attached shaders, info logs and
 * shader sources. Each query first checks that its entry point is present and answers 0, false or
 * nothing when it is not, and counts GL reports are clamped to kMostVariables or kMostAttached.
 * uniformAt, addNearestNames and addActiveNames all walk the active variables through activeCount
 * and activeVariable, while sourcesName walks the attached shaders through attachedShaders and
 * shaderValue. The functions that build Text append to `out` and return whether they added
 * anything.
 */
#include "checked/gl_facts.h"

#include <cstdlib>
#include <cstring>

#include "checked/check_functions.h"
#include "commands/families.h"
#include "gl/constants.h"

namespace kestrano {
namespace checked {
namespace facts {

namespace {

// No program the checked plugin looks through has more active variables or attached shaders than this; a
// GL that claims more is not believed.
constexpr GLint kMostVariables = 1024;
// Also sizes the name buffers in attachedShaders and sourcesName, so no more than 32 shaders are
// ever looked at.
constexpr int kMostAttached = 32;
// Sources longer than this are not searched.
constexpr GLint kLongestSource = 16 << 20;

// The length of `text`, counting no further than `limit`.
std::size_t boundedLength(const char* text, std::size_t limit) {
    // Stops at `limit` even when no terminator comes first, which is how distance and
    // addNearestNames cap names at 64 characters.
    std::size_t length = 0;
    while (length < limit && text[length] != '\0') ++length;
    return length;
}

// Names starting "gl_" are GLSL built-ins, which addNearestNames and addActiveNames skip.
bool isBuiltIn(const char* name) {
    return std::strncmp(name, "gl_", 3) == 0;
}

bool isIdentifierCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A negative count becomes 0 and any count above 1024 becomes 1024, so every loop over indices
// stays bounded.
GLint activeCount(Variables which, GLuint program) {
    const GLint count =
        programValue(program, which == Variables::Uniforms ? GL_ACTIVE_UNIFORMS : GL_ACTIVE_ATTRIBUTES);
    return count < 0 ? 0 : count < kMostVariables ? count : kMostVariables;
}

// Levenshtein's distance between the first 64 characters of two names.
int distance(const char* a, const char* b) {
    // The cap lets both rows live on the stack; longer names are compared only by their first 64
    // characters.
    constexpr int kLongest = 64;
    const int m = static_cast<int>(boundedLength(a, kLongest));
    const int n = static_cast<int>(boundedLength(b, kLongest));
    int previous[kLongest + 1];
    int current[kLongest + 1];
    // Two rows of the usual table: `previous` holds the distances from a's first i-1 characters to
    // each prefix of b. For example, "colour" against "color" gives 1, one removal.
    for (int j = 0; j <= n; ++j) previous[j] = j;
    for (int i = 1; i <= m; ++i) {
        current[0] = i;
        for (int j = 1; j <= n; ++j) {
            const int replace = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            const int remove = previous[j] + 1;
            const int insert = current[j - 1] + 1;
            current[j] = replace < remove ? (replace < insert ? replace : insert) : (remove < insert ? remove : insert);
        }
        // The finished row becomes the previous one; when `a` is empty the loop never runs and the
        // result is n.
        std::memcpy(previous, current, sizeof(int) * static_cast<std::size_t>(n + 1));
    }
    return previous[n];
}

// Whether `source` names `identifier` as a whole word, outside comments.
bool namesIdentifier(const char* source, const char* identifier, std::size_t length) {
    const char* at = source;
    while (*at != '\0') {
        if (at[0] == '/' && at[1] == '/') {
            while (*at != '\0' && *at != '\n') ++at;
        } else if (at[0] == '/' && at[1] == '*') {
            at += 2;
            while (*at != '\0' && !(at[0] == '*' && at[1] == '/')) ++at;
            if (*at != '\0') at += 2;
        } else if (isIdentifierCharacter(*at)) {
            const char* start = at;
            while (isIdentifierCharacter(*at)) ++at;
            // A whole run of identifier characters is compared, so "color" is not found inside
            // "colors", "u_color" or "2color".
            if (static_cast<std::size_t>(at - start) == length && std::memcmp(start, identifier, length) == 0)
                return true;
        } else {
            ++at;
        }
    }
    return false;
}

// For a matrix, `components` is its column count (mat3 gives 3); every sampler has 1. Any type not
// listed here makes typeInfo return null.
constexpr TypeInfo kTypes[] = {
    {GL_FLOAT, "float", Base::Float, 1},       {GL_FLOAT_VEC2, "vec2", Base::Float, 2},
    {GL_FLOAT_VEC3, "vec3", Base::Float, 3},   {GL_FLOAT_VEC4, "vec4", Base::Float, 4},
    {GL_INT, "int", Base::Int, 1},             {GL_INT_VEC2, "ivec2", Base::Int, 2},
    {GL_INT_VEC3, "ivec3", Base::Int, 3},      {GL_INT_VEC4, "ivec4", Base::Int, 4},
    {GL_BOOL, "bool", Base::Bool, 1},          {GL_BOOL_VEC2, "bvec2", Base::Bool, 2},
    {GL_BOOL_VEC3, "bvec3", Base::Bool, 3},    {GL_BOOL_VEC4, "bvec4", Base::Bool, 4},
    {GL_FLOAT_MAT2, "mat2", Base::Matrix, 2},  {GL_FLOAT_MAT3, "mat3", Base::Matrix, 3},
    {GL_FLOAT_MAT4, "mat4", Base::Matrix, 4},  {GL_SAMPLER_1D, "sampler1D", Base::Sampler, 1},
    {GL_SAMPLER_2D, "sampler2D", Base::Sampler, 1}, {GL_SAMPLER_3D, "sampler3D", Base::Sampler, 1},
    {GL_SAMPLER_CUBE, "samplerCube", Base::Sampler, 1},
    {GL_SAMPLER_1D_SHADOW, "sampler1DShadow", Base::Sampler, 1},
    {GL_SAMPLER_2D_SHADOW, "sampler2DShadow", Base::Sampler, 1},
};

}  // namespace

Object objectOf(GLuint name) {
    // A name that is neither kind, or a context lacking both functions, yields None.
    if (present(gl.glIsProgram) && gl.glIsProgram(name) != 0) return Object::Program;
    if (present(gl.glIsShader) && gl.glIsShader(name) != 0) return Object::Shader;
    return Object::None;
}

GLint programValue(GLuint program, GLenum pname) {
    return present(gl.glGetProgramiv) ? objectParam(gl.glGetProgramiv, program, pname) : 0;
}

GLint shaderValue(GLuint shader, GLenum pname) {
    return present(gl.glGetShaderiv) ? objectParam(gl.glGetShaderiv, shader, pname) : 0;
}

GLint stateValue(GLenum pname) {
    // The most any integer state writes is a handful of values; room for sixteen.
    GLint values[16] = {};
    // The zeroed buffer makes a missing function, or a pname GL writes nothing for, answer 0.
    if (present(checkGl.glGetIntegerv)) checkGl.glGetIntegerv(pname, values);
    return values[0];
}

bool activeVariable(Variables which, GLuint program, GLuint index, Variable* out) {
    const auto fetch = which == Variables::Uniforms ? gl.glGetActiveUniform : gl.glGetActiveAttrib;
    // Zeroing first means a missing function leaves an empty name and type 0.
    std::memset(out, 0, sizeof(*out));
    if (!present(fetch)) return false;
    GLsizei length = 0;
    fetch(program, index, Variable::kNameRoom, &length, &out->size, &out->type, out->name);
    out->name[writtenNameLength(out->name, length, Variable::kNameRoom)] = '\0';
    // A type of 0 means GL wrote nothing, as happens for an index past the last variable.
    return out->type != 0;
}

bool uniformAt(GLuint program, GLint location, Variable* out) {
    if (!present(gl.glGetUniformLocation) || location < 0) return false;
    // A linear search: each active uniform's base location is compared, and only arrays whose
    // range from base to base + size covers `location` are tried element by element.
    const GLint count = activeCount(Variables::Uniforms, program);
    for (GLint i = 0; i < count; ++i) {
        if (!activeVariable(Variables::Uniforms, program, static_cast<GLuint>(i), out)) continue;
        const GLint base = gl.glGetUniformLocation(program, out->name);
        if (base == location) return true;
        // Example: "palette[0]" with base 10 and size 4, asked for location 12, gives stem
        // "palette" and element "palette[2]". It is accepted only if GL confirms 12 for that name,
        // since elements need not be consecutive.
        if (out->size <= 1 || base < 0 || location < base || location - base >= out->size) continue;
        // An element of an array: its own name, which GL may or may not place right after the first.
        char element[Variable::kNameRoom + 16];
        std::size_t stem = std::strlen(out->name);
        // GL may report an array by its first element's name; the trailing "[0]" is dropped before
        // the index is appended.
        if (stem >= 3 && std::strcmp(out->name + stem - 3, "[0]") == 0) stem -= 3;
        Text index;
        index.add('[').addInt(location - base).add(']');
        std::memcpy(element, out->name, stem);
        std::memcpy(element + stem, index.c_str(), index.length() + 1);
        if (gl.glGetUniformLocation(program, element) != location) continue;
        // A name too long for the room keeps the array's own.
        const std::size_t elementLength = stem + index.length();
        // The element name is copied only if it fits with its terminator; size 1 marks a single
        // element, and the type stays the array's element type.
        if (elementLength < sizeof(out->name)) std::memcpy(out->name, element, elementLength + 1);
        out->size = 1;
        return true;
    }
    return false;
}

int attachedShaders(GLuint program, GLuint* shaders, int room) {
    // An object that is not a program answers 0 without asking for shaders.
    if (!present(gl.glIsProgram, gl.glGetAttachedShaders) || gl.glIsProgram(program) == 0) return 0;
    GLuint names[kMostAttached] = {};
    GLsizei count = 0;
    gl.glGetAttachedShaders(program, kMostAttached, &count, names);
    if (count < 0) count = 0;
    if (count > kMostAttached) count = kMostAttached;
    // Copies the smaller of what GL reported (clamped to 0..32) and the caller's room.
    const int copied = count < room ? count : room;
    std::memcpy(shaders, names, sizeof(GLuint) * static_cast<std::size_t>(copied));
    return copied;
}

bool addLogLines(Text& out, GLuint object, Object kind, int lines) {
    // For Object::None this picks the program log function, but the next check returns before it
    // is called.
    const auto fetch = kind == Object::Shader ? gl.glGetShaderInfoLog : gl.glGetProgramInfoLog;
    if (!present(fetch) || kind == Object::None) return false;
    char log[1024] = {};
    fetch(object, static_cast<GLsizei>(sizeof(log)), nullptr, log);
    // A log longer than the buffer is cut, and the last byte is forced to a terminator.
    log[sizeof(log) - 1] = '\0';
    // A line longer than this is cut: its start says what it is about.
    constexpr std::size_t kLongestLine = 200;
    int added = 0;
    const char* shown = nullptr;  // the last line shown, and its length
    std::size_t shownLength = 0;
    // Splits on '\n', trimming leading spaces, tabs and full stops and trailing carriage returns
    // and spaces from each line.
    for (const char* line = log; *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        std::size_t length = end != nullptr ? static_cast<std::size_t>(end - line) : std::strlen(line);
        // Without the blanks around it, and the full stop some drivers begin the next message's line with.
        const char* text = line;
        while (length > 0 && (*text == ' ' || *text == '\t' || *text == '.')) ++text, --length;
        while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == ' ')) --length;
        // Only a line equal to the one shown just before it is dropped; `shown` points into `log`,
        // which outlives the loop.
        const bool repeated = shown != nullptr && length == shownLength && std::memcmp(text, shown, length) == 0;
        if (length > 0 && !repeated) {
            if (added == lines) {
                out.add(" | ...");
                break;
            }
            out.add(added > 0 ? " | " : "").addForeign(text, length, kLongestLine);
            shown = text;
            shownLength = length;
            ++added;
        }
        if (end == nullptr) break;
        line = end + 1;
    }
    return added > 0;
}

bool sourcesName(GLuint program, const char* identifier, std::size_t length) {
    // Shaders are checked in attachment order, and the first one whose source names the identifier
    // ends the search.
    if (!present(gl.glGetShaderSource) || length == 0) return false;
    GLuint shaders[kMostAttached];
    const int count = attachedShaders(program, shaders, kMostAttached);
    for (int i = 0; i < count; ++i) {
        const GLint size = shaderValue(shaders[i], GL_SHADER_SOURCE_LENGTH);
        // A source of zero, negative or more than 16 MiB length is skipped, as is one whose block
        // cannot be allocated.
        if (size <= 0 || size > kLongestSource) continue;
        // One byte more than GL's length, zeroed, so the text is terminated even when GL writes
        // less.
        char* source = static_cast<char*>(std::calloc(static_cast<std::size_t>(size) + 1, 1));
        if (source == nullptr) continue;
        gl.glGetShaderSource(shaders[i], size, nullptr, source);
        const bool named = namesIdentifier(source, identifier, length);
        std::free(source);
        if (named) return true;
    }
    return false;
}

bool addNearestNames(Text& out, Variables which, GLuint program, const char* name) {
    constexpr int kShown = 3;
    const int length = static_cast<int>(boundedLength(name, 64));
    // Example: "lightColour", 11 characters, allows distance 3; "pos" allows at least 2.
    const int farthest = length / 3 > 2 ? length / 3 : 2;
    struct Near {
        int distance;
        char name[Variable::kNameRoom];
    } nearest[kShown];
    int found = 0;
    const GLint count = activeCount(which, program);
    Variable variable;
    for (GLint i = 0; i < count; ++i) {
        if (!activeVariable(which, program, static_cast<GLuint>(i), &variable) || isBuiltIn(variable.name)) continue;
        const int d = distance(name, variable.name);
        if (d > farthest) continue;
        // Kept in order of distance, the first found first among equals.
        int at = 0;
        // Until three are kept, a new name goes at the end; after that it replaces the last one
        // only if strictly nearer.
        if (found < kShown) {
            at = found++;
        } else if (d < nearest[kShown - 1].distance) {
            at = kShown - 1;
        } else {
            continue;
        }
        // Shifting past strictly farther entries only, so earlier names stay ahead of later ones
        // at equal distance.
        while (at > 0 && nearest[at - 1].distance > d) {
            nearest[at] = nearest[at - 1];
            --at;
        }
        nearest[at].distance = d;
        std::memcpy(nearest[at].name, variable.name, sizeof(variable.name));
    }
    for (int i = 0; i < found; ++i) out.add(i == 0 ? "" : ", ").addQuoted(nearest[i].name, 64);
    return found > 0;
}

bool addActiveNames(Text& out, Variables which, GLuint program) {
    // Example: six non-built-in uniforms give four quoted names followed by " and 2 more";
    // built-ins are neither shown nor counted.
    constexpr int kShown = 4;
    const GLint count = activeCount(which, program);
    int shown = 0;
    int more = 0;
    Variable variable;
    for (GLint i = 0; i < count; ++i) {
        if (!activeVariable(which, program, static_cast<GLuint>(i), &variable) || isBuiltIn(variable.name)) continue;
        if (shown == kShown) {
            ++more;
            continue;
        }
        out.add(shown == 0 ? "" : ", ").addQuoted(variable.name, 64);
        ++shown;
    }
    if (more > 0) out.add(" and ").addInt(more).add(" more");
    return shown > 0;
}

const TypeInfo* typeInfo(GLenum type) {
    for (const TypeInfo& info : kTypes)
        if (info.type == type) return &info;
    return nullptr;
}

void addTypeName(Text& out, GLenum type) {
    const TypeInfo* info = typeInfo(type);
    if (info == nullptr) {
        // A type missing from the table is written in hexadecimal.
        out.add("a uniform of type ").addHex(type);
        return;
    }
    // "an int", "an ivec2"; "a" before every other name.
    out.add(info->name[0] == 'i' ? "an " : "a ").add(info->name);
}

}  // namespace facts
}  // namespace checked
}  // namespace kestrano
