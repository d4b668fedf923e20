#pragma once
// Base of everything a scene can refer to. A Ref<T> turns null once its target is destroyed, so
// scene references, scheduled calls and tweens never touch a dead node or component.
#include <memory>

namespace lk {

class Object {
public:
    Object() = default;
    // Copies are new objects with their own identity.
    Object(const Object&) : token_(std::make_shared<char>(0)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    std::weak_ptr<char> token() const { return token_; }

private:
    std::shared_ptr<char> token_ = std::make_shared<char>(0);
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) token_ = static_cast<const Object*>(p)->token();
    }
    Ref(T& p) : Ref(&p) {}
    template <class U>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace lk
