/*
 * Converts values between JSON and C++, with the codec picked at compile time from the value's
 * type. Structs and lists recurse: readFields finds each key's FieldInfo, whose read function
 * fills that member, and ctx.field grows and shrinks along the way so that a failure names the
 * exact spot. Object and component references are only queued while reading and are set once the
 * whole unit exists, so the variables being read into must stay at their addresses until then. The
 * field and enum name lists must be filled before the first read that uses them.
 */
#pragma once
// Field codecs: how one C++ type is read from and written to content data, and the field lists of
// components and plain data types that the registry fills.
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Content.h"
#include "engine/core/Ref.h"

namespace carrot {

// Enable is there for the partial specializations below, which select by trait (integral, floating
// point, enum, component reference). A type that none of them matches gets the general struct
// codec.
template <class T, class Enable = void>
struct Codec;  // structs: see StructFields below

// Each function takes the owner as an argument, so one list of these serves every instance of the
// type.
template <class Owner>
struct FieldInfo {
    std::string name;
    std::function<void(Owner&, const Json&, LoadContext&)> read;
    std::function<Json(const Owner&, SaveContext&)> write;
    // Gives `to` the value `from` holds: a template's values, read once, to each new copy.
    std::function<void(Owner& to, const Owner& from)> copy;
    // A reference field only: points it at `target` (at its component of the field's type); false when the
    // target has none.
    std::function<bool(Owner&, Object& target)> point;
    // A text or list field only: keeps the value of a component being deleted, so that the next copy is
    // written into its memory.
    std::function<void(Owner&)> keep;
};

// Plain data types (registered with Registry::structure) are read field by field.
template <class T>
struct StructFields {
    // One list per type, created on first use, so it can be filled during static initialization
    // whatever the order of the source files.
    static std::vector<FieldInfo<T>>& list() {
        static std::vector<FieldInfo<T>> fields;
        return fields;
    }
    // Stays empty until the type is registered, which is how the struct codec tells an undeclared
    // type from one without fields.
    static std::string& name() {
        static std::string n;
        return n;
    }
};

// A name's position is the enum's numeric value, so the names must be in value order, starting at
// 0 and without gaps.
template <class E>
struct EnumNames {
    static std::vector<std::string>& list() {
        static std::vector<std::string> names;
        return names;
    }
};

// Walks the keys of the JSON, not the field list: a field the data leaves out keeps the value it
// had, and a key that is neither a field nor reserved is an error. Reserved keys are left to the
// caller.
template <class Owner>
void readFields(Owner& o, const std::vector<FieldInfo<Owner>>& fields, const Json& j, LoadContext& ctx,
                std::initializer_list<const char*> reserved) {
    if (!j.is_object()) ctx.fail("expected an object");
    std::string outer = ctx.field;
    for (auto& [key, value] : j.items()) {
        bool skip = false;
        for (const char* r : reserved) skip = skip || key == r;
        if (skip) continue;
        const FieldInfo<Owner>* f = nullptr;
        for (auto& fi : fields)
            if (fi.name == key) f = &fi;
        // Set before the unknown field check so that the error names the key: inside "spawn", the
        // key "delay" becomes "spawn.delay".
        ctx.field = outer.empty() ? key : outer + "." + key;
        if (!f) ctx.fail("unknown field");
        f->read(o, value, ctx);
    }
    // Put back so that the caller's next field does not build on this one's path.
    ctx.field = outer;
}

template <class T, class Enable>
struct Codec {
    static void read(const Json& j, T& v, LoadContext& ctx) {
        // Without this an undeclared type would blame the data, reporting its first key as
        // unknown.
        if (StructFields<T>::name().empty()) ctx.fail("type is not declared in the registry");
        readFields(v, StructFields<T>::list(), j, ctx, {});
    }
    static Json write(const T& v, SaveContext& ctx) {
        Json j = Json::object();
        for (auto& f : StructFields<T>::list()) j[f.name] = f.write(v, ctx);
        return j;
    }
};

template <>
struct Codec<bool> {
    static void read(const Json& j, bool& v, LoadContext& ctx) {
        if (!j.is_boolean()) ctx.fail("expected true or false");
        v = j.get<bool>();
    }
    static Json write(const bool& v, SaveContext&) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void read(const Json& j, T& v, LoadContext& ctx) {
        if (!j.is_number_integer()) ctx.fail("expected a whole number");
        // The JSON library keeps signed and unsigned integers apart, so each is compared in its
        // own 64-bit type. For a uint8_t, 300 fails against 255 and -1 fails against 0. The upper
        // check is skipped for an unsigned T in the signed branch: the maximum of uint64_t cast to
        // int64_t is -1, which would refuse even 5.
        bool fits = j.is_number_unsigned()
                        ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                        : j.get<int64_t>() >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                              (std::is_unsigned_v<T> ||
                               j.get<int64_t>() <= static_cast<int64_t>(std::numeric_limits<T>::max()));
        if (!fits)
            ctx.fail("out of range: a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                     std::to_string(std::numeric_limits<T>::max()));
        v = j.get<T>();
    }
    static Json write(const T& v, SaveContext&) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void read(const Json& j, T& v, LoadContext& ctx) {
        if (!j.is_number()) ctx.fail("expected a number");
        v = j.get<T>();
        // Checked after the conversion, because 1e39 is finite as a double but infinite as a
        // float.
        if (!std::isfinite(v)) ctx.fail("out of range: expected a finite number");
    }
    static Json write(const T& v, SaveContext&) { return v; }
};

template <>
struct Codec<std::string> {
    static void read(const Json& j, std::string& v, LoadContext& ctx) {
        if (!j.is_string()) ctx.fail("expected a text");
        v = j.get<std::string>();
    }
    static Json write(const std::string& v, SaveContext&) { return v; }
};

template <int N>
struct VecCodec {
    using V = glm::vec<N, float, glm::defaultp>;
    static void read(const Json& j, V& v, LoadContext& ctx) {
        if (!j.is_array() || j.size() != N) ctx.fail("expected a list of " + std::to_string(N) + " numbers");
        for (int i = 0; i < N; ++i) {
            if (!j[i].is_number()) ctx.fail("expected a list of " + std::to_string(N) + " numbers");
            v[i] = j[i].get<float>();
            if (!std::isfinite(v[i])) ctx.fail("out of range: expected finite numbers");
        }
    }
    static Json write(const V& v, SaveContext&) {
        Json j = Json::array();
        for (int i = 0; i < N; ++i) j.push_back(v[i]);
        return j;
    }
};
template <>
struct Codec<glm::vec2> : VecCodec<2> {};
template <>
struct Codec<glm::vec3> : VecCodec<3> {};
template <>
struct Codec<glm::vec4> : VecCodec<4> {};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(const Json& j, E& v, LoadContext& ctx) {
        auto& names = EnumNames<E>::list();
        if (j.is_number_integer()) {
            // With three names 0, 1 and 2 pass; 3 is too large and -1 is not stored as unsigned.
            if (!j.is_number_unsigned() || j.get<uint64_t>() >= names.size())
                ctx.fail("out of range: a number from 0 to " + std::to_string(names.size()) + " (exclusive), or a name");
            v = static_cast<E>(j.get<size_t>());
            return;
        }
        if (j.is_string())
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == j.get<std::string>()) {
                    v = static_cast<E>(i);
                    return;
                }
        // Reached by an unknown name and by any value that is neither a whole number nor a text.
        std::string all;
        for (auto& n : names) all += (all.empty() ? "" : ", ") + n;
        ctx.fail("expected one of: " + all);
    }
    static Json write(const E& v, SaveContext&) {
        auto& names = EnumNames<E>::list();
        size_t i = static_cast<size_t>(v);
        // A negative value turns into a huge size_t, so it too is written as a number instead of
        // indexing the names.
        if (i < names.size()) return names[i];
        return static_cast<int>(v);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static void read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected a list");
        // Cleared first so that every element starts from its defaults; otherwise a struct element
        // would keep old values for fields the data omits.
        v.clear();
        // Sized once, before any element is read: a reference inside an element queues a fixup
        // holding its address, which later growth would leave dangling.
        v.resize(j.size());
        std::string outer = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.field = outer + "[" + std::to_string(i) + "]";
            Codec<T>::read(j[i], v[i], ctx);
        }
        ctx.field = outer;
    }
    static Json write(const std::vector<T>& v, SaveContext& ctx) {
        Json j = Json::array();
        for (auto& e : v) j.push_back(Codec<T>::write(e, ctx));
        return j;
    }
};

// An object reference: a path in the same scene or template ("Runner/Body"), or null.
template <>
struct Codec<Ref<Object>> {
    static void read(const Json& j, Ref<Object>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string() && !j.is_object()) ctx.fail("expected the path of an object");
        // The unit's roots and template root are complete only when the fixups run: resolve through it then.
        const LoadContext* unit = &ctx;
        // The JSON and the site are copied, since ctx.field will have moved on by the time this
        // runs. The target is held by reference and keeps its old value until then.
        ctx.later([&v, j, unit, where = ctx.site()] {
            Object* o = unit->resolve(j, where);
            if (!o) where.fail("no object at " + j.dump());
            v = o->ref();
        });
    }
    static Json write(const Ref<Object>& v, SaveContext& ctx) { return ctx.refTo(v.get()); }
};

// A component reference: the path of the object that carries it.
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void read(const Json& j, Ref<T>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string() && !j.is_object()) ctx.fail("expected the path of an object");
        const LoadContext* unit = &ctx;
        // The component is looked up in the fixup as well, because its object may not have been
        // built yet when the field is read.
        ctx.later([&v, j, unit, where = ctx.site()] {
            Object* o = unit->resolve(j, where);
            if (!o) where.fail("no object at " + j.dump());
            T* c = o->getComponent<T>();
            if (!c) where.fail("the object at " + j.dump() + " has no such component");
            v = Ref<T>(c);
        });
    }
    static Json write(const Ref<T>& v, SaveContext& ctx) {
        T* c = v.get();
        // Only the carrying object is written; reading finds the component again by its type. An
        // empty reference passes null to refTo.
        return ctx.refTo(c ? &c->object() : nullptr);
    }
};

template <>
struct Codec<Prefab> {
    static void read(const Json& j, Prefab& v, LoadContext& ctx) {
        if (j.is_null()) {
            v = Prefab{};
            return;
        }
        if (!j.is_string()) ctx.fail("expected the path of a template");
        // Loaded at once, unlike an object reference: a template comes from its own file and does
        // not depend on the unit being built.
        v = ctx.prefab(j.get<std::string>());
    }
    // Only the path is written, never the template's data. An empty Prefab becomes null, which
    // read turns back into an empty one.
    static Json write(const Prefab& v, SaveContext&) { return v ? Json(v.path) : Json(nullptr); }
};

// Pointing a reference field at an object once the object it names is known.
template <class F>
struct RefPointer {
    // Other field types have no point function, so code must test kIs at compile time before
    // naming it.
    static constexpr bool kIs = false;
};
template <>
struct RefPointer<Ref<Object>> {
    static constexpr bool kIs = true;
    static bool point(Ref<Object>& v, Object& target) {
        v = target.ref();
        return true;
    }
};
template <class T>
    requires std::is_base_of_v<Component, T>
struct RefPointer<Ref<T>> {
    static constexpr bool kIs = true;
    static bool point(Ref<T>& v, Object& target) {
        T* c = target.getComponent<T>();
        // On failure the reference keeps what it pointed at before.
        if (!c) return false;
        v = Ref<T>(c);
        return true;
    }
};

}  // namespace carrot
