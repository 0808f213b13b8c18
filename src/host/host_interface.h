// The host's objects as the plugin sees them.
//
// Every object the host hands over (the command registry during registration, the call context during
// one command) is an address whose first word points to a table of functions. The plugin calls them by
// position, with the C calling convention and the object's address first; every argument is 32 bits wide
// in the Windows build. The positions are the binary interface with the host and never move: each one is
// pinned by a static_assert below. Positions the plugin never calls are kept as opaque slots so that the
// ones it does call stay where the host put them.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define KESTRANO_CALL __cdecl
#define KESTRANO_EXPORT extern "C" __declspec(dllexport)
#else
#define KESTRANO_CALL
#define KESTRANO_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace kestrano {

// Type codes the registry takes for results, parameters and array elements.
enum RegType : int32_t { RegInt = 0, RegFloat = 1, RegString = 2 };

// Element codes that describe data copied to and from the caller's variables and arrays.
enum DataCode : int32_t { DataInt = -253, DataFloat = -251 };

// The host returns floats on the x87 stack; reading the whole register and narrowing once keeps the
// rounding to a single step, whatever precision the host computed in.
using HostFloat = long double;

struct CallContext;
struct CommandRegistry;

// A command's handler. The host ignores its return value.
using CommandHandler = void(KESTRANO_CALL*)(CallContext* call);

// An operation table slot the plugin never calls.
using UnusedSlot = void*;

// The host's per-call interface: everything a command's handler reads and hands back goes through it.
//
// Parameters are addressed by index from the right: index 1 is the last parameter of the command's
// registered signature, 2 the one before it, and so on. Every command reads its parameters in one fixed order,
// the order of its handler's steps, which the tests' expected call traces pin: the sequence of host calls is
// part of the command's contract with the host, which may do work of its own on every call, so a handler
// never reorders its reads to suit its code.
//
// Data goes to or from a caller's variable or array in two steps, with no other call between them:
//   - a description: TypeElement(DataInt or DataFloat) or TypeString(length) starts it, then TypeByRef()
//     for a by-reference variable or TypeArray(dimensions, sizes...) for an array completes it;
//   - the transfer: SetParamData(index, source) copies the described data into the parameter, or
//     GetParamData(index, destination) copies the parameter's data out. Array data is densely packed 4-byte
//     elements, first dimension first.
//
// GetStringParam answers the parameter's own character storage, valid until the handler returns; its
// capacity is the host's business. SetStringResult copies the text before it returns: the text stays the
// plugin's, which frees it. Only the results of GetIntParam, GetFloatParam, GetStringParam and
// GetArrayDimension are read.
struct CallContextOps {
    int32_t(KESTRANO_CALL* GetIntParam)(CallContext*, int32_t index);                     // 0
    HostFloat(KESTRANO_CALL* GetFloatParam)(CallContext*, int32_t index);                 // 1
    char*(KESTRANO_CALL* GetStringParam)(CallContext*, int32_t index);                    // 2
    void(KESTRANO_CALL* SetIntResult)(CallContext*, int32_t value);                       // 3
    UnusedSlot slot4;                                                                     // 4
    void(KESTRANO_CALL* SetStringResult)(CallContext*, const char* text);                 // 5
    UnusedSlot slot6;                                                                     // 6
    UnusedSlot slot7;                                                                     // 7
    // The element count of the array parameter's `dimension` (0 = the first).
    int32_t(KESTRANO_CALL* GetArrayDimension)(CallContext*, int32_t index, int32_t dimension);  // 8
    UnusedSlot slot9;                                                                     // 9
    UnusedSlot slot10;                                                                    // 10
    void(KESTRANO_CALL* TypeElement)(CallContext*, int32_t dataCode);                     // 11
    void(KESTRANO_CALL* TypeString)(CallContext*, int32_t length);                        // 12
    // The dimension count, then one size per dimension, first dimension first.
    void(KESTRANO_CALL* TypeArray)(CallContext*, int32_t dimensions, ...);                // 13
    void(KESTRANO_CALL* TypeByRef)(CallContext*);                                         // 14
    void(KESTRANO_CALL* GetParamData)(CallContext*, int32_t index, void* destination);    // 15
    void(KESTRANO_CALL* SetParamData)(CallContext*, int32_t index, const void* source);   // 16
};

struct CallContext {
    const CallContextOps* ops;
};

// The host's registration interface, used only while RegisterCommands runs. Every name and text handed to it
// is constant data of the plugin, valid as long as the library is loaded. AddParam, AddArrayParam and
// MarkByRef apply to the command added last; MarkByRef follows the AddParam of a by-reference parameter.
struct CommandRegistryOps {
    void(KESTRANO_CALL* AddStringConstant)(CommandRegistry*, const char* name, const char* text);  // 0
    void(KESTRANO_CALL* AddIntConstant)(CommandRegistry*, const char* name, int32_t value);        // 1
    UnusedSlot slot2;                                                                              // 2
    void(KESTRANO_CALL* AddProcedure)(CommandRegistry*, const char* name, CommandHandler);         // 3
    void(KESTRANO_CALL* AddFunction)(CommandRegistry*, const char* name, CommandHandler,
                                     int32_t resultType);                                          // 4
    UnusedSlot slot5;                                                                              // 5
    UnusedSlot slot6;                                                                              // 6
    UnusedSlot slot7;                                                                              // 7
    UnusedSlot slot8;                                                                              // 8
    UnusedSlot slot9;                                                                              // 9
    UnusedSlot slot10;                                                                             // 10
    void(KESTRANO_CALL* AddParam)(CommandRegistry*, int32_t type);                                 // 11
    void(KESTRANO_CALL* AddArrayParam)(CommandRegistry*, int32_t elementType, int32_t dims);       // 12
    UnusedSlot slot13;                                                                             // 13
    UnusedSlot slot14;                                                                             // 14
    UnusedSlot slot15;                                                                             // 15
    void(KESTRANO_CALL* MarkByRef)(CommandRegistry*);                                              // 16
};

struct CommandRegistry {
    const CommandRegistryOps* ops;
};

// The plugin's own operation table, reached by the host through the plugin object.
struct Plugin;
struct PluginOps {
    uint8_t(KESTRANO_CALL* RegisterCommands)(Plugin*, CommandRegistry*);  // 0
    void(KESTRANO_CALL* HostEvent1)();                                    // 1
    uint8_t(KESTRANO_CALL* Prepare)(Plugin*);                             // 2
    void(KESTRANO_CALL* HostEvent3)();                                    // 3
    void(KESTRANO_CALL* HostEvent4)();                                    // 4
    void(KESTRANO_CALL* HostEvent5)();                                    // 5
    void(KESTRANO_CALL* HostEvent6)();                                    // 6
    void(KESTRANO_CALL* GetErrorText)(Plugin*, char* destination);       // 7
    void(KESTRANO_CALL* HostEvent8)();                                    // 8
};

struct Plugin {
    const PluginOps* ops;
};

#define KESTRANO_SLOT(table, field, position) \
    static_assert(offsetof(table, field) == (position) * sizeof(void*), #table "::" #field " moved")

KESTRANO_SLOT(CallContextOps, GetIntParam, 0);
KESTRANO_SLOT(CallContextOps, GetFloatParam, 1);
KESTRANO_SLOT(CallContextOps, GetStringParam, 2);
KESTRANO_SLOT(CallContextOps, SetIntResult, 3);
KESTRANO_SLOT(CallContextOps, SetStringResult, 5);
KESTRANO_SLOT(CallContextOps, GetArrayDimension, 8);
KESTRANO_SLOT(CallContextOps, TypeElement, 11);
KESTRANO_SLOT(CallContextOps, TypeString, 12);
KESTRANO_SLOT(CallContextOps, TypeArray, 13);
KESTRANO_SLOT(CallContextOps, TypeByRef, 14);
KESTRANO_SLOT(CallContextOps, GetParamData, 15);
KESTRANO_SLOT(CallContextOps, SetParamData, 16);
static_assert(sizeof(CallContextOps) == 17 * sizeof(void*), "call context table size");

KESTRANO_SLOT(CommandRegistryOps, AddStringConstant, 0);
KESTRANO_SLOT(CommandRegistryOps, AddIntConstant, 1);
KESTRANO_SLOT(CommandRegistryOps, AddProcedure, 3);
KESTRANO_SLOT(CommandRegistryOps, AddFunction, 4);
KESTRANO_SLOT(CommandRegistryOps, AddParam, 11);
KESTRANO_SLOT(CommandRegistryOps, AddArrayParam, 12);
KESTRANO_SLOT(CommandRegistryOps, MarkByRef, 16);
static_assert(sizeof(CommandRegistryOps) == 17 * sizeof(void*), "registry table size");

KESTRANO_SLOT(PluginOps, RegisterCommands, 0);
KESTRANO_SLOT(PluginOps, HostEvent1, 1);
KESTRANO_SLOT(PluginOps, Prepare, 2);
KESTRANO_SLOT(PluginOps, HostEvent3, 3);
KESTRANO_SLOT(PluginOps, HostEvent4, 4);
KESTRANO_SLOT(PluginOps, HostEvent5, 5);
KESTRANO_SLOT(PluginOps, HostEvent6, 6);
KESTRANO_SLOT(PluginOps, GetErrorText, 7);
KESTRANO_SLOT(PluginOps, HostEvent8, 8);
static_assert(sizeof(PluginOps) == 9 * sizeof(void*), "plugin table size");
static_assert(offsetof(Plugin, ops) == 0, "the table address is the plugin object's first word");

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(void*) == 4 && sizeof(int32_t) == 4, "the host passes 32-bit arguments");
#endif

#undef KESTRANO_SLOT

}  // namespace kestrano
