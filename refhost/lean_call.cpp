/*
 * Runs command handlers against a fixed parameter list through a static table of host operations.
 * The handler receives object_.base, whose first member points at kTable, and each table function
 * finds its LeanCall again through of(). Parameters live in params_ in the order they were added;
 * text and array storage are separate heap blocks owned by texts_ and arrays_ until clear(). A
 * transfer has two steps: typeElement, typeString or typeArray first records a Description, and
 * then getParamData or setParamData consumes it through described(). invoke() resets the result
 * flags before each call, and the result setters set them again.
 */
#include "refhost/lean_call.h"

#include <cstdarg>
#include <cstring>

namespace refhost {

using kestrano::CallContext;

// The entries follow the CallContextOps layout position by position. Every position the handlers
// do not use points to the same no-op, cast to the table's slot type.
const kestrano::CallContextOps LeanCall::kTable = {
    getIntParam,
    getFloatParam,
    getStringParam,
    setIntResult,
    reinterpret_cast<kestrano::UnusedSlot>(&unusedSlot),
    setStringResult,
    reinterpret_cast<kestrano::UnusedSlot>(&unusedSlot),
    reinterpret_cast<kestrano::UnusedSlot>(&unusedSlot),
    getArrayDimension,
    reinterpret_cast<kestrano::UnusedSlot>(&unusedSlot),
    reinterpret_cast<kestrano::UnusedSlot>(&unusedSlot),
    typeElement,
    typeString,
    typeArray,
    typeByRef,
    getParamData,
    setParamData,
};

// object_.self holds this, which is why LeanCall cannot be copied. The result block starts with
// 256 zero bytes, so stringResult() is an empty string before any result, and texts up to 255
// characters never grow it.
LeanCall::LeanCall() : object_{{&kTable}, this}, stringResult_(256, '\0') {}

LeanCall::~LeanCall() = default;

// Releases every text and array block along with the parameters that point into them. The results
// and the string result block are kept.
void LeanCall::clear() {
    params_.clear();
    description_ = Description{};
    texts_.clear();
    arrays_.clear();
}

// emplace_back may move params_, so the returned reference is only good until the next add. The
// text and cell pointers stay valid because they point into separate blocks.
LeanCall::Param& LeanCall::add(Kind kind) {
    Param& p = params_.emplace_back();
    p.kind = kind;
    return p;
}

void LeanCall::addInt(int32_t value) {
    add(Kind::Int).intValue = value;
}

// The double is kept for getFloatParam. The 32-bit copy is what transfers move and what
// floatValue() reports.
void LeanCall::addFloat(double value) {
    Param& p = add(Kind::Float);
    p.floatValue = value;
    p.floatVar = static_cast<float>(value);
}

void LeanCall::addIntVar(int32_t value) {
    add(Kind::IntVar).intValue = value;
}

void LeanCall::addFloatVar(float value) {
    Param& p = add(Kind::FloatVar);
    p.floatVar = value;
    p.floatValue = value;
}

// make_unique<char[]> zero-fills the block, so the copied text always ends in a zero byte. For
// example, "hello" with capacity 3 stores "hel" and a zero at byte 3. A null value gives an empty
// text.
void LeanCall::addTextParam(Kind kind, const char* value, std::size_t capacity) {
    Param& p = add(kind);
    texts_.push_back(std::make_unique<char[]>(capacity + 1));
    p.text = texts_.back().get();
    p.capacity = static_cast<uint32_t>(capacity);
    const std::size_t length = value != nullptr ? std::strlen(value) : 0;
    std::memcpy(p.text, value, length < capacity ? length : capacity);
}

void LeanCall::addText(const char* value, std::size_t capacity) {
    addTextParam(Kind::Text, value, capacity);
}

void LeanCall::addTextVar(const char* value, std::size_t capacity) {
    addTextParam(Kind::TextVar, value, capacity);
}

// A d1 above zero makes the array two-dimensional, and negative sizes count as 0. For example, d0
// = 3 and d1 = 4 give 12 cells. The zeroed block has one spare cell, so cells is non-null even for
// an empty array. `values` must hold cellCount 4-byte elements.
void LeanCall::addArray(Kind kind, int32_t d0, int32_t d1, const void* values) {
    Param& p = add(kind);
    p.dimensionCount = d1 > 0 ? 2 : 1;
    p.dimensions[0] = d0 > 0 ? d0 : 0;
    p.dimensions[1] = d1 > 0 ? d1 : 0;
    p.cellCount = static_cast<uint32_t>(p.dimensions[0]) * (d1 > 0 ? static_cast<uint32_t>(d1) : 1u);
    arrays_.push_back(std::make_unique<uint32_t[]>(p.cellCount + 1));
    p.cells = arrays_.back().get();
    if (values != nullptr) std::memcpy(p.cells, values, p.cellCount * sizeof(uint32_t));
}

void LeanCall::addIntArray(int32_t d0, int32_t d1, const int32_t* values) {
    addArray(Kind::IntArray, d0, d1, values);
}

void LeanCall::addFloatArray(int32_t d0, int32_t d1, const float* values) {
    addArray(Kind::FloatArray, d0, d1, values);
}

// An index outside the list changes nothing.
void LeanCall::setInt(int32_t index, int32_t value) {
    if (Param* p = param(index)) p->intValue = value;
}

int32_t LeanCall::intValue(int32_t index) const {
    const Param* p = param(index);
    return p != nullptr ? p->intValue : 0;
}

// Reports the 32-bit value, which is the one setParamData writes.
float LeanCall::floatValue(int32_t index) const {
    const Param* p = param(index);
    return p != nullptr ? p->floatVar : 0.0f;
}

const char* LeanCall::textValue(int32_t index) const {
    const Param* p = param(index);
    return p != nullptr && p->text != nullptr ? p->text : "";
}

const uint32_t* LeanCall::cells(int32_t index) const {
    const Param* p = param(index);
    return p != nullptr ? p->cells : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// The table

int32_t KESTRANO_CALL LeanCall::getIntParam(CallContext* call, int32_t index) {
    // Index 1 is the last parameter added. With three parameters, index 3 is params_[0], and index
    // 0 is outside the list. A parameter that is not an integer gives its intValue, which is 0
    // unless set.
    const Param* p = of(call).param(index);
    return p != nullptr ? p->intValue : 0;
}

kestrano::HostFloat KESTRANO_CALL LeanCall::getFloatParam(CallContext* call, int32_t index) {
    const Param* p = of(call).param(index);
    return p != nullptr ? static_cast<kestrano::HostFloat>(p->floatValue) : 0;
}

// A missing parameter or one without text gets noText_, a single zero byte, so the handler always
// receives a terminated string.
char* KESTRANO_CALL LeanCall::getStringParam(CallContext* call, int32_t index) {
    LeanCall& self = of(call);
    Param* p = self.param(index);
    return p != nullptr && p->text != nullptr ? p->text : self.noText_;
}

void KESTRANO_CALL LeanCall::setIntResult(CallContext* call, int32_t value) {
    LeanCall& self = of(call);
    self.intResult_ = value;
    self.hasIntResult_ = true;
}

void KESTRANO_CALL LeanCall::setStringResult(CallContext* call, const char* text) {
    LeanCall& self = of(call);
    // A null text leaves the previous result and its flag as they were.
    if (text == nullptr) return;
    const std::size_t length = std::strlen(text);
    // The block only grows, so that a run of calls allocates at most once.
    if (length + 1 > self.stringResult_.size()) self.stringResult_.resize(length + 1);
    // Copies the terminating zero too.
    std::memcpy(self.stringResult_.data(), text, length + 1);
    self.hasStringResult_ = true;
}

// Parameters that are not arrays have dimensionCount 0, so any dimension gives 0 for them.
int32_t KESTRANO_CALL LeanCall::getArrayDimension(CallContext* call, int32_t index, int32_t dimension) {
    const Param* p = of(call).param(index);
    if (p == nullptr || dimension < 0 || dimension >= p->dimensionCount) return 0;
    return p->dimensions[dimension];
}

void KESTRANO_CALL LeanCall::typeElement(CallContext* call, int32_t) {
    // Replaces the whole description: a single by-reference value, whatever the data code.
    of(call).description_ = Description{false, 0, 1};
}

void KESTRANO_CALL LeanCall::typeString(CallContext* call, int32_t length) {
    // A negative length counts as 0.
    of(call).description_ = Description{true, length > 0 ? length : 0, 0};
}

// Only one or two dimensions are read, and any other count gives 0 elements. A non-positive size
// makes the product 0; for example, sizes 3 and 4 give 12. Only the element count changes, and the
// other fields of the current description stay.
void KESTRANO_CALL LeanCall::typeArray(CallContext* call, int32_t dimensions, ...) {
    int64_t elements = 0;
    if (dimensions == 1 || dimensions == 2) {
        va_list sizes;
        va_start(sizes, dimensions);
        elements = 1;
        for (int32_t i = 0; i < dimensions; ++i) {
            const int32_t size = va_arg(sizes, int32_t);
            elements *= size > 0 ? size : 0;
        }
        va_end(sizes);
    }
    of(call).description_.elements = elements;
}

// The description stays as it is.
void KESTRANO_CALL LeanCall::typeByRef(CallContext*) {}

// What the description says, within the parameter's storage: a string variable takes at most its capacity
// (and gets a zero byte after it), and gives at most its capacity and the zero byte. The description is used
// up by the transfer.
[[gnu::always_inline]] inline LeanCall::Span LeanCall::described(int32_t index, bool writing) {
    // Each description serves one transfer. A second transfer without a new description finds
    // isString false and 0 elements, so it moves nothing.
    const Description data = description_;
    description_ = Description{};
    Span span;
    span.param = param(index);
    if (span.param == nullptr) return span;
    Param& p = *span.param;
    if (data.isString) {
        if (p.text == nullptr) {
            span.param = nullptr;
            return span;
        }
        // Reading may take the terminator as well, while writing leaves room for the zero that
        // setParamData adds. For example, capacity 10 and a described length of 20 read 11 bytes
        // or write 10.
        const uint32_t held = writing ? p.capacity : p.capacity + 1;
        const auto length = static_cast<uint32_t>(data.stringLength);
        span.storage = p.text;
        span.bytes = length < held ? length : held;
        span.text = true;
        return span;
    }
    int64_t count = 0;
    switch (p.kind) {
        case Kind::IntArray:
        case Kind::FloatArray:
            span.storage = p.cells;
            // For example, a description of 100 elements against 12 cells moves 12 cells, which is
            // 48 bytes.
            count = data.elements < p.cellCount ? data.elements : p.cellCount;
            break;
        case Kind::Int:
        case Kind::IntVar:
            span.storage = &p.intValue;
            // A scalar holds one element. A description of 0 elements moves nothing, but the
            // parameter is kept.
            count = data.elements < 1 ? data.elements : 1;
            break;
        case Kind::Float:
        case Kind::FloatVar:
            span.storage = &p.floatVar;
            count = data.elements < 1 ? data.elements : 1;
            break;
        case Kind::Text:
        // A text parameter without a string description is left untouched.
        case Kind::TextVar: span.param = nullptr; return span;
    }
    // Every element is 4 bytes, whether int32_t, float or a cell.
    span.bytes = count > 0 ? static_cast<std::size_t>(count) * sizeof(uint32_t) : 0;
    return span;
}

void KESTRANO_CALL LeanCall::getParamData(CallContext* call, int32_t index, void* destination) {
    LeanCall& self = of(call);
    const Span span = self.described(index, false);
    if (destination == nullptr || span.bytes == 0) return;
    // One value (a by-reference variable) is one 4-byte move; arrays and strings are copied as a block.
    if (span.bytes == sizeof(uint32_t))
        std::memcpy(destination, span.storage, sizeof(uint32_t));
    else
        std::memcpy(destination, span.storage, span.bytes);
}

void KESTRANO_CALL LeanCall::setParamData(CallContext* call, int32_t index, const void* source) {
    LeanCall& self = of(call);
    const Span span = self.described(index, true);
    // A span with 0 bytes still reaches the terminator below, so a string write of length 0
    // empties the text.
    if (source == nullptr || span.param == nullptr) return;
    if (span.bytes == sizeof(uint32_t))
        std::memcpy(span.storage, source, sizeof(uint32_t));
    else if (span.bytes != 0)
        std::memcpy(span.storage, source, span.bytes);
    // Copies the written 32-bit float into the double, so getFloatParam sees the new value on the
    // next call.
    Param& p = *span.param;
    if (span.text)
        p.text[span.bytes] = '\0';
    else if (p.kind == Kind::FloatVar || p.kind == Kind::Float)
        p.floatValue = p.floatVar;
}

void KESTRANO_CALL LeanCall::unusedSlot(CallContext*) {}

}  // namespace refhost
