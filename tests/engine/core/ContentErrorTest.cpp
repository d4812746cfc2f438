#include <gtest/gtest.h>

#include "Fixtures.h"
#include "engine/core/Content.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace {

struct ErrorCase {
    const char* what;
    const char* sceneText;       // content of scenes/broken.json
    std::vector<std::string> named;  // what the one message must name
};

struct ContentErrors : ::testing::Test {
    void SetUp() override {
        coretest::registerTestTypes();
        content.write("templates/bad_inside.json",
                      R"({"name": "Shell", "children": [{"name": "Core", "components": [{"type": "CoreTestPiece", "speed": "fast"}]}]})");
        content.write("templates/not_json.json", "{ \"name\": ");
    }
    testing_support::TestApp app;  // first: it points the content folder at the source tree
    coretest::TempContent content;
};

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
    app->scenes().setList({{"Broken", "scenes/broken.json"}});
    for (const ErrorCase& c : cases) {
        content.write("scenes/broken.json", c.sceneText);
        try {
            app->scenes().switchTo(0);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const carrot::ContentError& e) {
            std::string msg = e.what();
            for (const std::string& n : c.named) EXPECT_NE(msg.find(n), std::string::npos) << c.what << ": " << msg;
            EXPECT_EQ(msg.find('\n'), std::string::npos) << "one line: " << msg;
        }
    }
}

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
