#include "engine/core/Content.h"

#include <algorithm>
#include <optional>

#include "engine/core/ContentBuild.h"
#include "engine/core/Excerpt.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/TemplateCopy.h"
#include "engine/core/World.h"

namespace carrot {

namespace content_detail {

// One build (a scene, a template copy) makes at most this many objects: templates that use each
// other a few times over would otherwise multiply into millions.
constexpr long kMaxBuildObjects = 100000;

// Shared by the whole process, so that a nested build sees the templates and depth of the builds
// around it. It has no lock: builds must not run on two threads at once.
BuildStack& buildStack() {
    static BuildStack s;
    return s;
}

// Counts the object about to be made and returns a message only when it is one too many: the
// 100000th passes, the next is refused. The message ends with the open templates, as in "(a ->
// b)".
std::optional<std::string> oneMoreObject() {
    if (++buildStack().objects <= kMaxBuildObjects) return std::nullopt;
    std::string s = "builds more than " + std::to_string(kMaxBuildObjects) + " objects";
    std::string in;
    for (auto& f : buildStack().files) in += (in.empty() ? "" : " -> ") + f;
    return in.empty() ? s : s + " (" + in + ")";
}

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
            glm::vec4 q(0.0f);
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

}  // namespace content_detail

namespace {

using namespace content_detail;

// While a template is built, its file is on the chain that messages name.
struct TemplateOnChain {
    explicit TemplateOnChain(const std::string& file) : file(file) {
        if (!file.empty()) buildStack().files.push_back(file);
    }
    // The same test as in the constructor keeps pushes and pops paired, and as a destructor it
    // also runs when the build throws.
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

// Names and values in a message come from the data: each part is an escaped excerpt of bounded length.
std::string describe(const std::string& file, const std::string& object, const std::string& field,
                     const std::string& message) {
    // With file a.json, object Car/Wheel, field type and message m, the result is: a.json: object
    // 'Car/Wheel', field 'type': m.
    std::string s = file.empty() ? std::string("content") : excerpt(file, 200);
    if (!object.empty()) s += ": object '" + excerpt(object, 200) + "'";
    if (!field.empty()) s += (object.empty() ? ": field '" : ", field '") + excerpt(field, 80) + "'";
    return s + ": " + excerpt(message, 400);
}

Object& buildObject(World& w, const Json& j, Object* parent, LoadContext& ctx, const std::string& path);

// A unit is one scene's roots or one template copy: its references are resolved inside it.
Object& buildTemplateUnit(World& w, const Prefab& p, Object* parent, std::vector<std::weak_ptr<Object>> externals) {
    // A fresh context keeps the template's references to its own tree; objects outside it can be
    // reached through externals alone.
    LoadContext ctx;
    ctx.file = p.path + ".json";
    ctx.externals = std::move(externals);
    TemplateOnChain inside(p.path);
    Object& root = buildObject(w, *p.data, parent, ctx, "");
    // Must be set before the fixups run: resolve searches from templateRoot, and without it would
    // look through roots, which is empty here.
    ctx.templateRoot = &root;
    for (auto& f : ctx.fixups_) f();
    return root;
}

// Builds one object and its whole subtree under parent. path is the parent's place within the unit
// and serves messages only; ctx.object and ctx.field are moved along before the reads, so that a
// failure names the right spot.
Object& buildObject(World& w, const Json& j, Object* parent, LoadContext& ctx, const std::string& path) {
    ctx.field.clear();
    ctx.object = path;
    if (!j.is_object()) ctx.fail("expected an object");
    OneLevelDeeper deeper;
    // The depth carries on through templates, because a template use comes back here while its
    // user is still on the stack.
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
    // Checked before the object is created. A template use counts here and its root counts again
    // inside buildTemplateUnit, so using a template of two objects adds three.
    if (auto tooMany = oneMoreObject()) ctx.fail(*tooMany);
    if (j.contains("template")) {
        ctx.object = path.empty() ? name : path + "/" + name;
        ctx.field = "template";
        std::string tp;
        Codec<std::string>::read(j["template"], tp, ctx);
        auto& inUse = buildStack().files;
        // Catches a template that uses another which uses the first, before recursing into it.
        // Using the same template twice side by side is fine, as the first use has left the chain
        // by then.
        if (std::find(inUse.begin(), inUse.end(), tp) != inUse.end())
            ctx.fail("template '" + excerpt(tp) + "' is used inside itself: " + buildStack().chain(tp));
        Prefab p = ctx.prefab(tp);
        ctx.field.clear();
        // The template's own references are resolved by the time this returns, so the new name
        // given below cannot break a path that begins with the root's old name.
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
    // The fallback is the object's current tag, so a template use that sets none keeps the
    // template's.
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
            // The enabled flag and the fields are filled in before attach, so the component joins
            // its object with its data already in place.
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
        // Children share ctx, so their references belong to the same unit and are resolved along
        // with their parent's.
        for (auto& cj : j["children"]) buildObject(w, cj, o, ctx, here);
        // The children left their own paths in it.
        ctx.object = here;
    }
    // Comes last, when the object's components and children are in place.
    if (j.contains("active")) {
        ctx.field = "active";
        bool a = true;
        Codec<bool>::read(j["active"], a, ctx);
        o->setActive(a);
    }
    ctx.field.clear();
    return *o;
}

}  // namespace

ContentError::ContentError(const std::string& f, const std::string& o, const std::string& fi, const std::string& m)
    : std::runtime_error(describe(f, o, fi, m)), file(f), object(o), field(fi) {}

// The fallback is the default that buildObject gives an object whose data has no name.
std::string Prefab::name() const {
    if (data && data->is_object() && data->contains("name") && (*data)["name"].is_string())
        return (*data)["name"].get<std::string>();
    return "Object";
}

void LoadContext::fail(const std::string& message) const { throw ContentError(file, object, field, message); }
void LoadContext::Site::fail(const std::string& message) const { throw ContentError(file, object, field, message); }

// Finds the object that a stored reference means. $ext is an index into externals, $child a walk
// by child positions from templateRoot, and a string a path of names. A reference of the wrong
// type fails at where; a well-formed one that matches nothing gives nullptr, so callers must
// expect it.
Object* LoadContext::resolve(const Json& ref, const Site& where) const {
    auto index = [&](const Json& i, const char* what) {
        if (!i.is_number_unsigned()) where.fail(std::string("a ") + what + " reference holds whole numbers from 0");
        return i.get<size_t>();
    };
    if (ref.is_object()) {
        if (ref.contains("$ext")) return [&]() -> Object* {
            size_t i = index(ref["$ext"], "$ext");
            // The pointers are weak: an outside object that is gone by now gives nullptr.
            return i < externals.size() ? externals[i].lock().get() : nullptr;
        }();
        if (ref.contains("$child")) {
            if (!ref["$child"].is_array()) where.fail("a $child reference is a list of whole numbers");
            if (!templateRoot) return nullptr;
            Transform* t = &templateRoot->transform();
            // [1, 0] means the first child of the root's second child, and an empty list means the
            // root itself.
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
        // A path may also start with the root's own name. Under a root called Car, "Car/Wheel"
        // finds Wheel, while "Cart/Wheel" is turned down because no slash follows the name. The
        // path as written is tried first.
        if (!t && path.rfind(templateRoot->name, 0) == 0) {
            std::string rest = path.substr(templateRoot->name.size());
            if (rest.empty()) return templateRoot;
            if (rest[0] == '/') t = templateRoot->transform().find(rest.substr(1));
        }
        return t ? &t->object() : nullptr;
    }
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    // Roots may share a name, so one that lacks the rest of the path does not end the search; the
    // first full match in file order wins.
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
        // Raised again from this context, so that the message names the object using the template
        // as well as the cause inside it.
        fail("template '" + excerpt(path) + "': " + e.what());
    }
}

// Climbs from target, noting its position among its parent's children at each step. On reaching
// root, the positions are reversed into top-down order and become a $child reference; target equal
// to root gives an empty list. If the parents run out first, target lies outside the tree and
// becomes an $ext reference.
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
    // Not checked for duplicates: an object referred to twice gets two entries, each with its own
    // index.
    externals.push_back(target->weak_from_this());
    return Json{{"$ext", externals.size() - 1}};
}

static void place(Object& o, const glm::vec3& pos, const glm::quat& rot, Object* parent) {
    // The parent comes first, so that the pose is set on an object already in its final place in
    // the hierarchy.
    if (parent) o.transform().setParent(&parent->transform(), false);
    o.transform().setPosition(pos);
    o.transform().setRotation(rot);
}

// Copies the prepared form of the template when there is one. Otherwise it builds from the JSON
// and, if fromContent accepts the template, prepares it so that later calls can take the short
// way.
Object& Content::instantiate(World& w, const Prefab& p, const glm::vec3& pos, const glm::quat& rot, Object* parent) {
    if (!p) throw ContentError("", "", "", "copy of an empty template");
    Build build;
    std::shared_ptr<PreparedTemplate> prepared = preparedFor(p);
    w.beginBuild();
    try {
        Object* o = nullptr;
        if (prepared) {
            o = &copyPrepared(w, *prepared);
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

// Copies a live object by writing it to JSON and building from that. References within its tree
// are written as $child paths and so lead into the copy, while those leading outside travel in
// save.externals and still mean the same objects.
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
    // The shape is checked before beginBuild, so these failures have no build to close.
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
        // Runs once all the roots exist, so that a reference may name an object further down the
        // file.
        for (auto& f : ctx.fixups_) f();
    } catch (...) {
        w.endBuild();
        throw;
    }
    w.endBuild();
    return ctx.roots;
}

// Writes what buildObject reads back, with the transform relative to the parent. Destroyed
// components and children are left out.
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
        const ComponentTypeInfo* info = Registry::instance().find(c->dynamicType());
        if (!info) {
            // The copy goes on without this component, and the log is the only sign of it.
            Log::write(std::string("cannot copy a component that is not in the registry: ") + c->dynamicType().name());
            continue;
        }
        Json cj = {{"type", info->name}, {"enabled", c->enabled()}};
        for (auto& f : info->fields) cj[f.name] = f.write(*c, ctx);
        j["components"].push_back(std::move(cj));
    }
    // One ctx serves the whole subtree, so the $ext numbers run on across all the children and
    // match a single externals list.
    j["children"] = Json::array();
    for (Transform* c : t.children())
        if (!c->object().destroyed()) j["children"].push_back(serialize(c->object(), ctx));
    return j;
}

}  // namespace carrot
