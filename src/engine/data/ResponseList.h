#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/OpValue.h"

namespace engine {

class ObjectBuilder;
struct OperationInfo;
template <class M>
struct FieldCodec;

// A designer-set ordered list of calls on scene objects, resolved when its scene or template copy is
// built, invoked by code. JSON:
//   [ {"target": "#id" or "#id:Type", "call": "OperationName", "arg": <bound value, optional>}, ... ]
// Without "arg" a call receives the event's argument (when its operation takes one). Built-in
// operations: "SetActive"(bool) on an object target "#id", "SetEnabled"(bool) on a component target.
class ResponseList {
 public:
  // Makes each call in order; calls whose target was destroyed, and calls that need an argument this
  // invocation does not give, are skipped.
  void Invoke() const { InvokeWith(nullptr); }
  // Passes `arg` to the calls without a bound argument; a call whose operation takes another type of
  // argument is skipped.
  template <class A>
  void Invoke(A arg) const {
    const OpValue value = detail::ToOpValue(arg);
    InvokeWith(&value);
  }

  bool Empty() const { return calls_.empty(); }
  size_t Size() const { return calls_.size(); }

 private:
  friend class ObjectBuilder;
  friend struct FieldCodec<ResponseList>;

  struct Call {
    enum class Kind : uint8_t { Operation, SetActive, SetEnabled };
    Kind kind = Kind::Operation;
    Ref<SceneObject> object;            // SetActive's target
    Ref<engine::Component> component;   // the target of the other kinds
    const OperationInfo* op = nullptr;  // Operation only
    bool bound = false;                 // `arg` was given in data
    OpValue arg;
  };

  void InvokeWith(const OpValue* eventArg) const;

  std::vector<Call> calls_;
};

}  // namespace engine
