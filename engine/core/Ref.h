#pragma once
// Intrusive reference counting. A new object starts with one reference owned by its creator;
// `autorelease()` hands that reference to the end-of-frame release pool.
#include <utility>
#include <vector>

namespace vl {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    int getReferenceCount() const { return refs_; }

  protected:
    Ref() = default;

  private:
    int refs_ = 1;
};

// Objects released at the end of the current frame (or whenever `drain` runs).
class ReleasePool {
  public:
    static ReleasePool& getInstance();
    void add(Ref* object) { objects_.push_back(object); }
    void drain();
    bool contains(const Ref* object) const;

  private:
    std::vector<Ref*> objects_;
};

// Creates an autoreleased object: the pool holds the only reference until someone retains it.
template <class T, class... Args>
T* make(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->autorelease();
    return object;
}

// Like `make`, for classes with `bool init()`: a failed init destroys the object and gives nullptr.
template <class T, class... Args>
T* makeInit(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    if (!object->init()) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Holds one reference to what it points at.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {  // NOLINT: implicit by design, like a raw pointer
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(const RefPtr& o) {
        reset(o.p_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = p_;
            p_ = o.p_;
            o.p_ = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        reset(p);
        return *this;
    }
    // Retains the new object before releasing the old one, so assigning the same object is safe.
    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = p_;
        p_ = p;
        if (old) old->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }  // NOLINT

  private:
    T* p_ = nullptr;
};

}  // namespace vl
