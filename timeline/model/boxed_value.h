#pragma once

#include <memory>

// A value that lives on the heap only once it is set: the many objects that
// never set it stay small. Copies are deep; an unset box reads as a default
// value.
template <typename T>
class ZuvBoxedValue {
  public:
    ZuvBoxedValue() = default;
    ZuvBoxedValue(const ZuvBoxedValue& other) : value_(copyOf(other)) {}
    ZuvBoxedValue& operator=(const ZuvBoxedValue& other) {
        if (this != &other) value_ = copyOf(other);
        return *this;
    }
    ZuvBoxedValue(ZuvBoxedValue&&) noexcept = default;
    ZuvBoxedValue& operator=(ZuvBoxedValue&&) noexcept = default;
    ~ZuvBoxedValue() = default;

    const T& get() const {
        static const T unset;
        return value_ ? *value_ : unset;
    }
    // The value itself, made when it was not set.
    T& edit() {
        if (!value_) value_ = std::make_unique<T>();
        return *value_;
    }
    void reset() { value_.reset(); }
    bool isSet() const { return value_ != nullptr; }

  private:
    static std::unique_ptr<T> copyOf(const ZuvBoxedValue& other) {
        return other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
    }

    std::unique_ptr<T> value_;
};
