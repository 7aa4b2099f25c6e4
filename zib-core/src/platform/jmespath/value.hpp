#pragma once

// A JSON value met during evaluation. It either points into storage that
// outlives the evaluation (the searched document, literals of the syntax
// tree) or shares ownership of a value built along the way, so walking into
// a document never copies it.

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

namespace zib::platform::jmespath::detail {

class Value {
 public:
  Value() : ptr_(&null_json()) {}

  // `json` must outlive every Value derived from it.
  static Value borrow(const nlohmann::json& json) { return Value(nullptr, &json); }

  static Value own(nlohmann::json json) {
    auto owned = std::make_shared<nlohmann::json>(std::move(json));
    const nlohmann::json* ptr = owned.get();
    return Value(std::move(owned), ptr);
  }

  // A value inside this one (an element or a member), kept alive with it.
  Value part(const nlohmann::json& inner) const { return Value(keep_, &inner); }

  const nlohmann::json& json() const { return *ptr_; }
  const nlohmann::json& operator*() const { return *ptr_; }
  const nlohmann::json* operator->() const { return ptr_; }

  bool is_null() const { return ptr_->is_null(); }

  // True when release() can move the value out instead of copying it.
  bool sole_owner() const { return keep_ && keep_.use_count() == 1 && keep_.get() == ptr_; }

  // The JSON value, moved out when this handle is its only owner.
  nlohmann::json release() && {
    if (sole_owner()) return std::move(*keep_);
    return *ptr_;
  }

 private:
  Value(std::shared_ptr<nlohmann::json> keep, const nlohmann::json* ptr)
      : keep_(std::move(keep)), ptr_(ptr) {}

  static const nlohmann::json& null_json() {
    static const nlohmann::json null_value;
    return null_value;
  }

  std::shared_ptr<nlohmann::json> keep_;
  const nlohmann::json* ptr_;
};

}  // namespace zib::platform::jmespath::detail
