/*
 * Feeds broken scenes and templates to the content loader and checks the text of the error it
 * throws. The fixture fills a temporary content folder with templates that are wrong in one way
 * each or serve as parts of a larger trap. A test then hands a table of cases to check(), which
 * writes a case's text to scenes/broken.json, switches to that scene and searches the ContentError
 * message. The scene path stays the same throughout, so the cases run one after another in one
 * app, and what a failed load leaves behind would show in the next.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Fixtures.h"
#include "engine/core/Content.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace {

// One row of a table. The row passes when the load throws a ContentError whose message contains
// all strings of named, in whatever order, and none of unquoted.
struct ErrorCase {
    const char* what;
    std::string sceneText;       // content of scenes/broken.json
    // Plain substrings. Quotes inside a string, as in "'Crate'", are part of what is searched for,
    // so they also pin how the message marks names.
    std::vector<std::string> named;  // what the one message must name
    // Empty by default, so rows with nothing to hide can leave it out. A run of 300 letters here
    // proves that a name of 5000 was cut short in the message.
    std::vector<std::string> unquoted = {};  // content the message must not repeat
};

// `levels` objects each the only child of the one before.
std::string nested(int levels) {
    // Built with loops and not by recursion, so 100000 levels cost the test itself no stack.
    // nested(1) gives {"name": "n", "children": [{"name": "bottom"}]}, and nested(0) gives the
    // bottom object alone.
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
    s += R"({"name": "bottom"})";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s;
}

// The object text is pasted in unparsed, so a case may pass bytes or syntax that no JSON writer
// would produce.
std::string sceneWith(const std::string& object) { return R"({"objects": [)" + object + "]}"; }

// SetUp writes the templates before a test body runs. The cases refer to them by path without the
// .json ending, while error messages name the file with it.
struct ContentErrors : ::testing::Test {
    void SetUp() override {
        // The case texts name the component type CoreTestPiece, so the types must be registered
        // before a scene is loaded. Otherwise the field cases would stop at an unknown component.
        coretest::registerTestTypes();
        // The fault sits one level down, in Core, so the message has to give the path inside the
        // template, 'Shell/Core', and this file instead of the scene that uses it.
        content.write("templates/bad_inside.json",
                      R"({"name": "Shell", "children": [{"name": "Core", "components": [{"type": "CoreTestPiece", "speed": "fast"}]}]})");
        // The text ends right after the colon, so the parser runs out of input in the middle of an
        // object.
        content.write("templates/not_json.json", "{ \"name\": ");
        // The shortest loop: the template is its own child, and the error shows the chain as
        // templates/self -> templates/self.
        content.write("templates/self.json", R"({"name": "Self", "children": [{"template": "templates/self"}]})");
        // A loop of two. Starting at ping, the repeat is found while reading pong, so the error
        // names pong.json and the chain ping -> pong -> ping.
        content.write("templates/ping.json", R"({"name": "Ping", "children": [{"template": "templates/pong"}]})");
        content.write("templates/pong.json", R"({"name": "Pong", "children": [{"template": "templates/ping"}]})");
        // A chain of 80 distinct templates, each holding the next.
        for (int i = 0; i < 80; ++i)
            content.write("templates/chain" + std::to_string(i) + ".json",
                          R"({"name": "C", "children": [{"template": "templates/chain)" + std::to_string(i + 1) +
                              "\"}]}");
        // Ends the chain with a template that has no children. Entering at chain0 goes past the
        // limit of 64 named in the error, while entering at chain70 passes through only eleven
        // templates, 70 to 80, and loads.
        content.write("templates/chain80.json", R"({"name": "End"})");
        // The same depth is also tried directly in a scene. This copy proves that the limit holds
        // for template files and that the error then names the template.
        content.write("templates/deep.json", nested(100000));
        // Here $child is a list as expected, but it holds text. The next template has a number in
        // place of the list, so the two reach different checks.
        content.write("templates/bad_child_ref.json",
                      R"({"name": "R", "components": [{"type": "CoreTestPiece", "target": {"$child": ["x"]}}]})");
        content.write("templates/child_ref_not_list.json",
                      R"({"name": "R", "components": [{"type": "CoreTestPiece", "target": {"$child": 2}}]})");
        // Six templates each holding ten of the next: a million objects from a few hundred bytes.
        for (int i = 0; i < 6; ++i) {
            // Collects ten references to the next template. The separator is put before every
            // entry but the first, as JSON allows no trailing comma.
            std::string kids;
            for (int k = 0; k < 10; ++k)
                kids += std::string(k ? ", " : "") + R"({"template": "templates/fan)" + std::to_string(i + 1) + "\"}";
            // fan0 leads to 10 fan1, 100 fan2 and so on to 1000000 leaves, 1111111 objects in
            // total. No chain is longer than seven templates, so the depth limit cannot catch this
            // and a count of built objects has to.
            content.write("templates/fan" + std::to_string(i) + ".json", R"({"name": "F", "children": [)" + kids + "]}");
        }
        // The leaf at which the multiplying ends. Without it fan5 would refer to a missing file.
        content.write("templates/fan6.json", R"({"name": "Leaf"})");
        // resize_file needs an existing file, so an empty one is written first. It is then
        // stretched to 17 MiB, just over the 16 MiB that the error message states.
        content.write("templates/huge.json", "");
        std::filesystem::resize_file(content.dir.path / "templates/huge.json", 17u << 20);
        // A link inside the content folder that leads out of it, to a template that is fine in itself.
        std::filesystem::create_directories(outside());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a test can read the file through the link.
        std::ofstream(outside() / "thing.json") << R"({"name": "Thing"})";
        // The path templates/out/thing has no ".." and looks local. Only resolving the link shows
        // that the file lies elsewhere, which is what the case for it checks.
        std::filesystem::create_directory_symlink(outside(), content.dir.path / "templates/out");
    }
    // The outside folder is a sibling of the content folder, so removing the content folder would
    // not take it along. TearDown runs before the members are destroyed, so the path it is built
    // from is still valid.
    void TearDown() override { std::filesystem::remove_all(outside()); }
    // The suffix is joined to the path as text and not with a slash. A content folder /tmp/a gives
    // /tmp/a-outside, which shares its first letters but is not inside it, so a plain prefix
    // comparison would be fooled.
    std::filesystem::path outside() const { return content.dir.path.string() + "-outside"; }
    // N is deduced from the array, so tables of different length need no count. The body stands
    // below the tests that use it, in this same source file.
    template <size_t N>
    void check(const ErrorCase (&cases)[N]);
    testing_support::TestApp app;  // first: it points the content folder at the source tree
    // Built after app and destroyed before it, following the order of declaration. Swapping the
    // two would let app point the content folder back at the source tree.
    coretest::TempContent content;
};

// Ordinary slips made while writing content. Objects are named by their path from the root, such
// as 'Road/Lane', and fields by component, field, index and member, such as
// 'CoreTestPiece.spots[0].x'. A wrong enum name must also bring the list of valid ones.
TEST_F(ContentErrors, MessageNamesTheFileTheObjectAndTheField) {
    const ErrorCase cases[] = {
        {"bad JSON", "{ \"objects\": [ {\"name\": \"Crate\", } ] }", {"scenes/broken.json", "bad JSON", "line 1"}},
        {"not a scene", R"({"things": []})", {"scenes/broken.json", "objects"}},
        {"unknown component", R"({"objects": [{"name": "Crate", "components": [{"type": "NoSuchThing"}]}]})",
         {"scenes/broken.json", "'Crate'", "'type'", "NoSuchThing"}},
        {"unknown field", R"({"objects": [{"name": "Crate", "components": [{"type": "CoreTestPiece", "colour": 1}]}]})",
         {"scenes/broken.json", "'Crate'", "'CoreTestPiece.colour'", "unknown field"}},
        {"wrong type", R"({"objects": [{"name": "Crate", "components": [{"type": "CoreTestPiece", "count": "three"}]}]})",
         {"scenes/broken.json", "'Crate'", "'CoreTestPiece.count'", "whole number"}},
        {"wrong type in a list", R"({"objects": [{"name": "Crate", "components": [{"type": "CoreTestPiece", "numbers": [1, "x"]}]}]})",
         {"scenes/broken.json", "'Crate'", "'CoreTestPiece.numbers[1]'"}},
        {"wrong type in a struct", R"({"objects": [{"name": "Crate", "components": [{"type": "CoreTestPiece", "spots": [{"x": true}]}]}]})",
         {"scenes/broken.json", "'Crate'", "'CoreTestPiece.spots[0].x'"}},
        {"unknown enum name", R"({"objects": [{"name": "Crate", "components": [{"type": "CoreTestPiece", "kind": "Plaid"}]}]})",
         {"scenes/broken.json", "'CoreTestPiece.kind'", "Plain, Striped, Dotted"}},
        {"wrong vector size", R"({"objects": [{"name": "Crate", "transform": {"position": [1, 2]}}]})",
         {"scenes/broken.json", "'Crate'", "'transform.position'", "3 numbers"}},
        {"nested object", R"({"objects": [{"name": "Road", "children": [{"name": "Lane", "layer": 40}]}]})",
         {"scenes/broken.json", "'Road/Lane'", "'layer'"}},
        {"missing template", R"({"objects": [{"name": "Road", "children": [{"name": "Cone", "template": "templates/nope"}]}]})",
         {"scenes/broken.json", "'Road/Cone'", "'template'", "templates/nope"}},
        {"missing template in a field", R"({"objects": [{"name": "Crate", "components": [{"type": "CoreTestPiece", "spawn": "templates/gone"}]}]})",
         {"scenes/broken.json", "'Crate'", "'CoreTestPiece.spawn'", "templates/gone"}},
        {"template with bad JSON", R"({"objects": [{"name": "Crate", "children": [{"template": "templates/not_json"}]}]})",
         {"scenes/broken.json", "'template'", "templates/not_json.json", "bad JSON"}},
        {"error inside a template", R"({"objects": [{"name": "Crate", "children": [{"template": "templates/bad_inside"}]}]})",
         {"templates/bad_inside.json", "'Shell/Core'", "'CoreTestPiece.speed'", "a number"}},
        {"reference to nothing", R"({"objects": [{"name": "Crate", "components": [{"type": "CoreTestPiece", "target": "Nowhere"}]}]})",
         {"scenes/broken.json", "'Crate'", "'CoreTestPiece.target'", "Nowhere"}},
        {"reference to a missing component", R"({"objects": [{"name": "Crate", "components": [{"type": "CoreTestPiece", "peer": "Plain"}]}, {"name": "Plain"}]})",
         {"scenes/broken.json", "'Crate'", "'CoreTestPiece.peer'", "no such component"}},
    };
    check(cases);
}

// Data made to overflow the stack, wrap numbers in silence, leave the content folder or be quoted raw.
TEST_F(ContentErrors, HostileDataIsADataErrorNamingWhere) {
    // Many values sit just past a limit. 4294967296 is 2 to the 32nd and would wrap to layer 0,
    // 4294967297 would wrap to 1, and -2147483649 is one below the smallest 32-bit integer. 1e39
    // fits a double but not a float, while 1e999 fits neither and fails in the parser. The
    // reference with 150 brackets is the counterpart to the one with 100000: it passes the nesting
    // limit and must then fail on $ext. Parse errors give line and column instead of the text
    // found there.
    const ErrorCase cases[] = {
        {"template using itself", sceneWith(R"({"name": "Box", "children": [{"template": "templates/self"}]})"),
         {"templates/self.json", "'Self", "'template'", "templates/self -> templates/self"}},
        {"templates using each other", sceneWith(R"({"template": "templates/ping"})"),
         {"templates/pong.json", "'template'", "templates/ping -> templates/pong -> templates/ping"}},
        {"very deep nesting in a scene", sceneWith(nested(100000)), {"scenes/broken.json", "nested more than"}},
        {"a reference nested very deep", sceneWith(R"({"name": "Crate", "components": [{"type": "CoreTestPiece", "target": )" +
                                                   std::string(100000, '[') + std::string(100000, ']') + "}]}"),
         {"scenes/broken.json", "nested more than"}},
        {"a reference nested as deep as allowed", sceneWith(R"({"name": "Crate", "components": [{"type": "CoreTestPiece", "target": {"$ext": )" +
                                                   std::string(150, '[') + std::string(150, ']') + "}}]}"),
         {"scenes/broken.json", "'Crate'", "$ext"}},
        {"templates multiplying into millions", sceneWith(R"({"template": "templates/fan0"})"),
         {"builds more than 100000 objects", "templates/fan0 -> templates/fan1"}},
        {"a template larger than the bound", sceneWith(R"({"template": "templates/huge"})"),
         {"templates/huge.json", "larger than 16 MiB"}},
        {"a template through a link leading out", sceneWith(R"({"template": "templates/out/thing"})"),
         {"templates/out/thing.json", "outside the content folder"}},
        {"an unknown field at the top of a scene", R"({"objects": [], "lights": []})",
         {"scenes/broken.json", "'lights'", "unknown field"}},
        {"a name of escape codes and no end", sceneWith(R"({"name": "\u001b[2J)" + std::string(5000, 'N') +
                                                        R"(", "components": [{"type": "NoSuchThing"}]})"),
         {"scenes/broken.json", "NoSuchThing", "\\x1b[2J"}, {"\x1b", std::string(300, 'N')}},
        {"very deep nesting in a template", sceneWith(R"({"template": "templates/deep"})"),
         {"templates/deep.json", "nested more than", "templates/deep"}},
        {"long chain of templates", sceneWith(R"({"template": "templates/chain0"})"),
         {"nested more than 64", "templates/chain0 -> templates/chain1 -> "}},
        {"unterminated text", R"({"objects": [{"name": "Crate"}], "signature": "SECRET-0123456789)",
         {"scenes/broken.json", "bad JSON at line 1, column ", "missing closing quote"}, {"SECRET"}},
        {"bad token on a later line", "{\"objects\": [\n  {\"name\": \"Crate\"},\n  TOPSECRETWORD\n]}",
         {"scenes/broken.json", "bad JSON at line 3, column 3"}, {"TOPSECRETWORD"}},
        {"bytes that are not UTF-8", sceneWith("{\"name\": \"Cr\xff\xfe\"}"),
         {"scenes/broken.json", "bad JSON at line 1"}, {"\xff"}},
        {"layer past 32 bits", sceneWith(R"({"name": "Crate", "layer": 4294967296})"),
         {"scenes/broken.json", "'Crate'", "'layer'", "out of range"}},
        {"integer past 32 bits", sceneWith(R"({"name": "Crate", "components": [{"type": "CoreTestPiece", "count": 4294967297}]})"),
         {"'Crate'", "'CoreTestPiece.count'", "out of range"}},
        {"integer below 32 bits", sceneWith(R"({"name": "Crate", "components": [{"type": "CoreTestPiece", "numbers": [1, -2147483649]}]})"),
         {"'Crate'", "'CoreTestPiece.numbers[1]'", "out of range"}},
        {"enum number out of range", sceneWith(R"({"name": "Crate", "components": [{"type": "CoreTestPiece", "kind": 99}]})"),
         {"'Crate'", "'CoreTestPiece.kind'", "out of range"}},
        {"negative enum number", sceneWith(R"({"name": "Crate", "components": [{"type": "CoreTestPiece", "kind": -1}]})"),
         {"'Crate'", "'CoreTestPiece.kind'", "out of range"}},
        {"number no double holds", sceneWith(R"({"name": "Crate", "components": [{"type": "CoreTestPiece", "speed": 1e999}]})"),
         {"scenes/broken.json", "bad JSON", "out of range"}, {"1e999"}},
        {"number too big for a float", sceneWith(R"({"name": "Crate", "components": [{"type": "CoreTestPiece", "speed": 1e300}]})"),
         {"'Crate'", "'CoreTestPiece.speed'", "finite"}},
        {"infinite size", sceneWith(R"({"name": "Crate", "transform": {"scale": [1, 1e39, 1]}})"),
         {"'Crate'", "'transform.scale'", "finite"}},
        {"rotation that is not a number", sceneWith(R"({"name": "Crate", "transform": {"rotation": [0, -1e300, 0]}})"),
         {"'Crate'", "'transform.rotation'", "finite"}},
        {"zero quaternion", sceneWith(R"({"name": "Crate", "transform": {"quaternion": [0, 0, 0, 0]}})"),
         {"'Crate'", "'transform.quaternion'", "all zero"}},
        {"$ext of the wrong type", sceneWith(R"({"name": "Crate", "components": [{"type": "CoreTestPiece", "target": {"$ext": "first"}}]})"),
         {"scenes/broken.json", "'Crate'", "'CoreTestPiece.target'", "$ext"}},
        {"negative $ext", sceneWith(R"({"name": "Crate", "components": [{"type": "CoreTestPiece", "peer": {"$ext": -1}}]})"),
         {"scenes/broken.json", "'Crate'", "'CoreTestPiece.peer'", "$ext"}},
        {"$child of the wrong type", sceneWith(R"({"template": "templates/bad_child_ref"})"),
         {"templates/bad_child_ref.json", "'R'", "'CoreTestPiece.target'", "$child"}},
        {"$child that is not a list", sceneWith(R"({"template": "templates/child_ref_not_list"})"),
         {"templates/child_ref_not_list.json", "'R'", "'CoreTestPiece.target'", "$child"}},
        {"template path leaving the content folder", sceneWith(R"({"name": "Box", "template": "../../../etc/hostname"})"),
         {"scenes/broken.json", "'Box'", "'template'", "inside the content folder"}},
        {"absolute template path", sceneWith(R"({"name": "Box", "template": "/etc/hostname"})"),
         {"scenes/broken.json", "'Box'", "'template'", "inside the content folder"}},
        {"template field leaving the content folder", sceneWith(R"({"name": "Crate", "components": [{"type": "CoreTestPiece", "spawn": "templates/../../x"}]})"),
         {"'Crate'", "'CoreTestPiece.spawn'", "inside the content folder"}},
    };
    check(cases);
    // Every failed build unwound its bookkeeping: good data still loads.
    content.write("scenes/broken.json", sceneWith(R"({"name": "Fine", "children": [{"template": "templates/chain70"}]})"));
    // Uses the scene list that check() set, with the file now rewritten. Entries left over from
    // the failed chains or a count left over from the fan could make these eleven templates exceed
    // a limit.
    EXPECT_NO_THROW(app->scenes().switchTo(0));
}

// Expects the load to fail inside switchTo itself, not in a later frame. Failures are recorded
// without stopping, so one bad row does not hide the rest. An exception of another type is not
// caught here and ends the test as failed.
template <size_t N>
void ContentErrors::check(const ErrorCase (&cases)[N]) {
    // One entry serves the whole table, because the file behind it is replaced before each switch.
    app->scenes().setList({{"Broken", "scenes/broken.json"}});
    for (const ErrorCase& c : cases) {
        content.write("scenes/broken.json", c.sceneText);
        try {
            app->scenes().switchTo(0);
            // Reached only when switchTo returned normally, meaning the broken content was
            // accepted.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const carrot::ContentError& e) {
            std::string msg = e.what();
            for (const std::string& n : c.named) EXPECT_NE(msg.find(n), std::string::npos) << c.what << ": " << msg;
            // Holds for all rows, including those whose content has line breaks, so a message
            // takes one line in a log.
            EXPECT_EQ(msg.find('\n'), std::string::npos) << "one line: " << msg;
            for (const std::string& q : c.unquoted) EXPECT_EQ(msg.find(q), std::string::npos) << c.what << ": " << msg;
        }
    }
}

// Calls Content directly, without a scene. prefab takes a path without an ending and reports the
// file it looked for, with .json added, while readJson is given the full file name.
TEST_F(ContentErrors, MissingTemplateAndMissingFileAreNamed) {
    try {
        carrot::Content::prefab("templates/absent");
        ADD_FAILURE() << "no error";
    } catch (const carrot::ContentError& e) {
        EXPECT_EQ(e.file, "templates/absent.json");
    }
    EXPECT_THROW(carrot::Content::readJson("scenes/absent.json"), carrot::ContentError);
}

}  // namespace
