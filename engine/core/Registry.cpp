/*
 * Keeps each component type's record under two keys: the name map owns it, the type map only
 * points at it, and operations are found through the latter.
 */
#include "engine/core/Registry.h"

namespace carrot {

Registry& Registry::instance() {
    static Registry r;
    return r;
}

ComponentTypeInfo& Registry::add(std::unique_ptr<ComponentTypeInfo> info) {
    // The record keeps its heap address when the pointer moves into the map, so this reference
    // stays good.
    ComponentTypeInfo& ref = *info;
    byType_[info->type] = &ref;
    byName_[info->name] = std::move(info);  // declaring a type again replaces it
    return ref;
}

const ComponentTypeInfo* Registry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentTypeInfo* Registry::find(const std::type_index& type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

bool Registry::call(Object& o, const std::string& name) const {
    for (auto& c : o.components()) {
        if (c->destroyed()) continue;
        const ComponentTypeInfo* info = find(c->dynamicType());
        if (!info) continue;
        auto it = info->operations.find(name);
        if (it != info->operations.end()) {
            it->second(*c);
            // Leaving at once lets an operation change the component list without upsetting the
            // loop.
            return true;
        }
    }
    return false;
}

}  // namespace carrot
