// The registration, spelt once for the two plugins these sources build. Each includes this file in exactly
// one file of its own, which binds every row of kCommands to a handler (boundHandler) and so defines
// registerVocabulary: the plugin binds each row to the row's own handler (vocabulary.cpp), the checked plugin
// to a wrapper that runs that handler and reports what went wrong (checked/checked_vocabulary.cpp). The
// sequence of registry calls, every name, result and parameter, is the one below for both.
#pragma once

#include "gl/constants.h"
#include "plugin/vocabulary.h"

namespace kestrano {
namespace {

// Defined by the includer: the handler its plugin registers for `row`.
CommandHandler boundHandler(const CommandRow& row);

constexpr char kLineFeed[] = "\n";

struct IntConstant {
    const char* name;
    int32_t value;
};

constexpr IntConstant kIntConstants[] = {
#define KESTRANO_CONSTANT_ROW(name, value) {#name, value},
    KESTRANO_GL_CONSTANTS(KESTRANO_CONSTANT_ROW)
#undef KESTRANO_CONSTANT_ROW
};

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
        case Result::None: r.AddProcedure(registry, row.name, boundHandler(row)); break;
        case Result::Int: r.AddFunction(registry, row.name, boundHandler(row), RegInt); break;
        case Result::String: r.AddFunction(registry, row.name, boundHandler(row), RegString); break;
    }
    for (const ParamRow* p = row.params; p->kind != Param::End; ++p) registerParam(registry, p->kind);
}

}  // namespace

void registerVocabulary(CommandRegistry* registry) {
    registry->ops->AddStringConstant(registry, "NL", kLineFeed);
    for (const IntConstant& constant : kIntConstants)
        registry->ops->AddIntConstant(registry, constant.name, constant.value);
    for (const CommandRow& row : kCommands) registerCommand(registry, row);
}

}  // namespace kestrano
