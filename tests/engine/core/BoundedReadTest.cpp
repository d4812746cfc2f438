/*
 * Tests four helpers of the core: reading a file up to a size limit, parsing JSON up to a nesting
 * limit, making a short printable excerpt of a text, and clearing away temporaries left by the
 * atomic writer. The tests are independent of each other, and those that touch files work in a
 * TempDir of their own. Most are tables of inputs with the result or a fragment of the message
 * expected.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "engine/core/AtomicFile.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Excerpt.h"
#include "engine/core/JsonError.h"
#include "support/TestApp.h"

namespace fs = std::filesystem;

namespace {

// Only a regular file within the bound is read; everything else is refused before a byte is read.
TEST(BoundedFile, ReadsOnlyARegularFileWithinTheBound) {
    testing_support::TempDir dir;
    const fs::path file = dir.path / "f";
    // The cases share one path, so each builds its file through make only when its turn comes.
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* says;  // nullptr: read
    };
    // With a bound of 1024, a file of 1024 bytes passes and one of 1025 does not. A FIFO without a
    // writer would block on opening and /dev/zero never ends, so type must be checked as well as
    // size, and on the target of a link.
    const Case cases[] = {
        {"a small file", [&] { std::ofstream(file) << "hello"; }, nullptr},
        {"an empty file", [&] { std::ofstream(file) << ""; }, nullptr},
        {"exactly the bound", [&] { std::ofstream(file) << std::string(1024, 'a'); }, nullptr},
        {"one byte over", [&] { std::ofstream(file) << std::string(1025, 'a'); }, "larger than 1 KiB"},
        {"a large sparse file", [&] { std::ofstream(file) << ""; fs::resize_file(file, 1ull << 30); }, "larger than 1 KiB"},
        {"a FIFO with no writer", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "not a regular file"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "not a regular file"},
        {"a folder", [&] { fs::create_directory(file); }, "a folder, not a file"},
        {"missing", [] {}, "cannot be read"},
    };
    for (const Case& c : cases) {
        // Copes with whatever the last case left, be it file, FIFO, folder or nothing; for a link
        // it removes the link and not its target.
        fs::remove_all(file);
        c.make();
        std::string text, why;
        bool read = carrot::readBoundedFile(file, 1024, text, why);
        if (!c.says) {
            EXPECT_TRUE(read) << c.what << ": " << why;
            EXPECT_EQ(text.size(), fs::file_size(file)) << c.what;
        } else {
            EXPECT_FALSE(read) << c.what;
            EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
        }
    }
}

TEST(ParseJson, DepthBeyondTheLimitIsRefusedWithoutQuotingTheText) {
    struct Case {
        std::string text;
        bool parses;
        const char* says;
    };
    // Arrays and objects count alike towards the limit of 4, and plain values add no level. In the
    // second case the fifth bracket, at column 5, is the one reported. The run of 100000 brackets
    // must end in a refusal, where unbounded recursion could exhaust the stack.
    const Case cases[] = {
        {"[[[[1]]]]", true, ""},
        {"[[[[[1]]]]]", false, " at line 1, column 5: nested more than 4 deep"},
        {"{\"a\": {\"b\": [{\"c\": 1}]}}", true, ""},
        {"{\"a\": {\"b\": [{\"c\": [1]}]}}", false, "nested more than 4 deep"},
        {"[\"[[[[[[[[\", \"]]]]\"]", true, ""},       // brackets in a text are no nesting
        {"[\"\\\"[[[[[[\"]", true, ""},             // nor after an escaped quote
        {std::string(100000, '[') + std::string(100000, ']'), false, "nested more than 4 deep"},
        {"\n  [1, SECRET]", false, " at line 2, column "},
        {"[1e999]", false, ": a number is out of range"},
    };
    for (const Case& c : cases) {
        std::string why;
        auto j = carrot::parseJson(c.text, 4, why);
        EXPECT_EQ(j.has_value(), c.parses) << c.text.substr(0, 40);
        EXPECT_NE(why.find(c.says), std::string::npos) << c.text.substr(0, 40) << ": " << why;
        // A syntax error may give the position but must not repeat the text, which could be
        // private.
        EXPECT_EQ(why.find("SECRET"), std::string::npos) << why;
    }
}

TEST(Excerpt, IsShortAndEscaped) {
    // The limit of 40 counts input bytes, before escaping: 39 letters and one control byte fit,
    // although that byte becomes four characters. Escaping works byte by byte, so a two-byte UTF-8
    // letter gives two escapes, and a backslash is doubled to tell it from an escape. "\x01" and
    // "bc" are separate literals because b and c would otherwise be read as hex digits.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"tab\there\nnew", "tab\\x09here\\x0anew"},
        {"back\\slash", "back\\\\slash"},
        {"\xc3\xa9", "\\xc3\\xa9"},
        {std::string(100, 'a'), std::string(40, 'a') + "..."},
        {std::string(39, 'a') + "\x01" + "bc", std::string(39, 'a') + "\\x01..."},
    };
    for (auto& [in, out] : cases) EXPECT_EQ(carrot::excerpt(in), out) << out;
}

TEST(StaleTemporaries, OnlyTheAtomicWritersOwnAreRemoved) {
    testing_support::TempDir dir;
    std::string error;
    ASSERT_TRUE(carrot::writeFileAtomically(dir.path / "prefs.json", "{}", error)) << error;
    // Both names have the form that is removed: a .json name, ".tmp-" and six characters.
    for (const char* name : {"prefs.json.tmp-Ab12Cd", "games-service.json.tmp-x9Y8z7"}) std::ofstream(dir.path / name) << "{";
    // Near misses that must stay: a suffix of four or eight characters, or nothing before ".tmp-".
    for (const char* name : {"notes.tmp-keep", "prefs.json.tmp-toolong1", ".tmp-abcdef", "0.png"})
        std::ofstream(dir.path / name) << "kept";
    // The name fits, as "folder" has six letters, but a directory must not be removed.
    fs::create_directory(dir.path / "a.json.tmp-folder");
    EXPECT_EQ(carrot::removeStaleTemporaries(dir.path), 2);
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(dir.path)) left.push_back(e.path().filename().string());
    // Directory order is unspecified; sorted by bytes, the dot comes before digits and digits
    // before letters.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".tmp-abcdef", "0.png", "a.json.tmp-folder", "notes.tmp-keep",
                                              "prefs.json", "prefs.json.tmp-toolong1"}));
}

}  // namespace
