#pragma once
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace carrot {

class Object;
class World;

using Json = nlohmann::json;

// A data error: the program stops with this one message naming the file, the object and the field.
class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& file, const std::string& object, const std::string& field,
                 const std::string& message);
    std::string file, object, field;
};

// A template of the content data ("templates/fx/death" is content/templates/fx/death.json).
struct Prefab {
    std::string path;
    std::shared_ptr<const Json> data;
    explicit operator bool() const { return data != nullptr; }
    std::string name() const;  // the root object's name
};

// What a field reader needs while a unit (a scene, a template copy, a live copy) is being built.
class LoadContext {
public:
    std::string file;
    std::string object;  // path of the object being read
    std::string field;

    [[noreturn]] void fail(const std::string& message) const;
    // Where a field was read, so that a reference resolved later can still name it.
    struct Site {
        std::string file, object, field;
        [[noreturn]] void fail(const std::string& message) const;
    };
    Site site() const { return {file, object, field}; }
    // Object references are resolved once the whole unit exists (the context is alive until then).
    void later(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }
    // A path in the unit, or a live object of a copy; none when nothing is there. A reference of the wrong
    // shape fails at `where`.
    Object* resolve(const Json& ref, const Site& where) const;
    Prefab prefab(const std::string& path) const;

    // internal
    std::vector<Object*> roots;
    Object* templateRoot = nullptr;  // paths in a template are relative to its root
    std::vector<std::weak_ptr<Object>> externals;
    std::vector<std::function<void()>> fixups_;
};

// What a field writer needs to copy a live object: references inside the copied tree are written as paths
// (so the copy points at its own parts), others as the live object itself.
class SaveContext {
public:
    explicit SaveContext(Object& root) : root(root) {}
    Json refTo(Object* target);
    Object& root;
    std::vector<std::weak_ptr<Object>> externals;
};

class Content {
public:
    static void setRoot(const std::filesystem::path& dir);
    static const std::filesystem::path& root();
    // A resource path with the first existing extension: ("Sound/coin", {".wav", ".ogg"}).
    static std::filesystem::path find(const std::string& resourcePath, std::initializer_list<const char*> exts);

    static Prefab prefab(const std::string& path);  // ContentError when it does not exist or is broken
    // A relative resource path that cannot leave the content folder (no "..", not absolute).
    static bool isInside(const std::string& resourcePath);
    // Whether a file's real place, symbolic links followed, is inside the content folder.
    static bool resolvesInside(const std::filesystem::path& file);
    static Json readJson(const std::string& relativeFile);

    // A copy of a template at a position and rotation; its name is the template's plus " (Clone)".
    static Object& instantiate(World& w, const Prefab& p, const glm::vec3& pos, const glm::quat& rot,
                               Object* parent = nullptr);
    // A deep copy of a live object (children, components and their data).
    static Object& instantiate(World& w, Object& original, const glm::vec3& pos, const glm::quat& rot,
                               Object* parent = nullptr);
    // Builds every object of a scene file; returns its roots.
    static std::vector<Object*> buildScene(World& w, const Json& scene, const std::string& file);

    static Json serialize(Object& o, SaveContext& ctx);
    static void clearCache();
};

}  // namespace carrot
