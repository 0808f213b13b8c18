/*
 * Implements Recording's operations: each one fills a slot of kTable, the operation table of the
 * context the handler receives. Every operation recovers its Recording through of(), passes the
 * call to the host's own context with the same arguments, and returns what the host answered.
 * Reads and integer results are also kept, but only for indexes 1 to kMaxParams, each marked by
 * its bit. The read accessors then answer from what was kept, and never call the host.
 */
#include "checked/recording.h"

#include <cstdarg>

namespace kestrano {
namespace checked {

// The slots the plugin never calls stay empty, as a host's may be.
const CallContextOps Recording::kTable = {
    getIntParam, getFloatParam, getStringParam, setIntResult, nullptr, setStringResult, nullptr, nullptr,
    getArrayDimension, nullptr, nullptr, typeElement, typeString, typeArray, typeByRef, getParamData,
    setParamData,
};

bool Recording::readFloat(int32_t index, float* value) const {
    if (!inRange(index) || (floatsRead_ & bit(index)) == 0) return false;
    *value = floats_[index];
    return true;
}

bool Recording::readString(int32_t index, const char** value) const {
    if (!inRange(index) || (stringsRead_ & bit(index)) == 0) return false;
    *value = strings_[index];
    return true;
}

// The second size counts only after the first was read: asked for dimension 0 as 4 and dimension 1
// as 3, this gives 2 and {4, 3}; asked only for dimension 1, it gives 0.
int Recording::dimensionsRead(int32_t index, int32_t sizes[2]) const {
    if (!inRange(index) || (firstDimensionsRead_ & bit(index)) == 0) return 0;
    sizes[0] = dimensions_[index][0];
    if ((secondDimensionsRead_ & bit(index)) == 0) return 1;
    sizes[1] = dimensions_[index][1];
    return 2;
}

int32_t KESTRANO_CALL Recording::getIntParam(CallContext* call, int32_t index) {
    Recording& r = of(call);
    const int32_t value = r.host_->ops->GetIntParam(r.host_, index);
    // An index outside 1 to kMaxParams still reaches the host and its value still goes back to the
    // handler; it is just not kept.
    if (inRange(index)) {
        r.ints_[index] = value;
        r.intsRead_ |= bit(index);
    }
    return value;
}

// The host's value goes back to the handler whole: the handler narrows it, once.
HostFloat KESTRANO_CALL Recording::getFloatParam(CallContext* call, int32_t index) {
    Recording& r = of(call);
    const HostFloat value = r.host_->ops->GetFloatParam(r.host_, index);
    if (inRange(index)) {
        r.floats_[index] = static_cast<float>(value);
        r.floatsRead_ |= bit(index);
    }
    return value;
}

char* KESTRANO_CALL Recording::getStringParam(CallContext* call, int32_t index) {
    Recording& r = of(call);
    char* value = r.host_->ops->GetStringParam(r.host_, index);
    if (inRange(index)) {
        // The host's pointer itself is kept, not the characters it points to.
        r.strings_[index] = value;
        r.stringsRead_ |= bit(index);
    }
    return value;
}

void KESTRANO_CALL Recording::setIntResult(CallContext* call, int32_t value) {
    Recording& r = of(call);
    r.host_->ops->SetIntResult(r.host_, value);
    // A second result set overwrites the first, so intResult() gives the last value the handler
    // set.
    r.hasIntResult_ = true;
    r.intResult_ = value;
}

void KESTRANO_CALL Recording::setStringResult(CallContext* call, const char* text) {
    Recording& r = of(call);
    // String results go on to the host but are not kept.
    r.host_->ops->SetStringResult(r.host_, text);
}

int32_t KESTRANO_CALL Recording::getArrayDimension(CallContext* call, int32_t index, int32_t dimension) {
    Recording& r = of(call);
    const int32_t size = r.host_->ops->GetArrayDimension(r.host_, index, dimension);
    // Any other dimension number still reaches the host, but leaves no bit, so dimensionsRead does
    // not report it.
    if (inRange(index) && (dimension == 0 || dimension == 1)) {
        r.dimensions_[index][dimension] = size;
        (dimension == 0 ? r.firstDimensionsRead_ : r.secondDimensionsRead_) |= bit(index);
    }
    return size;
}

void KESTRANO_CALL Recording::typeElement(CallContext* call, int32_t dataCode) {
    Recording& r = of(call);
    r.host_->ops->TypeElement(r.host_, dataCode);
}

void KESTRANO_CALL Recording::typeString(CallContext* call, int32_t length) {
    Recording& r = of(call);
    r.host_->ops->TypeString(r.host_, length);
}

// The plugin describes arrays of one or two dimensions only; the sizes go on exactly as they came.
void KESTRANO_CALL Recording::typeArray(CallContext* call, int32_t dimensions, ...) {
    Recording& r = of(call);
    va_list sizes;
    va_start(sizes, dimensions);
    const int32_t first = va_arg(sizes, int32_t);
    // A count of 1 takes one size from the list; any other count takes two.
    if (dimensions == 1) {
        r.host_->ops->TypeArray(r.host_, dimensions, first);
    } else {
        const int32_t second = va_arg(sizes, int32_t);
        r.host_->ops->TypeArray(r.host_, dimensions, first, second);
    }
    va_end(sizes);
}

void KESTRANO_CALL Recording::typeByRef(CallContext* call) {
    Recording& r = of(call);
    r.host_->ops->TypeByRef(r.host_);
}

void KESTRANO_CALL Recording::getParamData(CallContext* call, int32_t index, void* destination) {
    Recording& r = of(call);
    r.host_->ops->GetParamData(r.host_, index, destination);
}

void KESTRANO_CALL Recording::setParamData(CallContext* call, int32_t index, const void* source) {
    Recording& r = of(call);
    r.host_->ops->SetParamData(r.host_, index, source);
}

}  // namespace checked
}  // namespace kestrano
