#include "attribute_table.h"

namespace ui {
namespace {

std::vector<BoundAttributeSet>& Registry() {
  // Filled while the kit's tables are initialised, in no particular order.
  static std::vector<BoundAttributeSet> registry;
  return registry;
}

}  // namespace

std::span<const BoundAttributeSet> BoundAttributeSets() { return Registry(); }

void RegisterBoundAttributeSet(BoundAttributeSet bound) { Registry().push_back(bound); }

}  // namespace ui
