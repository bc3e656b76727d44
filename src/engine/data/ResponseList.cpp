/*
 * Runs response lists and converts them to and from JSON. Reading checks the shape of each entry,
 * then hands its target, operation name and argument to the builder together with the list and the
 * entry's index. Invoking walks a copy of the calls in order and quietly skips those that cannot
 * be made. Writing turns the stored calls back into the same JSON form and leaves out those with
 * no target or operation to name.
 */
#include "engine/data/ResponseList.h"

#include "engine/data/ObjectBuilder.h"

namespace engine {

namespace {

// Tests the owning object as well as the component, since either can be marked destroyed while the
// pointer is still non-null.
bool Alive(const Component* c) {
  return c && !c->IsDestroyed() && !c->Object().IsDestroyed();
}

}  // namespace

void ResponseList::InvokeWith(const OpValue* eventArg) const {
  if (calls_.empty()) return;
  // A copy: a call may destroy or unload whatever owns this list.
  const std::vector<Call> snapshot = calls_;
  for (const Call& call : snapshot) {
    // A bound argument wins over the event's. With neither, `arg` is null: Invoke() on a SetActive
    // call without "arg" skips that call.
    const OpValue* arg = call.bound ? &call.arg : eventArg;
    switch (call.kind) {
      case Call::Kind::SetActive: {
        // Looked up at this call's turn, not before the loop, so a target destroyed by an earlier
        // call in the list is noticed. Here `continue` leaves the switch and moves on to the next
        // call.
        SceneObject* target = call.object.Get();
        bool value = false;
        if (!target || target->IsDestroyed() || !arg || !detail::FromOpValue(*arg, value)) continue;
        target->SetActive(value);
        break;
      }
      case Call::Kind::SetEnabled: {
        Component* target = call.component.Get();
        bool value = false;
        if (!Alive(target) || !arg || !detail::FromOpValue(*arg, value)) continue;
        target->SetEnabled(value);
        break;
      }
      case Call::Kind::Operation: {
        Component* target = call.component.Get();
        if (!Alive(target) || !call.op) continue;
        // An operation without a parameter runs even when the event carries an argument, which it
        // ignores. Otherwise invoke itself rejects an argument of the wrong type by returning
        // false, and the list carries on.
        if (call.op->param == OpParam::None) {
          call.op->invoke(*target, OpValue{});
        } else if (arg) {
          call.op->invoke(*target, *arg);
        }
        break;
      }
    }
  }
}

void FieldCodec<ResponseList>::Read(ResponseList& out, const nlohmann::json& j, ReadContext& c) {
  if (!j.is_array()) return detail::ExpectedGot(c, "an array of calls", j);
  if (!c.builder) {
    c.Error("response lists call scene objects and cannot appear in data assets");
    return;
  }
  out.calls_.clear();
  // Sized once up front so that entry i of the JSON is call i of the list. An entry rejected below
  // keeps its default Call, an Operation with a null `op`, which both InvokeWith and Write pass
  // over.
  out.calls_.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    PointerStep step(c, i);
    const nlohmann::json& e = j[i];
    if (!e.is_object()) {
      detail::ExpectedGot(c, "a call {\"target\": \"#id\", \"call\": \"Operation\"}", e);
      continue;
    }
    for (auto it = e.begin(); it != e.end(); ++it) {
      // An unknown member is reported but does not clear `ok`, so the call is still handed to the
      // builder.
      if (it.key() == "target" || it.key() == "call" || it.key() == "arg") continue;
      PointerStep member(c, it.key());
      c.Error("unknown call member '" + it.key() + "' (a call has target, call and arg)");
    }
    std::string text;
    std::string id;
    std::string typeName;
    const TypeInfo* typed = nullptr;
    // Gathers faults from both the target and the call name, so one read reports both before the
    // entry is dropped.
    bool ok = true;
    {
      PointerStep member(c, "target");
      const auto target = e.find("target");
      if (target == e.end() || target->is_null()) {
        c.Error("missing required reference");
        ok = false;
      } else if (!target->is_string() ||
                 !ParseReference(target->get_ref<const std::string&>(), id, typeName)) {
        detail::ExpectedGot(c, "a reference \"#id\" or \"#id:Type\"", *target);
        ok = false;
      } else {
        text = target->get<std::string>();
        // Only the "#id:Type" form names a type; for a plain "#id", `typed` stays null. Records,
        // assets and enumerations cannot be targets, so just component and interface types pass.
        if (!typeName.empty()) {
          typed = c.registry.Find(typeName);
          if (!typed || (typed->Kind() != TypeKind::Component && typed->Kind() != TypeKind::Interface)) {
            c.Error("reference '" + text + "': unknown component type '" + typeName + "'");
            ok = false;
          }
        }
      }
    }
    std::string callName;
    {
      PointerStep member(c, "call");
      const auto call = e.find("call");
      if (call == e.end() || !call->is_string() || call->get_ref<const std::string&>().empty()) {
        if (call == e.end()) {
          c.Error("missing the operation name");
        } else {
          detail::ExpectedGot(c, "an operation name", *call);
        }
        ok = false;
      } else {
        callName = call->get<std::string>();
      }
    }
    if (!ok) continue;
    const auto arg = e.find("arg");
    // A null "arg" counts as absent, leaving the call to take the event's argument. The pointer
    // refers into `j`; the value is not copied here.
    const nlohmann::json* bound = arg != e.end() && !arg->is_null() ? &*arg : nullptr;
    // The list and index are passed instead of a pointer to the element. The strings are moved
    // from, so they must not be used after this.
    c.builder->AddCall(c, &out, i, std::move(id), typed, std::move(text), std::move(callName), bound);
  }
}

nlohmann::json FieldCodec<ResponseList>::Write(const ResponseList& value, WriteContext& c) {
  nlohmann::json out = nlohmann::json::array();
  for (const ResponseList::Call& call : value.calls_) {
    nlohmann::json e = nlohmann::json::object();
    // These defaults suit the two built-in calls, which both take a bool; an Operation replaces
    // them with its own parameter type.
    OpParam param = OpParam::Bool;
    std::type_index paramType = typeid(bool);
    switch (call.kind) {
      case ResponseList::Call::Kind::SetActive:
        e["target"] = detail::WriteObjectRef(call.object.Get(), c);
        e["call"] = "SetActive";
        break;
      case ResponseList::Call::Kind::SetEnabled:
        e["target"] = detail::WriteComponentRef(call.component.Get(), c);
        e["call"] = "SetEnabled";
        break;
      case ResponseList::Call::Kind::Operation:
        if (!call.op) continue;
        e["target"] = detail::WriteComponentRef(call.component.Get(), c);
        e["call"] = call.op->name;
        param = call.op->param;
        paramType = call.op->paramType;
        break;
    }
    if (e["target"].is_null()) continue;  // dead, or outside what is dumped
    // An unbound call gets no "arg" member, so reading the output back makes it take the event's
    // argument again.
    if (call.bound) {
      const OpValue& a = call.arg;
      switch (param) {
        case OpParam::None:
          break;
        case OpParam::Bool:
          e["arg"] = a.boolValue;
          break;
        case OpParam::Int:
          e["arg"] = a.intValue;
          break;
        case OpParam::Float:
          e["arg"] = detail::JsonFloat(a.floatValue);
          break;
        case OpParam::String:
          e["arg"] = a.stringValue;
          break;
        case OpParam::Enum:
          // Enum values are held as integers, so `paramType` is needed to tell which enumeration
          // the number belongs to.
          e["arg"] = detail::WriteEnum(paramType, a.intValue, c);
          break;
        case OpParam::Object:
          e["arg"] = detail::WriteObjectRef(a.object.Get(), c);
          break;
        case OpParam::Component:
          e["arg"] = detail::WriteComponentRef(a.component.Get(), c);
          break;
      }
    }
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace engine
