#include "engine/core/TemplateCopy.h"

#include <algorithm>
#include <map>
#include <optional>

#include "engine/core/ContentBuild.h"
#include "engine/core/Excerpt.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace carrot::content_detail {

// A template is built from its data the first time (where a data error is reported as for any build), and
// then prepared: each component's field values are read once into a component kept aside, and each copy
// is made by copying those values. A reference field is pointed, once the copy exists, at the object
// found by its path the first time, by the child indices that reached it.

struct PreparedRef {
    size_t field = 0;
    const Json* value = nullptr;  // as written; the template's data outlives the prepared form
    LoadContext::Site where;
    std::vector<size_t> chain;  // child indices from the unit's root to the object it names
    bool found = false;
};

struct PreparedComponent {
    const ComponentTypeInfo* info = nullptr;
    std::shared_ptr<Component> values;  // holds the fields the data sets; never attached
    std::optional<bool> enabled;
    std::vector<size_t> copied;  // fields copied from `values`
    std::vector<PreparedRef> refs;
};

struct PreparedTemplate;

struct PreparedObject {
    std::string name;  // under a template use, "" keeps the template's own
    std::shared_ptr<PreparedTemplate> use;
    std::optional<std::string> tag;
    std::optional<int> layer;
    Placement placement;
    std::vector<PreparedComponent> components;
    std::vector<PreparedObject> children;
    std::optional<bool> active;
};

struct PreparedTemplate {
    std::shared_ptr<const Json> data;
    std::string file;
    std::string cloneName;
    PreparedObject root;
};

namespace {

struct NotPreparable {};  // a reference the prepared form cannot point (inside a list or a structure)

// Keyed by the content's own data of a template; an empty entry is one that cannot be prepared.
std::map<const Json*, std::shared_ptr<PreparedTemplate>>& preparedCache() {
    static std::map<const Json*, std::shared_ptr<PreparedTemplate>> c;
    return c;
}

PreparedComponent prepareComponent(const Json& cj, LoadContext& ctx) {
    PreparedComponent pc;
    pc.info = Registry::instance().find(cj["type"].get<std::string>());
    if (!pc.info) throw NotPreparable{};
    pc.values = pc.info->make();
    if (cj.contains("enabled")) pc.enabled = cj["enabled"].get<bool>();
    const auto& fields = pc.info->fields;
    for (auto& [key, value] : cj.items()) {
        if (key == "type" || key == "enabled") continue;
        size_t f = fields.size();
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name == key) f = i;  // the last of a name, as a build reads it
        if (f == fields.size()) throw NotPreparable{};
        ctx.field = pc.info->name + "." + key;
        const size_t before = ctx.fixups_.size();
        fields[f].read(*pc.values, value, ctx);
        if (ctx.fixups_.size() == before) {
            pc.copied.push_back(f);
        } else {
            if (!fields[f].point || ctx.fixups_.size() != before + 1) throw NotPreparable{};
            pc.refs.push_back(PreparedRef{f, &value, ctx.site(), {}, false});
        }
    }
    ctx.fixups_.clear();  // they point into the kept component, and are never run
    return pc;
}

PreparedObject prepareObject(const Json& j, LoadContext& ctx, const std::string& path) {
    PreparedObject n;
    std::string name = j.contains("name") ? j["name"].get<std::string>() : std::string();
    if (j.contains("template")) {
        n.use = prepare(Content::prefab(j["template"].get<std::string>()));
        if (!n.use) throw NotPreparable{};
        n.name = name;
    } else {
        n.name = name.empty() ? "Object" : name;
    }
    std::string here = path.empty() ? n.name : path + "/" + n.name;
    ctx.object = here;
    if (j.contains("tag")) n.tag = j["tag"].get<std::string>();
    if (j.contains("layer")) n.layer = j["layer"].get<int>();
    if (j.contains("transform")) n.placement = readPlacement(j["transform"], ctx);
    if (j.contains("components") && !j.contains("template"))
        for (auto& cj : j["components"]) {
            ctx.object = here;
            n.components.push_back(prepareComponent(cj, ctx));
        }
    if (j.contains("children"))
        for (auto& cj : j["children"]) n.children.push_back(prepareObject(cj, ctx, here));
    if (j.contains("active")) n.active = j["active"].get<bool>();
    return n;
}

// The references of the units being copied, innermost unit last; kept, so that it stops growing.
struct PendingRef {
    Component* component;
    PreparedRef* ref;
};
std::vector<PendingRef>& pendingRefs() {
    static std::vector<PendingRef> v;
    return v;
}

Object* follow(Object& root, const std::vector<size_t>& chain) {
    Transform* t = &root.transform();
    for (size_t i : chain) {
        if (i >= t->children().size()) return nullptr;
        t = t->children()[i];
    }
    return &t->object();
}

void pointRef(Object& root, Component& c, PreparedRef& r, const ComponentTypeInfo& info) {
    Object* target = r.found ? follow(root, r.chain) : nullptr;
    if (!target) {
        LoadContext unit;
        unit.file = r.where.file;
        unit.templateRoot = &root;
        target = unit.resolve(*r.value, r.where);
        if (!target) r.where.fail("no object at " + excerpt(r.value->dump()));
        r.chain.clear();
        for (Object* o = target; o != &root; o = o->parent()) {
            auto& kids = o->parent()->transform().children();
            r.chain.push_back(static_cast<size_t>(std::find(kids.begin(), kids.end(), &o->transform()) - kids.begin()));
        }
        std::reverse(r.chain.begin(), r.chain.end());
        r.found = true;
    }
    if (!info.fields[r.field].point(c, *target))
        r.where.fail("the object at " + excerpt(r.value->dump()) + " has no such component");
}

Object& copyUnit(World& w, PreparedTemplate& t, Object* parent);

Object& copyObject(World& w, PreparedObject& n, Object* parent, const std::string& file) {
    if (auto tooMany = oneMoreObject()) throw ContentError(file, n.name, "", *tooMany);
    Object* o = nullptr;
    if (n.use) {
        o = &copyUnit(w, *n.use, parent);
        if (!n.name.empty()) o->name = n.name;
    } else {
        o = &w.createObject(std::string(), parent);
        o->name = n.name;  // into the room a deleted object's name left
    }
    if (n.tag) o->tag = *n.tag;
    if (n.layer) o->layer = *n.layer;
    n.placement.applyTo(o->transform());
    for (auto& pc : n.components) {
        std::shared_ptr<Component> c = pc.info->make();
        if (pc.enabled) c->setEnabled(*pc.enabled);
        for (size_t f : pc.copied) pc.info->fields[f].copy(*c, *pc.values);
        for (auto& r : pc.refs) pendingRefs().push_back({c.get(), &r});
        o->attach(std::move(c));
    }
    for (auto& child : n.children) copyObject(w, child, o, file);
    if (n.active) o->setActive(*n.active);
    return *o;
}

Object& copyUnit(World& w, PreparedTemplate& t, Object* parent) {
    auto& pending = pendingRefs();
    const size_t mark = pending.size();
    struct Trim {
        std::vector<PendingRef>& v;
        size_t mark;
        ~Trim() { v.resize(mark); }
    } trim{pending, mark};
    Object& root = copyObject(w, t.root, parent, t.file);
    for (size_t i = mark; i < pending.size(); ++i) {
        Component& c = *pending[i].component;
        pointRef(root, c, *pending[i].ref, *Registry::instance().find(std::type_index(typeid(c))));
    }
    return root;
}

}  // namespace

std::shared_ptr<PreparedTemplate> prepare(const Prefab& p) {
    auto& prepared = preparedCache();
    if (auto it = prepared.find(p.data.get()); it != prepared.end()) return it->second;
    std::shared_ptr<PreparedTemplate> t;
    try {
        t = std::make_shared<PreparedTemplate>();
        t->data = p.data;
        t->file = p.path + ".json";
        t->cloneName = p.name() + " (Clone)";
        LoadContext ctx;
        ctx.file = t->file;
        t->root = prepareObject(*p.data, ctx, "");
    } catch (...) {  // NotPreparable; the data itself was read without fault by the build before
        t.reset();
    }
    prepared[p.data.get()] = t;
    return t;
}

std::shared_ptr<PreparedTemplate> preparedFor(const Prefab& p) {
    auto& prepared = preparedCache();
    auto it = prepared.find(p.data.get());
    return it == prepared.end() ? nullptr : it->second;
}

Object& copyPrepared(World& w, PreparedTemplate& t) {
    Object& o = copyUnit(w, t, nullptr);
    o.name = t.cloneName;
    return o;
}

void forgetPrepared() { preparedCache().clear(); }

}  // namespace carrot::content_detail
