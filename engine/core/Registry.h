#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Pool.h"
#include "engine/core/SpareCapacity.h"

namespace carrot {

// Whether a field's value holds memory of its own that a deleted component can pass on.
template <class F>
struct IsTextOrList : std::false_type {};
template <>
struct IsTextOrList<std::string> : std::true_type {};
template <class T>
struct IsTextOrList<std::vector<T>> : std::true_type {};

// A component type as the registry knows it: each declares its data fields once, by name, with their codecs.
struct ComponentTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> make;
    std::vector<FieldInfo<Component>> fields;
    // Operations that content data may bind by name (buttons, animation events).
    std::map<std::string, std::function<void(Component&)>> operations;
};

template <class Owner, class Base>
class FieldBuilder {
public:
    explicit FieldBuilder(std::vector<FieldInfo<Base>>& fields, ComponentTypeInfo* info = nullptr)
        : fields_(fields), info_(info) {}
    // An operation with no arguments that content data can bind by name (components only).
    FieldBuilder& operation(const std::string& name, void (Owner::*method)()) {
        if (info_) info_->operations[name] = [method](Component& c) { (static_cast<Owner&>(c).*method)(); };
        return *this;
    }
    // The member may be declared by a base class of Owner, as a family of components shares its fields.
    template <class F, class Declarer>
        requires std::is_base_of_v<Declarer, Owner>
    FieldBuilder& field(const std::string& name, F Declarer::*member) {
        fields_.push_back(FieldInfo<Base>{
            name,
            [member](Base& b, const Json& j, LoadContext& ctx) {
                Codec<F>::read(j, static_cast<Owner&>(b).*member, ctx);
            },
            [member](const Base& b, SaveContext& ctx) {
                return Codec<F>::write(static_cast<const Owner&>(b).*member, ctx);
            },
            [member](Base& to, const Base& from) {
                static_cast<Owner&>(to).*member = static_cast<const Owner&>(from).*member;
            },
            {},
            {}});
        if constexpr (IsTextOrList<F>::value) {
            // Values of deleted components, at most a few: copied over element by element, a list of
            // the same shape takes no new memory.
            constexpr size_t kMostKept = 32;
            auto kept = std::make_shared<SpareCapacity<F>>(kMostKept);
            fields_.back().copy = [member, kept](Base& to, const Base& from) {
                const F& value = static_cast<const Owner&>(from).*member;
                F spare;
                if (!kept->take(spare)) {
                    static_cast<Owner&>(to).*member = value;
                    return;
                }
                spare = value;
                static_cast<Owner&>(to).*member = std::move(spare);
            };
            fields_.back().keep = [member, kept](Base& b) { kept->give(std::move(static_cast<Owner&>(b).*member)); };
        }
        if constexpr (RefPointer<F>::kIs)
            fields_.back().point = [member](Base& b, Object& target) {
                return RefPointer<F>::point(static_cast<Owner&>(b).*member, target);
            };
        return *this;
    }

private:
    std::vector<FieldInfo<Base>>& fields_;
    ComponentTypeInfo* info_;
};

class Registry {
public:
    static Registry& instance();

    template <class T>
    FieldBuilder<T, Component> component(const std::string& name) {
        auto info = std::make_unique<ComponentTypeInfo>();
        info->name = name;
        info->type = typeid(T);
        info->make = [] { return makePooled<T>(); };
        ComponentTypeInfo& ref = add(std::move(info));
        return FieldBuilder<T, Component>(ref.fields, &ref);
    }
    template <class T>
    FieldBuilder<T, T> structure(const std::string& name) {
        StructFields<T>::name() = name;
        StructFields<T>::list().clear();
        return FieldBuilder<T, T>(StructFields<T>::list());
    }
    template <class E>
    void enumeration(std::vector<std::string> names) {
        EnumNames<E>::list() = std::move(names);
    }

    const ComponentTypeInfo* find(const std::string& name) const;
    const ComponentTypeInfo* find(const std::type_index& type) const;
    // Calls the operation `name` on the first component of `o` that declares it; false when none does.
    bool call(Object& o, const std::string& name) const;

private:
    ComponentTypeInfo& add(std::unique_ptr<ComponentTypeInfo> info);
    std::map<std::string, std::unique_ptr<ComponentTypeInfo>> byName_;
    // Hashed: every deleted object asks for each of its components' type (a tree of names compared would
    // compare a few mangled names per lookup).
    std::unordered_map<std::type_index, ComponentTypeInfo*> byType_;
};

}  // namespace carrot
