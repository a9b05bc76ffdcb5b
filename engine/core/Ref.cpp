/*
 * Counts references, deletes an object when the last one goes, and holds autoreleased objects
 * until the pool drains.
 */
#include "engine/core/Ref.h"

#include <algorithm>
#include <cassert>

namespace vl {

Ref::~Ref() = default;

void Ref::retain() {
    assert(refs_ > 0 && "retain of a released object");
    ++refs_;
}

void Ref::release() {
    assert(refs_ > 0 && "release of a released object");
    // May destroy the object, so a caller without another reference must not touch it afterwards.
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    ReleasePool::getInstance().add(this);
    return this;
}

ReleasePool& ReleasePool::getInstance() {
    static ReleasePool pool;
    return pool;
}

void ReleasePool::drain() {
    // Releasing may autorelease more objects (a destructor dropping children); loop until empty.
    while (!objects_.empty()) {
        // Swapped out because a release may append to objects_, which would invalidate iterators
        // into it.
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
    }
}

bool ReleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace vl
