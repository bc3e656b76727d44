#pragma once

namespace engine {
class TypeRegistry;
}

// The gate, the portal with its parts, the next-level point and the loading scene's manager. After
// the catching types: the portal and its parts derive from the drop point and the draggable item.
void RegisterGateTypes(engine::TypeRegistry& r);
