#include "engine/data/Registry.h"
#include "services/AnalyticsManager.h"

void RegisterServicesTypes(engine::TypeRegistry& r) {
  r.Component<AnalyticsManager>("AnalyticsManager");
}
