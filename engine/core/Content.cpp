#include "engine/core/Content.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "engine/core/BoundedFile.h"
#include "engine/core/Excerpt.h"
#include "engine/core/JsonError.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace carrot {
namespace {

std::filesystem::path& contentRoot() {
    static std::filesystem::path root = std::filesystem::path(CARROT_SOURCE_DIR) / "content";
    return root;
}

std::map<std::string, Prefab>& cache() {
    static std::map<std::string, Prefab> c;
    return c;
}

// Objects nest at most this deep, template uses included: deeper data would overflow the stack.
constexpr int kMaxDepth = 64;
// A content file's JSON nests at most this deep: objects to kMaxDepth, two levels each, and their fields.
constexpr int kMaxJsonDepth = 2 * kMaxDepth + 32;
// A content file is at most this large (the largest the game ships is some 30 KB).
constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;
// One build (a scene, a template copy) makes at most this many objects: templates that use each
// other a few times over would otherwise multiply into millions.
constexpr long kMaxBuildObjects = 100000;

// The templates being built, outermost first, how deep the objects being built are nested, and how many
// objects the build being made has made so far.
struct BuildStack {
    std::vector<std::string> files;
    int depth = 0;
    int builds = 0;
    long objects = 0;
    std::string chain(const std::string& last) const {
        std::string s;
        for (auto& f : files) s += f + " -> ";
        return s + last;
    }
};
BuildStack& buildStack() {
    static BuildStack s;
    return s;
}
// While a template is built, its file is on the chain that messages name.
struct TemplateOnChain {
    explicit TemplateOnChain(const std::string& file) : file(file) {
        if (!file.empty()) buildStack().files.push_back(file);
    }
    ~TemplateOnChain() {
        if (!file.empty()) buildStack().files.pop_back();
    }
    std::string file;
};
// While an object is built, one level deeper than its parent.
struct OneLevelDeeper {
    OneLevelDeeper() { ++buildStack().depth; }
    ~OneLevelDeeper() { --buildStack().depth; }
};
// One build, counted from its first object; a build started inside another counts as part of it.
struct Build {
    Build() {
        if (buildStack().builds++ == 0) buildStack().objects = 0;
    }
    ~Build() { --buildStack().builds; }
};
// Counts one more object of the build; the message when the build has made too many.
std::optional<std::string> oneMoreObject() {
    if (++buildStack().objects <= kMaxBuildObjects) return std::nullopt;
    std::string s = "builds more than " + std::to_string(kMaxBuildObjects) + " objects";
    std::string in;
    for (auto& f : buildStack().files) in += (in.empty() ? "" : " -> ") + f;
    return in.empty() ? s : s + " (" + in + ")";
}

// Names and values in a message come from the data: each part is an escaped excerpt of bounded length.
std::string describe(const std::string& file, const std::string& object, const std::string& field,
                     const std::string& message) {
    std::string s = file.empty() ? std::string("content") : excerpt(file, 200);
    if (!object.empty()) s += ": object '" + excerpt(object, 200) + "'";
    if (!field.empty()) s += (object.empty() ? ": field '" : ", field '") + excerpt(field, 80) + "'";
    return s + ": " + excerpt(message, 400);
}

// The local placement a "transform" field sets; what it leaves out stays as it was.
struct Placement {
    std::optional<glm::vec3> position, scale;
    std::optional<glm::quat> rotation;
    void applyTo(Transform& t) const {
        if (position) t.setLocalPosition(*position);
        if (rotation) t.setLocalRotation(*rotation);
        if (scale) t.setLocalScale(*scale);
    }
};

Placement readPlacement(const Json& j, LoadContext& ctx) {
    Placement p;
    std::string outer = ctx.field;
    if (!j.is_object()) ctx.fail("expected an object");
    for (auto& [key, value] : j.items()) {
        ctx.field = "transform." + key;
        if (key == "position") {
            Codec<glm::vec3>::read(value, p.position.emplace(), ctx);
        } else if (key == "rotation") {
            glm::vec3 e;
            Codec<glm::vec3>::read(value, e, ctx);
            p.rotation = Transform::fromEuler(e);
        } else if (key == "quaternion") {
            glm::vec4 q;
            Codec<glm::vec4>::read(value, q, ctx);
            if (glm::dot(q, q) < 1e-12f) ctx.fail("a rotation quaternion cannot be all zero");
            p.rotation = glm::normalize(glm::quat(q[0], q[1], q[2], q[3]));
        } else if (key == "scale") {
            Codec<glm::vec3>::read(value, p.scale.emplace(), ctx);
        } else {
            ctx.fail("unknown field");
        }
    }
    ctx.field = outer;
    return p;
}

Object& buildObject(World& w, const Json& j, Object* parent, LoadContext& ctx, const std::string& path);

// A unit is one scene's roots or one template copy: its references are resolved inside it.
Object& buildTemplateUnit(World& w, const Prefab& p, Object* parent, std::vector<std::weak_ptr<Object>> externals) {
    LoadContext ctx;
    ctx.file = p.path + ".json";
    ctx.externals = std::move(externals);
    TemplateOnChain inside(p.path);
    Object& root = buildObject(w, *p.data, parent, ctx, "");
    ctx.templateRoot = &root;
    for (auto& f : ctx.fixups_) f();
    return root;
}

Object& buildObject(World& w, const Json& j, Object* parent, LoadContext& ctx, const std::string& path) {
    ctx.field.clear();
    ctx.object = path;
    if (!j.is_object()) ctx.fail("expected an object");
    OneLevelDeeper deeper;
    if (buildStack().depth > kMaxDepth)
        ctx.fail("objects are nested more than " + std::to_string(kMaxDepth) + " deep (" + buildStack().chain(ctx.file) +
                 ")");
    auto str = [&](const char* key, std::string def) {
        if (!j.contains(key)) return def;
        ctx.field = key;
        std::string v;
        Codec<std::string>::read(j[key], v, ctx);
        ctx.field.clear();
        return v;
    };
    std::string name = str("name", "");
    Object* o = nullptr;
    if (auto tooMany = oneMoreObject()) ctx.fail(*tooMany);
    if (j.contains("template")) {
        ctx.object = path.empty() ? name : path + "/" + name;
        ctx.field = "template";
        std::string tp;
        Codec<std::string>::read(j["template"], tp, ctx);
        auto& inUse = buildStack().files;
        if (std::find(inUse.begin(), inUse.end(), tp) != inUse.end())
            ctx.fail("template '" + excerpt(tp) + "' is used inside itself: " + buildStack().chain(tp));
        Prefab p = ctx.prefab(tp);
        ctx.field.clear();
        o = &buildTemplateUnit(w, p, parent, {});
        if (!name.empty()) o->name = name;
        for (auto& [key, value] : j.items())
            if (key != "template" && key != "name" && key != "tag" && key != "layer" && key != "active" &&
                key != "transform" && key != "children") {
                ctx.field = key;
                ctx.fail("unknown field (a template use may set name, tag, layer, active, transform, children)");
            }
    } else {
        if (name.empty()) name = "Object";
        o = &w.createObject(name, parent);
    }
    std::string here = path.empty() ? o->name : path + "/" + o->name;
    ctx.object = here;
    o->tag = str("tag", o->tag);
    if (j.contains("layer")) {
        ctx.field = "layer";
        Codec<int>::read(j["layer"], o->layer, ctx);
        if (o->layer < 0 || o->layer > 31) ctx.fail("a layer is 0 to 31");
    }
    if (j.contains("transform")) readPlacement(j["transform"], ctx).applyTo(o->transform());
    if (j.contains("components") && !j.contains("template")) {
        ctx.field = "components";
        if (!j["components"].is_array()) ctx.fail("expected a list");
        for (auto& cj : j["components"]) {
            ctx.object = here;
            ctx.field = "type";
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                ctx.fail("every component needs a \"type\"");
            std::string type = cj["type"].get<std::string>();
            const ComponentTypeInfo* info = Registry::instance().find(type);
            if (!info) ctx.fail("unknown component '" + excerpt(type) + "'");
            std::shared_ptr<Component> c = info->make();
            if (cj.contains("enabled")) {
                ctx.field = "enabled";
                bool e = true;
                Codec<bool>::read(cj["enabled"], e, ctx);
                c->setEnabled(e);
            }
            ctx.field = type;
            readFields(*c, info->fields, cj, ctx, {"type", "enabled"});
            ctx.field.clear();
            o->attach(std::move(c));
        }
    }
    if (j.contains("children")) {
        ctx.field = "children";
        if (!j["children"].is_array()) ctx.fail("expected a list");
        for (auto& cj : j["children"]) buildObject(w, cj, o, ctx, here);
        ctx.object = here;
    }
    if (j.contains("active")) {
        ctx.field = "active";
        bool a = true;
        Codec<bool>::read(j["active"], a, ctx);
        o->setActive(a);
    }
    ctx.field.clear();
    return *o;
}

// ---- Prepared templates: the data read once, then copied without reading it again ----
//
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

struct NotPreparable {};  // a reference the prepared form cannot point (inside a list or a structure)

// Keyed by the content's own data of a template; an empty entry is one that cannot be prepared.
std::map<const Json*, std::shared_ptr<PreparedTemplate>>& preparedCache() {
    static std::map<const Json*, std::shared_ptr<PreparedTemplate>> c;
    return c;
}

std::shared_ptr<PreparedTemplate> prepare(const Prefab& p);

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

// The prepared form of a template of the content (made on first use), or none when it cannot be made.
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

// Only the content's own templates are prepared: a template made in code may be one of many made once.
bool fromContent(const Prefab& p) {
    auto it = cache().find(p.path);
    return it != cache().end() && it->second.data == p.data;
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

ContentError::ContentError(const std::string& f, const std::string& o, const std::string& fi, const std::string& m)
    : std::runtime_error(describe(f, o, fi, m)), file(f), object(o), field(fi) {}

std::string Prefab::name() const {
    if (data && data->is_object() && data->contains("name") && (*data)["name"].is_string())
        return (*data)["name"].get<std::string>();
    return "Object";
}

void LoadContext::fail(const std::string& message) const { throw ContentError(file, object, field, message); }
void LoadContext::Site::fail(const std::string& message) const { throw ContentError(file, object, field, message); }

Object* LoadContext::resolve(const Json& ref, const Site& where) const {
    auto index = [&](const Json& i, const char* what) {
        if (!i.is_number_unsigned()) where.fail(std::string("a ") + what + " reference holds whole numbers from 0");
        return i.get<size_t>();
    };
    if (ref.is_object()) {
        if (ref.contains("$ext")) return [&]() -> Object* {
            size_t i = index(ref["$ext"], "$ext");
            return i < externals.size() ? externals[i].lock().get() : nullptr;
        }();
        if (ref.contains("$child")) {
            if (!ref["$child"].is_array()) where.fail("a $child reference is a list of whole numbers");
            if (!templateRoot) return nullptr;
            Transform* t = &templateRoot->transform();
            for (auto& idx : ref["$child"]) {
                size_t i = index(idx, "$child");
                if (i >= t->children().size()) return nullptr;
                t = t->children()[i];
            }
            return &t->object();
        }
        return nullptr;
    }
    if (!ref.is_string()) where.fail("expected the path of an object");
    std::string path = ref.get<std::string>();
    if (templateRoot) {
        if (path.empty() || path == ".") return templateRoot;
        Transform* t = templateRoot->transform().find(path);
        if (!t && path.rfind(templateRoot->name, 0) == 0) {
            std::string rest = path.substr(templateRoot->name.size());
            if (rest.empty()) return templateRoot;
            if (rest[0] == '/') t = templateRoot->transform().find(rest.substr(1));
        }
        return t ? &t->object() : nullptr;
    }
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (Object* r : roots) {
        if (r->name != first) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->object();
    }
    return nullptr;
}

Prefab LoadContext::prefab(const std::string& path) const {
    try {
        return Content::prefab(path);
    } catch (const ContentError& e) {
        fail("template '" + excerpt(path) + "': " + e.what());
    }
}

Json SaveContext::refTo(Object* target) {
    if (!target) return nullptr;
    std::vector<size_t> idx;
    for (Object* o = target; o; o = o->parent()) {
        if (o == &root) {
            std::reverse(idx.begin(), idx.end());
            return Json{{"$child", idx}};
        }
        Object* p = o->parent();
        if (!p) break;
        auto& kids = p->transform().children();
        idx.push_back(static_cast<size_t>(std::find(kids.begin(), kids.end(), &o->transform()) - kids.begin()));
    }
    externals.push_back(target->weak_from_this());
    return Json{{"$ext", externals.size() - 1}};
}

void Content::setRoot(const std::filesystem::path& dir) {
    contentRoot() = dir;
    clearCache();
}
const std::filesystem::path& Content::root() { return contentRoot(); }
void Content::clearCache() {
    preparedCache().clear();
    cache().clear();
}

std::filesystem::path Content::find(const std::string& resourcePath, std::initializer_list<const char*> exts) {
    if (!isInside(resourcePath)) return {};
    for (const char* e : exts) {
        std::filesystem::path p = contentRoot() / (resourcePath + e);
        if (std::filesystem::is_regular_file(p) && resolvesInside(p)) return p;
    }
    return {};
}

bool Content::resolvesInside(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path root = std::filesystem::weakly_canonical(contentRoot(), ec);
    if (ec) return false;
    std::filesystem::path real = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    auto r = root.begin(), f = real.begin();
    for (; r != root.end() && !r->empty(); ++r, ++f)
        if (f == real.end() || *f != *r) return false;
    return true;
}

Json Content::readJson(const std::string& relativeFile) {
    std::filesystem::path file = contentRoot() / relativeFile;
    // A symbolic link inside the content folder may lead anywhere: where it really leads must be inside.
    if (!resolvesInside(file)) throw ContentError(relativeFile, "", "", "leads outside the content folder");
    std::string text, why;
    if (!readBoundedFile(file, kMaxFileBytes, text, why)) throw ContentError(relativeFile, "", "", why);
    auto j = parseJson(text, kMaxJsonDepth, why);
    if (!j) throw ContentError(relativeFile, "", "", "bad JSON" + why);
    return std::move(*j);
}

bool Content::isInside(const std::string& resourcePath) {
    std::filesystem::path p(resourcePath);
    if (resourcePath.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

Prefab Content::prefab(const std::string& path) {
    auto it = cache().find(path);
    if (it != cache().end()) return it->second;
    std::string file = path + ".json";
    if (!isInside(path)) throw ContentError(file, "", "", "a template path stays inside the content folder");
    if (!std::filesystem::is_regular_file(contentRoot() / file))
        throw ContentError(file, "", "", "no such template");
    Prefab p{path, std::make_shared<const Json>(readJson(file))};
    cache()[path] = p;
    return p;
}

static void place(Object& o, const glm::vec3& pos, const glm::quat& rot, Object* parent) {
    if (parent) o.transform().setParent(&parent->transform(), false);
    o.transform().setPosition(pos);
    o.transform().setRotation(rot);
}

Object& Content::instantiate(World& w, const Prefab& p, const glm::vec3& pos, const glm::quat& rot, Object* parent) {
    if (!p) throw ContentError("", "", "", "copy of an empty template");
    Build build;
    std::shared_ptr<PreparedTemplate> prepared;
    if (auto it = preparedCache().find(p.data.get()); it != preparedCache().end()) prepared = it->second;
    w.beginBuild();
    try {
        Object* o = nullptr;
        if (prepared) {
            o = &copyUnit(w, *prepared, nullptr);
            o->name = prepared->cloneName;
        } else {
            o = &buildTemplateUnit(w, p, nullptr, {});
            o->name = p.name() + " (Clone)";
        }
        place(*o, pos, rot, parent);
        w.endBuild();
        if (!prepared && fromContent(p)) prepare(p);  // built once from its data: copied from now on
        return *o;
    } catch (...) {
        w.endBuild();
        throw;
    }
}

Object& Content::instantiate(World& w, Object& original, const glm::vec3& pos, const glm::quat& rot, Object* parent) {
    SaveContext save(original);
    Build build;
    Prefab p{original.name, std::make_shared<const Json>(serialize(original, save))};
    w.beginBuild();
    try {
        Object& o = buildTemplateUnit(w, p, nullptr, save.externals);
        o.name = original.name + " (Clone)";
        place(o, pos, rot, parent);
        w.endBuild();
        return o;
    } catch (...) {
        w.endBuild();
        throw;
    }
}

std::vector<Object*> Content::buildScene(World& w, const Json& scene, const std::string& file) {
    LoadContext ctx;
    ctx.file = file;
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        ctx.fail("a scene is an object with a list \"objects\"");
    for (auto& [key, value] : scene.items())
        if (key != "objects") {
            ctx.field = key;
            ctx.fail("unknown field (a scene holds \"objects\" only)");
        }
    Build build;
    w.beginBuild();
    try {
        for (auto& j : scene["objects"]) ctx.roots.push_back(&buildObject(w, j, nullptr, ctx, ""));
        for (auto& f : ctx.fixups_) f();
    } catch (...) {
        w.endBuild();
        throw;
    }
    w.endBuild();
    return ctx.roots;
}

Json Content::serialize(Object& o, SaveContext& ctx) {
    Json j;
    j["name"] = o.name;
    j["tag"] = o.tag;
    j["layer"] = o.layer;
    j["active"] = o.activeSelf();
    auto& t = o.transform();
    j["transform"] = {{"position", {t.localPosition().x, t.localPosition().y, t.localPosition().z}},
                      {"quaternion", {t.localRotation().w, t.localRotation().x, t.localRotation().y, t.localRotation().z}},
                      {"scale", {t.localScale().x, t.localScale().y, t.localScale().z}}};
    j["components"] = Json::array();
    for (auto& c : o.components()) {
        if (c->destroyed()) continue;
        const ComponentTypeInfo* info = Registry::instance().find(std::type_index(typeid(*c)));
        if (!info) {
            Log::write(std::string("cannot copy a component that is not in the registry: ") + typeid(*c).name());
            continue;
        }
        Json cj = {{"type", info->name}, {"enabled", c->enabled()}};
        for (auto& f : info->fields) cj[f.name] = f.write(*c, ctx);
        j["components"].push_back(std::move(cj));
    }
    j["children"] = Json::array();
    for (Transform* c : t.children())
        if (!c->object().destroyed()) j["children"].push_back(serialize(c->object(), ctx));
    return j;
}

}  // namespace carrot
