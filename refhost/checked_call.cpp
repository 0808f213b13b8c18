// The checked call context: real storage for every parameter of one call, and the table of operations the
// handler reads and writes that storage through. Every operation is traced; whatever would read or write past the
// storage, or break the order the host expects, is reported as a violation.
#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "refhost/checked_call.h"

namespace refhost {

using kestrano::CallContext;
using kestrano::DataFloat;
using kestrano::DataInt;
using kestrano::RegFloat;
using kestrano::RegInt;
using kestrano::RegString;

// ---------------------------------------------------------------------------------------------------------
// Arguments

Arg Arg::integer(int32_t value) {
    // Each factory sets only the fields its kind reads; every other field keeps its default, and
    // `kind_` alone tells `fits`, `load` and `store` which ones count.
    Arg arg;
    arg.kind_ = Kind::Int;
    arg.intValue_ = value;
    return arg;
}

Arg Arg::real(kestrano::HostFloat value) {
    Arg arg;
    arg.kind_ = Kind::Float;
    arg.floatValue_ = value;
    return arg;
}

Arg Arg::text(std::string value) {
    Arg arg;
    arg.kind_ = Kind::Text;
    // A text argument's capacity is its own length: the storage `load` builds for it holds exactly
    // these characters, so a handler that writes longer text lands on the guards.
    arg.capacity_ = value.size();
    arg.textValue_ = std::move(value);
    return arg;
}

// The variable kinds keep a pointer to the caller's variable, which must outlive the call: `load`
// reads it before the handler runs and `store` writes it back afterwards.
Arg Arg::intVar(int32_t& variable) {
    Arg arg;
    arg.kind_ = Kind::IntVar;
    arg.intVar_ = &variable;
    return arg;
}

Arg Arg::floatVar(float& variable) {
    Arg arg;
    arg.kind_ = Kind::FloatVar;
    arg.floatVar_ = &variable;
    return arg;
}

Arg Arg::textVar(std::string& variable, std::size_t capacity) {
    Arg arg;
    arg.kind_ = Kind::TextVar;
    arg.textVar_ = &variable;
    // Capacity is chosen by the caller and may be smaller than the variable's current text;
    // `StringStorage` then keeps only the first capacity characters.
    arg.capacity_ = capacity;
    return arg;
}

// The caller's vector is kept by pointer; `dimensions` alone set how many cells the storage gets,
// whatever the vector's length.
Arg Arg::intArray(std::vector<int32_t>& elements, std::vector<int32_t> dimensions) {
    Arg arg;
    arg.kind_ = Kind::IntArray;
    arg.intArray_ = &elements;
    arg.dimensions_ = std::move(dimensions);
    return arg;
}

Arg Arg::floatArray(std::vector<float>& elements, std::vector<int32_t> dimensions) {
    Arg arg;
    arg.kind_ = Kind::FloatArray;
    arg.floatArray_ = &elements;
    arg.dimensions_ = std::move(dimensions);
    return arg;
}

// ---------------------------------------------------------------------------------------------------------
// String storage

StringStorage::StringStorage(const char* characters, std::size_t length, std::size_t capacity)
    : buffer_(new char[capacity + 1 + kGuardBytes]), capacity_(capacity) {
    // Capacity 4 and a length of 6: four characters are copied, one zero fills position 4, and the
    // guards start at position 5.
    length = std::min(length, capacity);
    if (length != 0) std::memcpy(buffer_.get(), characters, length);
    std::memset(buffer_.get() + length, 0, capacity + 1 - length);
    std::memset(buffer_.get() + capacity + 1, kGuard, kGuardBytes);
}

bool StringStorage::guardsIntact() const {
    // The guards begin just past the terminating zero's slot, at `capacity_ + 1`, as laid out by
    // the constructor.
    const auto* guards = reinterpret_cast<const unsigned char*>(buffer_.get()) + capacity_ + 1;
    return std::all_of(guards, guards + kGuardBytes, [](unsigned char byte) { return byte == kGuard; });
}

std::string StringStorage::value() const {
    const char* begin = buffer_.get();
    // A plugin that filled the storage without a zero byte leaves exactly capacity characters behind.
    const char* end = std::find(begin, begin + capacity_, '\0');
    return std::string(begin, end);
}

// ---------------------------------------------------------------------------------------------------------
// Parameter storage

namespace {

// The product of the sizes, with a negative size counted as zero: {3, 4} gives 12 cells, {3, -1}
// gives none, and no dimensions at all gives 1.
std::size_t elementCount(const std::vector<int32_t>& dimensions) {
    std::size_t count = 1;
    for (int32_t size : dimensions) count *= static_cast<std::size_t>(std::max(size, 0));
    return count;
}

template <typename T>
void copyIntoCells(std::vector<uint32_t>& cells, const std::vector<T>& elements) {
    static_assert(sizeof(T) == sizeof(uint32_t), "array elements are 4 bytes");
    // The cells were zeroed beforehand, so a shorter vector leaves zeros at the end and a longer
    // one is cut: two by two dimensions and six elements keep the first four.
    const std::size_t count = std::min(cells.size(), elements.size());
    if (count != 0) std::memcpy(cells.data(), elements.data(), count * sizeof(T));
}

template <typename T>
void copyOutOfCells(std::vector<T>& elements, const std::vector<uint32_t>& cells) {
    // The caller's vector takes the storage's length, which may differ from the length it had
    // before the call.
    elements.assign(cells.size(), T{});
    if (!cells.empty()) std::memcpy(elements.data(), cells.data(), cells.size() * sizeof(T));
}

const char* typeName(int32_t type) {
    switch (type) {
        case RegInt: return "an integer";
        case RegFloat: return "a float";
        case RegString: return "a string";
        default: return "an unknown";
    }
}

}  // namespace

CheckedCall::CheckedCall(const CommandSpec& command, std::vector<Arg>& args, CopyPolicy policy, bool tracing,
                     CallWorkspace& workspace)
    : command(command), args(args), policy(policy), tracing(tracing), ops(workspace.ops), params(workspace.params) {
    ops.clear();
}

std::string TracedOp::text() const {
    // An operation with values reads "GetIntParam(3)" or "TypeArray(2,4,4)"; one without,
    // "TypeByRef".
    std::string text = name;
    for (int i = 0; i < count; ++i) text += (i == 0 ? "(" : ",") + std::to_string(values[i]);
    return count == 0 ? text : text + ")";
}

bool CheckedCall::fits(const CommandSpec& command, const std::vector<Arg>& args) {
    // A call fits only when every argument matches its declared parameter: by value, by reference
    // or array, the same base type, and for arrays the same number of dimensions.
    if (command.params.size() != args.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const ParamSpec& p = command.params[i];
        const Arg& a = args[i];
        const bool scalar = p.dimensions == 0 && !p.byRef;
        const bool byRef = p.dimensions == 0 && p.byRef;
        const auto arrayOf = [&](int32_t type) {
            return p.type == type && p.dimensions != 0 && p.dimensions == static_cast<int>(a.dimensions_.size());
        };
        bool ok = false;
        switch (a.kind()) {
            case Arg::Kind::Int: ok = scalar && p.type == RegInt; break;
            case Arg::Kind::Float: ok = scalar && p.type == RegFloat; break;
            case Arg::Kind::Text: ok = scalar && p.type == RegString; break;
            case Arg::Kind::IntVar: ok = byRef && p.type == RegInt; break;
            case Arg::Kind::FloatVar: ok = byRef && p.type == RegFloat; break;
            case Arg::Kind::TextVar: ok = byRef && p.type == RegString; break;
            case Arg::Kind::IntArray: ok = arrayOf(RegInt); break;
            case Arg::Kind::FloatArray: ok = arrayOf(RegFloat); break;
        }
        if (!ok) return false;
    }
    return true;
}

void CheckedCall::load(ParamStorage& storage, const Arg& arg) {
    switch (arg.kind()) {
        // Both the by-value and the variable kinds copy the current value in, so a handler reads a
        // by-reference parameter's value as the call began.
        case Arg::Kind::Int: storage.intValue = arg.intValue_; break;
        case Arg::Kind::Float: storage.floatValue = arg.floatValue_; break;
        case Arg::Kind::IntVar: storage.intValue = *arg.intVar_; break;
        case Arg::Kind::FloatVar: storage.floatValue = *arg.floatVar_; break;
        case Arg::Kind::Text:
            storage.text.emplace(arg.textValue_.data(), arg.textValue_.size(), arg.capacity_);
            break;
        case Arg::Kind::TextVar:
            storage.text.emplace(arg.textVar_->data(), arg.textVar_->size(), arg.capacity_);
            break;
        case Arg::Kind::IntArray:
            storage.dimensions = arg.dimensions_;
            // The cell count comes from the dimensions; `copyIntoCells` then fills what the
            // caller's vector covers.
            storage.cells.assign(elementCount(arg.dimensions_), 0);
            copyIntoCells(storage.cells, *arg.intArray_);
            break;
        case Arg::Kind::FloatArray:
            storage.dimensions = arg.dimensions_;
            storage.cells.assign(elementCount(arg.dimensions_), 0);
            copyIntoCells(storage.cells, *arg.floatArray_);
            break;
    }
}

void CheckedCall::store(ParamStorage& storage) {
    const Arg& arg = *storage.arg;
    switch (arg.kind()) {
        // By-value parameters are never written back: whatever the handler set through them is
        // dropped.
        case Arg::Kind::Int:
        case Arg::Kind::Float:
        case Arg::Kind::Text: break;
        case Arg::Kind::IntVar: *arg.intVar_ = storage.intValue; break;
        case Arg::Kind::FloatVar: *arg.floatVar_ = static_cast<float>(storage.floatValue); break;
        case Arg::Kind::TextVar: {
            // Characters the host set keep their exact length, zero bytes included, unless the plugin has
            // written over them through the storage since.
            const std::string* exact = storage.exactText.get();
            const bool unchanged = exact != nullptr && exact->size() <= storage.text->capacity() &&
                                   std::memcmp(storage.text->data(), exact->data(), exact->size()) == 0;
            *arg.textVar_ = unchanged ? *exact : storage.text->value();
            break;
        }
        case Arg::Kind::IntArray: copyOutOfCells(*arg.intArray_, storage.cells); break;
        case Arg::Kind::FloatArray: copyOutOfCells(*arg.floatArray_, storage.cells); break;
    }
}

void CheckedCall::checkGuards() {
    for (std::size_t i = 0; i < params.size(); ++i) {
        const ParamStorage& storage = params[i];
        // Parameters are numbered from the last, as `param` numbers them: with three parameters,
        // `params[0]` is parameter 3.
        const std::string where = "parameter " + std::to_string(params.size() - i);
        const auto check = [&](const StringStorage& text) {
            if (!text.guardsIntact())
                outcome.violations.push_back(where + ": written past the string's capacity of " +
                                             std::to_string(text.capacity()) + " characters");
        };
        if (storage.text) check(*storage.text);
        // Storage the handler replaced is checked too, since a pointer the plugin kept into it may
        // still have been written through.
        for (const StringStorage& replaced : storage.replacedTexts) check(replaced);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Operations

void CheckedCall::trace(const TracedOp& op) {
    ops.push_back(op);
}

void CheckedCall::begin(const TracedOp& op) {
    trace(op);
    // The host keeps one description at a time; an operation in between may have changed it.
    if (description.open()) violation("comes between a description and its transfer");
}

void CheckedCall::violation(const std::string& what) {
    // The message is prefixed with the last traced operation, so every entry point traces before
    // it may report anything.
    outcome.violations.push_back(ops.back().text() + ": " + what);
}

ParamStorage* CheckedCall::param(int32_t index) {
    const auto count = static_cast<int32_t>(params.size());
    // Index 1 is the last argument and index count the first: with three parameters, index 1 maps
    // to `params[2]`.
    if (index >= 1 && index <= count) return &params[static_cast<std::size_t>(count - index)];
    violation("index " + std::to_string(index) + " outside the " + std::to_string(count) + " parameters");
    return nullptr;
}

bool CheckedCall::fitsDescription(const ParamStorage& storage, const Description& data) {
    const ParamSpec& declared = storage.declared;
    // The description must agree with the declared parameter: by reference only for a by-reference
    // scalar, and an array description only for an array.
    if (data.byRef && declared.dimensions != 0) {
        violation("a by-reference description for an array parameter");
        return false;
    }
    if (data.byRef && !declared.byRef) {
        violation("a by-reference description for a parameter passed by value");
        return false;
    }
    if (data.array && declared.dimensions == 0) {
        violation("an array description for a parameter that is not an array");
        return false;
    }
    if (data.base == Description::Base::String) {
        if (declared.type != RegString || data.array) {
            violation(std::string("a string description for ") + typeName(declared.type) + " parameter");
            return false;
        }
        return true;
    }
    // A string parameter described as an element expects code 0, so any element code reported for
    // it is a violation.
    const int32_t expected = declared.type == RegInt ? DataInt : declared.type == RegFloat ? DataFloat : 0;
    if (data.code != expected) {
        violation("element code " + std::to_string(data.code) + " for " + typeName(declared.type) + " parameter");
        return false;
    }
    return true;
}

void CheckedCall::transfer(int32_t index, void* destination, const void* source) {
    // The description is taken and cleared first, so each transfer consumes exactly one
    // description and the next must start afresh, whichever way this one ends.
    const Description data = std::move(description);
    description = Description{};
    if (!data.complete()) return violation("no complete description before the transfer");
    // A broken description already has its violation recorded; it is dropped without another.
    if (data.broken) return;
    ParamStorage* storage = param(index);
    if (storage == nullptr || !fitsDescription(*storage, data)) return;
    if (data.array) return transferArray(*storage, data, destination, source);
    if (data.base == Description::Base::String) return transferText(*storage, data, destination, source);
    transferValue(*storage, data, destination, source);
}

void CheckedCall::transferValue(ParamStorage& storage, const Description& data, void* destination,
                              const void* source) {
    if (data.code == DataInt) {
        // Source and destination are handled one after the other, so a set writes into the storage
        // and a get reads out of it.
        if (source != nullptr) std::memcpy(&storage.intValue, source, sizeof(int32_t));
        if (destination != nullptr) std::memcpy(destination, &storage.intValue, sizeof(int32_t));
        return;
    }
    // The host's float may be wider than a `float`; each transfer narrows it to four bytes, and a
    // set stores the narrowed value.
    float value = static_cast<float>(storage.floatValue);
    if (source != nullptr) {
        std::memcpy(&value, source, sizeof(float));
        storage.floatValue = value;
    }
    if (destination != nullptr) std::memcpy(destination, &value, sizeof(float));
}

void CheckedCall::transferText(ParamStorage& storage, const Description& data, void* destination,
                             const void* source) {
    const auto length = static_cast<std::size_t>(data.length);
    if (source != nullptr) {
        // The variable becomes exactly these characters, in storage of its own.
        const auto* characters = static_cast<const char*>(source);
        // The old storage stays alive (its characters do not move): the plugin may still hold a pointer.
        const std::size_t capacity = std::max(length, storage.text->capacity());
        storage.replacedTexts.push_back(std::move(*storage.text));
        storage.text.emplace(characters, length, capacity);
        storage.exactText = std::make_unique<std::string>(characters, length);
        return;
    }
    // The terminating zero is readable too: capacity 5 allows a read of 6 characters, while 7 is
    // reported, and under `CopyPolicy::Checked` only 6 are copied.
    const std::size_t held = storage.text->capacity() + 1;
    std::size_t count = length;
    if (length > held) {
        violation("reads " + std::to_string(length) + " characters from storage of " + std::to_string(held));
        // Under any other policy the described length is copied as asked.
        if (policy == CopyPolicy::Checked) count = held;
    }
    if (count != 0) std::memcpy(destination, storage.text->data(), count);
}

void CheckedCall::transferArray(ParamStorage& storage, const Description& data, void* destination,
                              const void* source) {
    std::size_t described = 1;
    // The described count is the product of the sizes, which `typeArray` has kept non-negative:
    // sizes {3, 4} describe 12 elements.
    for (int32_t size : data.sizes) described *= static_cast<std::size_t>(size);
    const std::size_t held = storage.cells.size();
    std::size_t count = described;
    if (described > held) {
        violation("describes " + std::to_string(described) + " elements, the array holds " + std::to_string(held));
        // An array of 10 cells described as 12: the violation is reported, and under
        // `CopyPolicy::Checked` only 10 elements move.
        if (policy == CopyPolicy::Checked) count = held;
    }
    if (count == 0) return;
    if (source != nullptr) std::memcpy(storage.cells.data(), source, count * sizeof(uint32_t));
    if (destination != nullptr) std::memcpy(destination, storage.cells.data(), count * sizeof(uint32_t));
}

// ---------------------------------------------------------------------------------------------------------
// The table

namespace {

TracedOp withIndex(const char* op, int32_t index) {
    // Traced operations carry up to three values; this one carries only the index.
    return TracedOp{op, {index, 0, 0}, 1};
}

// The scalar parameter at `index` when it is of `type`; null otherwise, and a parameter of another kind is a
// violation ("reads a float from string parameter").
ParamStorage* scalarParam(CheckedCall& s, const char* op, int32_t index, int32_t type, const char* value) {
    s.begin(withIndex(op, index));
    ParamStorage* p = s.param(index);
    if (p == nullptr) return nullptr;
    // A by-reference scalar passes too, since only the dimensions and type are tested.
    if (p->declared.dimensions == 0 && p->declared.type == type) return p;
    s.violation(std::string("reads ") + value + " from " + typeName(p->declared.type) +
                (p->declared.dimensions != 0 ? " array" : "") + " parameter");
    return nullptr;
}

int32_t KESTRANO_CALL getIntParam(CallContext* call, int32_t index) {
    const ParamStorage* p = scalarParam(CheckedCall::of(call), "GetIntParam", index, RegInt, "an integer");
    // On any violation the handler gets zero rather than a value from another parameter.
    return p != nullptr ? p->intValue : 0;
}

kestrano::HostFloat KESTRANO_CALL getFloatParam(CallContext* call, int32_t index) {
    const ParamStorage* p = scalarParam(CheckedCall::of(call), "GetFloatParam", index, RegFloat, "a float");
    return p != nullptr ? p->floatValue : 0;
}

char* KESTRANO_CALL getStringParam(CallContext* call, int32_t index) {
    CheckedCall& s = CheckedCall::of(call);
    ParamStorage* p = scalarParam(s, "GetStringParam", index, RegString, "a string");
    if (p != nullptr) return p->text->data();
    // The fallback buffer is zeroed at each failed read, so a handler that wrote into it before
    // still receives empty text.
    std::memset(s.noText, 0, sizeof(s.noText));
    return s.noText;
}

void KESTRANO_CALL setIntResult(CallContext* call, int32_t value) {
    CheckedCall& s = CheckedCall::of(call);
    s.begin(withIndex("SetIntResult", value));
    if (!s.command.isFunction || s.command.resultType != RegInt) s.violation("the command has no integer result");
    // The value is recorded even when the command declares no integer result, so the outcome shows
    // what the handler set.
    s.outcome.intResult = value;
}

void KESTRANO_CALL setStringResult(CallContext* call, const char* text) {
    CheckedCall& s = CheckedCall::of(call);
    s.begin(TracedOp{"SetStringResult", {}, 0});
    // A null text is reported and nothing is recorded.
    if (text == nullptr) return s.violation("no text");
    if (!s.command.isFunction || s.command.resultType != RegString) s.violation("the command has no string result");
    s.outcome.stringResult = std::string(text);
}

int32_t KESTRANO_CALL getArrayDimension(CallContext* call, int32_t index, int32_t dimension) {
    CheckedCall& s = CheckedCall::of(call);
    s.begin(TracedOp{"GetArrayDimension", {index, dimension, 0}, 2});
    const ParamStorage* p = s.param(index);
    if (p == nullptr) return 0;
    if (p->declared.dimensions == 0) {
        s.violation(std::string("not an array but ") + typeName(p->declared.type) + " parameter");
        return 0;
    }
    // Dimensions are counted from zero: a two-dimensional array answers for 0 and 1.
    if (dimension < 0 || dimension >= static_cast<int32_t>(p->dimensions.size())) {
        s.violation("the array has " + std::to_string(p->dimensions.size()) + " dimensions");
        return 0;
    }
    return p->dimensions[static_cast<std::size_t>(dimension)];
}

// Starts a description; one left open before it never reached its transfer.
void startDescription(CheckedCall& s, const TracedOp& op) {
    s.trace(op);
    // The open description is dropped; the new one starts empty.
    if (s.description.open()) s.violation("starts a description while another is open");
    s.description = Description{};
}

void KESTRANO_CALL typeElement(CallContext* call, int32_t dataCode) {
    CheckedCall& s = CheckedCall::of(call);
    startDescription(s, withIndex("TypeElement", dataCode));
    s.description.base = Description::Base::Element;
    s.description.code = dataCode;
}

void KESTRANO_CALL typeString(CallContext* call, int32_t length) {
    CheckedCall& s = CheckedCall::of(call);
    startDescription(s, withIndex("TypeString", length));
    s.description.base = Description::Base::String;
    s.description.length = length;
    // A negative length breaks the description, so its transfer is later dropped without a second
    // report.
    if (length < 0) {
        s.violation("negative length");
        s.description.broken = true;
    }
}

// True when the open description can take TypeArray or TypeByRef.
bool canComplete(CheckedCall& s) {
    if (!s.description.open()) {
        s.violation("no TypeElement or TypeString before it");
        return false;
    }
    // A second TypeArray or TypeByRef breaks the description rather than overwriting it.
    if (s.description.complete()) {
        s.violation("the description is already complete");
        s.description.broken = true;
        return false;
    }
    return true;
}

void KESTRANO_CALL typeArray(CallContext* call, int32_t dimensions, ...) {
    CheckedCall& s = CheckedCall::of(call);
    std::vector<int32_t> sizes;
    // Only the dimension counts the host knows say how many sizes follow.
    if (dimensions == 1 || dimensions == 2) {
        va_list list;
        va_start(list, dimensions);
        // Sizes are read only for one or two dimensions; any other count leaves `sizes` empty,
        // which is reported below.
        for (int32_t i = 0; i < dimensions; ++i) sizes.push_back(va_arg(list, int32_t));
        va_end(list);
    }
    // The trace holds the dimension count followed by the sizes read, at most three values.
    TracedOp op{"TypeArray", {dimensions, 0, 0}, 1};
    for (int32_t size : sizes) op.values[op.count++] = size;
    s.trace(op);
    if (!canComplete(s)) return;
    s.description.array = true;
    s.description.sizes = sizes;
    if (sizes.empty()) {
        s.violation("arrays have one or two dimensions");
        s.description.broken = true;
    } else if (std::any_of(sizes.begin(), sizes.end(), [](int32_t size) { return size < 0; })) {
        s.violation("negative size");
        s.description.broken = true;
    }
}

void KESTRANO_CALL typeByRef(CallContext* call) {
    CheckedCall& s = CheckedCall::of(call);
    s.trace(TracedOp{"TypeByRef", {}, 0});
    // Without an open, incomplete description, nothing is marked.
    if (canComplete(s)) s.description.byRef = true;
}

void KESTRANO_CALL getParamData(CallContext* call, int32_t index, void* destination) {
    CheckedCall& s = CheckedCall::of(call);
    s.trace(withIndex("GetParamData", index));
    // A null destination also discards the description, so the next operation does not find it
    // still open.
    if (destination == nullptr) {
        s.description = Description{};
        return s.violation("no destination");
    }
    s.transfer(index, destination, nullptr);
}

void KESTRANO_CALL setParamData(CallContext* call, int32_t index, const void* source) {
    CheckedCall& s = CheckedCall::of(call);
    s.trace(withIndex("SetParamData", index));
    // Writes are counted as attempted, before the source or description is checked.
    ++s.outcome.writes;
    if (source == nullptr) {
        s.description = Description{};
        return s.violation("no source");
    }
    s.transfer(index, nullptr, source);
}

// Positions outside the interface. With the caller cleaning the stack, one signature serves whatever
// arguments come with the call.
template <int Position>
void KESTRANO_CALL unusedPosition(CallContext* call) {
    // Each unused slot is its own instantiation, so the trace shows which position the handler
    // called.
    CheckedCall& s = CheckedCall::of(call);
    s.begin(withIndex("UnusedSlot", Position));
    s.violation("not an operation of the call context");
}

template <int Position>
kestrano::UnusedSlot unused() {
    return reinterpret_cast<kestrano::UnusedSlot>(&unusedPosition<Position>);
}

const kestrano::CallContextOps& callContextTable() {
    // The table's positions follow the host's order; positions 4, 6, 7, 9 and 10 are filled with
    // `unusedPosition`, so a call through them is traced and reported.
    static const kestrano::CallContextOps table = {
        getIntParam,       getFloatParam, getStringParam, setIntResult, unused<4>(), setStringResult,
        unused<6>(),       unused<7>(),   getArrayDimension, unused<9>(),   unused<10>(), typeElement,
        typeString,        typeArray,     typeByRef,      getParamData, setParamData,
    };
    return table;
}

}  // namespace

CallOutcome CheckedCall::run() {
    // `command.params` is indexed for each argument, so the two lists must be as long as each
    // other, as `fits` requires.
    params.resize(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        params[i].reset();
        params[i].declared = command.params[i];
        params[i].arg = &args[i];
        load(params[i], args[i]);
    }
    // The handler receives `object.base`, whose first member points to the table; the operations
    // reach this `CheckedCall` from it through `CheckedCall::of`.
    object = ContextObject{{&callContextTable()}, this};
    outcome.found = true;
    if (command.handler != nullptr) {
        command.handler(&object.base);
    } else {
        outcome.violations.push_back(command.name + ": registered without a handler");
    }
    // A description still open here never reached its transfer.
    if (description.open()) outcome.violations.push_back("the handler returned with a description open");
    checkGuards();
    // Write-back comes after the guard check and reads the storage as the handler left it.
    for (ParamStorage& storage : params) store(storage);
    if (tracing) {
        outcome.trace.reserve(ops.size());
        for (const TracedOp& op : ops) outcome.trace.push_back(op.text());
    }
    // The outcome is moved out, so `run` gives a meaningful result once per `CheckedCall`.
    return std::move(outcome);
}

}  // namespace refhost
