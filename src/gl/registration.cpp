#include "gl/registration.h"

#include "commands/families.h"

namespace kestrano {

// clang-format off
const IntConstant kIntConstants[kIntConstantCount] = {
    {"GL_SHADING_LANGUAGE_VERSION", 0x8B8C},
    {"GL_FRAGMENT_SHADER", 0x8B30},
    {"GL_VERTEX_SHADER", 0x8B31},
    {"GL_SHADER_SOURCE_LENGTH", 0x8B88},
    {"GL_INFO_LOG_LENGTH", 0x8B84},
    {"GL_SHADER_TYPE", 0x8B4F},
    {"GL_DELETE_STATUS", 0x8B80},
    {"GL_COMPILE_STATUS", 0x8B81},
    {"GL_LINK_STATUS", 0x8B82},
    {"GL_VALIDATE_STATUS", 0x8B83},
    {"GL_ATTACHED_SHADERS", 0x8B85},
    {"GL_ACTIVE_ATTRIBUTES", 0x8B89},
    {"GL_ACTIVE_ATTRIBUTE_MAX_LENGTH", 0x8B8A},
    {"GL_ACTIVE_UNIFORMS", 0x8B86},
    {"GL_ACTIVE_UNIFORM_MAX_LENGTH", 0x8B87},
    {"GL_FLOAT", 0x1406},
    {"GL_FLOAT_VEC2", 0x8B50},
    {"GL_FLOAT_VEC3", 0x8B51},
    {"GL_FLOAT_VEC4", 0x8B52},
    {"GL_INT", 0x1404},
    {"GL_INT_VEC2", 0x8B53},
    {"GL_INT_VEC3", 0x8B54},
    {"GL_INT_VEC4", 0x8B55},
    {"GL_BOOL", 0x8B56},
    {"GL_BOOL_VEC2", 0x8B57},
    {"GL_BOOL_VEC3", 0x8B58},
    {"GL_BOOL_VEC4", 0x8B59},
    {"GL_FLOAT_MAT2", 0x8B5A},
    {"GL_FLOAT_MAT3", 0x8B5B},
    {"GL_FLOAT_MAT4", 0x8B5C},
    {"GL_SAMPLER_1D", 0x8B5D},
    {"GL_SAMPLER_2D", 0x8B5E},
    {"GL_SAMPLER_3D", 0x8B5F},
    {"GL_SAMPLER_CUBE", 0x8B60},
    {"GL_SAMPLER_1D_SHADOW", 0x8B61},
    {"GL_SAMPLER_2D_SHADOW", 0x8B62},
    {"GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING", 0x889F},
    {"GL_VERTEX_ATTRIB_ARRAY_ENABLED", 0x8622},
    {"GL_VERTEX_ATTRIB_ARRAY_SIZE", 0x8623},
    {"GL_VERTEX_ATTRIB_ARRAY_STRIDE", 0x8624},
    {"GL_VERTEX_ATTRIB_ARRAY_TYPE", 0x8625},
    {"GL_VERTEX_ATTRIB_ARRAY_NORMALIZED", 0x886A},
    {"GL_CURRENT_VERTEX_ATTRIB", 0x8626},
};
// clang-format on

const CommandRows kCommandFamilies[] = {
    kShaderObjectCommands, kShaderSourceCommands, kProgramCommands, kUniformCommands, kVertexAttribCommands,
};
const int kCommandFamilyCount = sizeof(kCommandFamilies) / sizeof(kCommandFamilies[0]);

namespace {

constexpr char kLineFeed[] = "\n";

void registerParam(CommandRegistry* registry, Param kind) {
    const CommandRegistryOps& r = *registry->ops;
    switch (kind) {
        case Param::End: break;
        case Param::Int: r.AddParam(registry, RegInt); break;
        case Param::Float: r.AddParam(registry, RegFloat); break;
        case Param::String: r.AddParam(registry, RegString); break;
        case Param::IntRef: r.AddParam(registry, RegInt); r.MarkByRef(registry); break;
        case Param::FloatRef: r.AddParam(registry, RegFloat); r.MarkByRef(registry); break;
        case Param::StringRef: r.AddParam(registry, RegString); r.MarkByRef(registry); break;
        case Param::IntArray1: r.AddArrayParam(registry, RegInt, 1); break;
        case Param::IntArray2: r.AddArrayParam(registry, RegInt, 2); break;
        case Param::FloatArray1: r.AddArrayParam(registry, RegFloat, 1); break;
        case Param::FloatArray2: r.AddArrayParam(registry, RegFloat, 2); break;
    }
}

void registerCommand(CommandRegistry* registry, const CommandRow& row) {
    const CommandRegistryOps& r = *registry->ops;
    switch (row.result) {
        case Result::None: r.AddProcedure(registry, row.name, row.handler); break;
        case Result::Int: r.AddFunction(registry, row.name, row.handler, RegInt); break;
        case Result::String: r.AddFunction(registry, row.name, row.handler, RegString); break;
    }
    for (const ParamRow* p = row.params; p->kind != Param::End; ++p) registerParam(registry, p->kind);
}

}  // namespace

const CommandRow* commandAt(int position) {
    for (const CommandRows& family : kCommandFamilies)
        for (int i = 0; i < family.count; ++i)
            if (family.rows[i].position == position) return &family.rows[i];
    return nullptr;
}

void registerVocabulary(CommandRegistry* registry) {
    registry->ops->AddStringConstant(registry, "NL", kLineFeed);
    for (const IntConstant& constant : kIntConstants)
        registry->ops->AddIntConstant(registry, constant.name, constant.value);
    for (int position = 1; position <= kCommandCount; ++position)
        if (const CommandRow* row = commandAt(position)) registerCommand(registry, *row);
}

}  // namespace kestrano
