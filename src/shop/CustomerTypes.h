#pragma once

namespace engine {
class TypeRegistry;
}

// Registers the customers, their queues, the reception, the payment pieces and the accessories stand.
// Needs the stack types (gardens), the upgrade types (the interaction point) and the character types
// (pickables) first. Harmless to call more than once.
void RegisterCustomerTypes(engine::TypeRegistry& r);
