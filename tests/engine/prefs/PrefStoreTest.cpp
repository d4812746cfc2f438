#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "engine/app/App.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/FlushQueue.h"
#include "engine/core/FolderLock.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "support/TestApp.h"

using carrot::PrefStore;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps each byte as stored, so contents can be compared exactly. A file that cannot
// be opened reads as an empty string, not as an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}
// The temporary stream closes at the end of the statement, so the bytes are in the file on return.
// It does not create folders: the parent must exist, or nothing is written and no error is raised.
void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Files in dir other than the store itself.
std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    // Selects by name: only entries containing ".unreadable" count, so a leftover of another kind
    // would not show up here. The folder must exist, as directory_iterator throws otherwise.
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".unreadable") != std::string::npos) out.push_back(e.path());
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Counts lines, not occurrences: each line adds 0 or 1, even if it holds the text twice.
int logLinesWith(const std::string& text) {
    int n = 0;
    for (auto& l : carrot::Log::lines()) n += l.find(text) != std::string::npos;
    return n;
}

struct Prefs : ::testing::Test {
    void SetUp() override {
        carrot::Log::clear();
        fs::create_directories(file().parent_path());  // a replacing write never makes its folder
    }
    testing_support::TempDir dir;
    fs::path file() const { return dir.path / "store" / PrefStore::kFileName; }
};

TEST_F(Prefs, UnwrittenKeyReadsZeroAndKeysAreCaseSensitive) {
    PrefStore s(file());
    EXPECT_EQ(s.getInt("HighScore"), 0);
    s.setInt("HighScore", 120);
    // Differs from the key above only in case. If keys were folded, this write would replace 120
    // with -5, and the HIGHSCORE read below would not give 0.
    s.setInt("highscore", -5);
    EXPECT_EQ(s.getInt("HighScore"), 120);
    EXPECT_EQ(s.getInt("highscore"), -5);
    EXPECT_EQ(s.getInt("HIGHSCORE"), 0);
    // The store is still open here, so temporary files must be gone after each write, not just at
    // destruction.
    for (auto& e : fs::directory_iterator(file().parent_path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();
}

TEST_F(Prefs, ValuesSurviveIntoAnotherProcess) {
    // Covers both ends of the int32_t range and a zero, which getInt() alone cannot tell from a
    // key that was not written; has() settles that below.
    const std::pair<const char*, int32_t> values[] = {
        {"Coins", 7}, {"Neg", -42}, {"Max", INT32_MAX}, {"Min", INT32_MIN}, {"Zero", 0}, {"With space", 1}};
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        PrefStore s(file());
        for (auto& [k, v] : values) s.setInt(k, v);
        s.setInt("Coins", 8);  // the last write counts
        // _exit skips destructors and exit handlers. The child therefore does not run the
        // fixture's cleanup or the rest of the test program, and the values must already be in the
        // file without help from the PrefStore destructor.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    PrefStore s(file());
    // Coins was written as 7 and then as 8, so the table's value is replaced by 8 for that key
    // alone.
    for (auto& [k, v] : values) EXPECT_EQ(s.getInt(k), std::string(k) == "Coins" ? 8 : v) << k;
    EXPECT_TRUE(s.has("Zero")) << "a written zero is kept as written";
    EXPECT_TRUE(carrot::Log::lines().empty());
}

// The child writes without end and is killed at an arbitrary point; the parent then checks that
// the surviving file is one complete state. Later rounds continue from what the killed child left,
// so a damaged store would also carry over into the next round.
TEST_F(Prefs, KillInTheMiddleOfWritesLeavesAnOldOrTheNewValue) {
    for (int round = 0; round < 3; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            PrefStore s(file());
            // Carries on from the previous round: if the last one ended with Counter at 40, this
            // child begins with 41.
            int32_t start = s.getInt("Counter");
            for (int32_t i = start + 1;; ++i) {
                // Two keys written one after the other: a whole store has them equal or one apart.
                s.setInt("Counter", i);
                s.setInt("Mirror", i);
                // Written together: a whole store has them equal.
                s.setInts({{"PairA", i}, {"PairB", -i}});
                // Sent once, after a full pass over all four keys, so the parent does not kill the
                // child before Counter, Mirror and the pair agree for the first time. The cast and
                // negation only quiet the unused-result warning.
                if (i == start + 1) (void)!write(ready[1], "x", 1);
            }
        }
        // The parent must drop its own write end: if the child died before writing, read() would
        // otherwise block forever instead of returning 0.
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1) << "the child wrote once";
        close(ready[0]);
        // Waits of 100, 120 and 140 ms let many writes go by and vary the moment of the kill.
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + 20 * round));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The loop in the child has no exit, so ending by a signal is the only expected outcome.
        ASSERT_TRUE(WIFSIGNALED(status));

        // Read before the store is opened, because opening may move an unreadable file aside; the
        // text is kept for the failure message.
        std::string text = readFile(file());
        carrot::Log::clear();
        PrefStore s(file());
        EXPECT_TRUE(carrot::Log::lines().empty()) << "round " << round << ": the store parses: " << text;
        EXPECT_TRUE(asideFiles(file().parent_path()).empty());
        int32_t counter = s.getInt("Counter"), mirror = s.getInt("Mirror");
        // The first round writes at least 1, and each later one starts above the last stored
        // value, so the minimum rises by one per round.
        EXPECT_GE(counter, 1 + round) << "every round wrote at least once";
        EXPECT_TRUE(mirror == counter || mirror == counter - 1) << counter << " / " << mirror;
        EXPECT_EQ(s.getInt("PairA"), -s.getInt("PairB"));
        // Write order is Counter, Mirror, pair. Killed after Mirror became 6 but before the pair
        // was written, the file holds PairA 5 and PairB -5, one behind Mirror.
        EXPECT_TRUE(s.getInt("PairA") == mirror || s.getInt("PairA") == mirror - 1) << s.getInt("PairA");
    }
}

// A write is in place before the flush to disk, which runs on another thread, file then folder, in order;
// a version overtaken while it waits is not flushed, and flush() returns only when the disk has the last.
TEST_F(Prefs, WritesAreInPlaceAtOnceAndFlushedOffTheCallingThreadInOrder) {
    std::mutex m;
    std::condition_variable cv;
    bool held = true;
    int entered = 0;
    std::vector<std::string> synced;  // each flushed file's contents, or "folder"
    std::set<std::thread::id> threads;
    // Declared after the mutex, condition variable and containers that its callback captures, so
    // it is destroyed before them. The callback stands in for the real disk sync and gets
    // descriptors of both files and folders.
    carrot::FlushQueue queue(file(), [&](int fd) {
        struct stat st {};
        fstat(fd, &st);
        std::string what = "folder";
        // Only a regular file has contents to record. pread from offset 0 works wherever the
        // writer left the file position.
        if (!S_ISDIR(st.st_mode)) {
            what.assign(static_cast<size_t>(st.st_size), '\0');
            (void)!pread(fd, what.data(), what.size(), 0);
        }
        std::unique_lock<std::mutex> lock(m);
        ++entered;
        cv.notify_all();
        // Parks the worker here, releasing the mutex meanwhile, until the test clears held. While
        // it is parked, later writes pile up behind the version being flushed.
        cv.wait(lock, [&] { return !held; });
        synced.push_back(what);
        threads.insert(std::this_thread::get_id());
        return 0;
    });
    std::string error;
    for (const char* v : {"one", "two", "three"}) {
        ASSERT_TRUE(carrot::writeFileAtomically(file(), v, error, &queue)) << error;
        EXPECT_EQ(readFile(file()), v) << "in place before any flush";
        std::unique_lock<std::mutex> lock(m);
        // Without this wait "two" could overtake "one" before the worker picked it up, and "one"
        // would be missing from the recorded order.
        cv.wait(lock, [&] { return entered > 0; });  // the worker has taken "one" and is held there
    }
    EXPECT_FALSE(queue.idle());
    // launch::async forces a separate thread. A deferred call would report deferred rather than
    // timeout in the next check, and would not have started flushing.
    auto flushed = std::async(std::launch::async, [&] { queue.flush(); });
    EXPECT_EQ(flushed.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "the disk is held";
    {
        // Changing the flag under the mutex keeps the worker from missing the wake-up between
        // testing the condition and going to sleep.
        std::lock_guard<std::mutex> lock(m);
        held = false;
    }
    cv.notify_all();
    flushed.get();
    EXPECT_TRUE(queue.idle());
    // "two" was replaced by "three" while the worker was held on "one", so it is absent. Each
    // flushed file is followed by its folder, which makes the new directory entry durable as well.
    EXPECT_EQ(synced, (std::vector<std::string>{"one", "folder", "three", "folder"}));
    // One thread did all the syncing, and the next check shows it was not the one that wrote.
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    for (auto& e : fs::directory_iterator(file().parent_path()))
        EXPECT_EQ(e.path().filename().string(), PrefStore::kFileName) << "left behind: " << e.path();
}

// Where the platform has no threads (set by the browser's page), each version is on the disk, file and
// folder, before the write returns, flushed by the writer itself.
TEST_F(Prefs, WithoutThreadsEachVersionIsFlushedInTheWritersCall) {
    carrot::FlushQueue::flushInCaller(true);
    std::vector<std::string> synced;
    std::set<std::thread::id> threads;
    {
        carrot::FlushQueue queue(file(), [&](int fd) {
            struct stat st {};
            fstat(fd, &st);
            synced.push_back(S_ISDIR(st.st_mode) ? "folder" : "file");
            threads.insert(std::this_thread::get_id());
            return 0;
        });
        std::string error;
        ASSERT_TRUE(carrot::writeFileAtomically(file(), "one", error, &queue)) << error;
        EXPECT_EQ(synced, (std::vector<std::string>{"file", "folder"})) << "flushed before the write returned";
        ASSERT_TRUE(carrot::writeFileAtomically(file(), "two", error, &queue)) << error;
        EXPECT_TRUE(queue.idle());
    }
    carrot::FlushQueue::flushInCaller(false);
    EXPECT_EQ(synced.size(), 4u);
    EXPECT_EQ(threads, (std::set<std::thread::id>{std::this_thread::get_id()}));
}

// Open files of the folder, as the process holds them: replaced versions read "(deleted)".
std::vector<std::string> openFilesIn(const fs::path& dir) {
    std::vector<std::string> out;
    // Linux lists a process's descriptors here as links to their targets. A replaced file keeps
    // its folder in the link text and gains a " (deleted)" suffix, so comparing the parent path
    // still finds it.
    for (auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // The error code form is needed because a descriptor can close between listing and reading
        // its link; such entries are skipped.
        fs::path target = fs::read_symlink(e.path(), ec);
        if (!ec && target.parent_path() == dir) out.push_back(target.filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Closing the last handle of a replaced version frees its blocks, as slow as a flush on a busy disk: the
// writer's thread never does it. Each version stays open until a newer one replaces it, and is then closed
// by the queue's own thread; nothing stays open once the queue is gone.
TEST_F(Prefs, ReplacedVersionsAreClosedOffTheWritersThread) {
    std::mutex m;
    std::condition_variable cv;
    bool held = true, entered = false;
    // The links under /proc show resolved paths, so the folder must be resolved too. The weak form
    // is used because the folder does not exist yet.
    const fs::path dir = fs::weakly_canonical(file().parent_path());
    const std::string name = file().filename().string(), gone = name + " (deleted)";
    {
        carrot::FlushQueue queue(file(), [&](int) {
            std::unique_lock<std::mutex> lock(m);
            entered = true;
            cv.notify_all();
            cv.wait(lock, [&] { return !held; });
            return 0;
        });
        std::string error;
        for (const char* v : {"one", "two", "three"}) {
            ASSERT_TRUE(carrot::writeFileAtomically(file(), v, error, &queue)) << error;
            std::unique_lock<std::mutex> lock(m);
            // Holding "one" in the worker before "two" is written makes the list of open files
            // below predictable.
            cv.wait(lock, [&] { return entered; });  // the worker holds "one" from here on
        }
        // Plain name first, as it is a prefix of the other. "three" is the live file; "one" is
        // open because its flush is held, "two" because the thread that should close it is busy.
        EXPECT_EQ(openFilesIn(dir), (std::vector<std::string>{name, gone, gone})) << "three; one being flushed; two";
        {
            std::lock_guard<std::mutex> lock(m);
            held = false;
        }
        cv.notify_all();
        queue.flush();
        // flush() waits for the disk, not for the closing of old handles, so this polls for up to
        // 500 times 2 ms, about a second.
        for (int i = 0; i < 500 && openFilesIn(dir) != std::vector<std::string>{name}; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(openFilesIn(dir), (std::vector<std::string>{name})) << "only the current version is kept open";
        ASSERT_TRUE(carrot::writeFileAtomically(file(), "four", error, &queue)) << error;
        queue.flush();
    }
    // The queue has been destroyed at the end of the block above, which must release the last
    // handle too.
    EXPECT_EQ(openFilesIn(dir), std::vector<std::string>{});
    EXPECT_EQ(readFile(file()), "four");
}

// Keys with a quote, a backslash, control characters and a non-ASCII letter have to be escaped or
// encoded on writing and restored on reading.
TEST_F(Prefs, StoreWrittenWithOddKeysReadsBackTheSame) {
    const std::pair<std::string, int32_t> values[] = {
        {"quote\"d", 1}, {"back\\slash", -2}, {std::string("tab\there\x01"), 3}, {"k\u00e9y", INT32_MIN}, {"", 5}};
    {
        PrefStore s(file());
        for (auto& [k, v] : values) s.setInt(k, v);
        s.flush();
    }
    PrefStore again(file());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(carrot::Log::lines().empty()) << carrot::Log::lines().front();
    for (auto& [k, v] : values) EXPECT_EQ(again.getInt(k), v) << k;
    // An equal count shows that no key was split, merged or added along the way.
    EXPECT_EQ(again.all().size(), std::size(values));
}

struct CorruptCase {
    const char* what;
    // A std::string rather than a C string, so that a case can contain a zero byte; the "binary"
    // case passes its length for that reason.
    std::string bytes;
};

// Each case goes through the same steps: place bad bytes, open, write twice, reopen. The bad bytes
// must survive under another name, while the new values land in a fresh store.
TEST_F(Prefs, CorruptStoreIsKeptAsideReportedOnceAndNeverOverwritten) {
    const CorruptCase cases[] = {
        {"empty", ""},
        {"cut short", "{\"Coins\": 12, \"Hig"},
        {"not a table", "[1, 2, 3]"},
        {"text value", "{\"Coins\": \"many\"}"},
        {"fraction", "{\"Coins\": 1.5}"},
        {"too big", "{\"Coins\": 99999999999}"},
        {"binary", std::string("\x00\xff\x13\x37", 4)},
        {"2^63, which wraps to the most negative", "{\"Coins\": 9223372036854775808}"},
        {"2^64 - 1, which wraps to -1", "{\"Coins\": 18446744073709551615}"},
        {"2^32 - 1, which wraps to -1 in 32 bits", "{\"Coins\": 4294967295}"},
        {"past what a double holds", "{\"Coins\": 1e999}"},
        {"text cut short", "{\"Coins\": \"SECRET\xff\xfe"},
    };
    for (const CorruptCase& c : cases) {
        // Starting from an empty folder is what lets each case expect exactly one file kept aside.
        fs::remove_all(file().parent_path());
        fs::create_directories(file().parent_path());
        writeFile(file(), c.bytes);
        carrot::Log::clear();
        {
            PrefStore s(file());
            EXPECT_EQ(s.getInt("Coins"), 0) << c.what << ": starts with defaults";
            EXPECT_TRUE(s.all().empty()) << c.what;
            s.setInt("Coins", 3);
            // A second write checks that saving again neither moves another file aside nor adds a
            // report.
            s.setInt("Coins", 4);
        }
        EXPECT_EQ(logLinesWith("could not be read"), 1) << c.what;
        EXPECT_EQ(carrot::Log::lines().size(), 1u) << c.what;
        auto aside = asideFiles(file().parent_path());
        ASSERT_EQ(aside.size(), 1u) << c.what;
        EXPECT_EQ(readFile(aside[0]), c.bytes) << c.what << ": kept as it was";
        EXPECT_NE(carrot::Log::lines()[0].find(aside[0].filename().string()), std::string::npos)
            << "the report says where it went: " << carrot::Log::lines()[0];
        // The "text cut short" case holds a word and bytes that are not valid UTF-8. A parser
        // message that quoted its input would carry both into the log; this check catches the word
        // and the next one the bytes.
        EXPECT_EQ(carrot::Log::lines()[0].find("SECRET"), std::string::npos) << "the store is not quoted";
        EXPECT_NO_THROW((void)carrot::Json(carrot::Log::lines()).dump()) << c.what << ": the log is valid UTF-8";
        PrefStore again(file());
        EXPECT_EQ(again.getInt("Coins"), 4) << c.what;
        // The log was not cleared before reopening, so a count still at one means the replacement
        // store opened without a report.
        EXPECT_EQ(carrot::Log::lines().size(), 1u) << c.what << ": reported once";
    }
}

// Two processes writing one store at once: every state of the file that a reader can see is a whole store.
TEST_F(Prefs, TwoWritersAtOnceNeverLeaveABrokenStore) {
    fs::create_directories(file().parent_path());
    { PrefStore(file()).setInt("Counter", 0); }
    constexpr int kWrites = 1500;
    std::vector<pid_t> writers;
    for (int w = 0; w < 2; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            PrefStore s(file());
            for (int i = 1; i <= kWrites; ++i) s.setInt(w == 0 ? "First" : "Second", i);
            _exit(0);
        }
        writers.push_back(pid);
    }
    int broken = 0, reads = 0;
    std::string seen;
    // Reaps finished writers without blocking and says whether any still runs. A reaped entry is
    // set to 0 and skipped from then on, since waitpid with 0 would mean any child in the process
    // group.
    auto running = [&] {
        int left = 0;
        for (pid_t& p : writers) {
            int status = 0;
            if (p > 0 && waitpid(p, &status, WNOHANG) == p) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                p = 0;
            }
            left += p > 0;
        }
        return left > 0;
    };
    // Reads the raw file as fast as it can while both writers replace it. A half-written state
    // would fail to parse and be counted, with the latest one kept for the message.
    while (running()) {
        std::string text = readFile(file());
        ++reads;
        if (!carrot::Json::accept(text)) {
            ++broken;
            seen = text;
        }
    }
    EXPECT_EQ(broken, 0) << "of " << reads << " reads, e.g. '" << seen << "'";
    carrot::Log::clear();
    PrefStore s(file());
    EXPECT_TRUE(carrot::Log::lines().empty()) << carrot::Log::lines().front();
    // Only one key has to have reached 1500: each writer saves a whole store, so the last one to
    // finish may put back an older value of the other's key.
    EXPECT_TRUE(s.getInt("First") == kWrites || s.getInt("Second") == kWrites) << "the last write stands";
    for (auto& e : fs::directory_iterator(file().parent_path()))
        EXPECT_EQ(e.path().filename().string(), PrefStore::kFileName) << "left behind: " << e.path();
}

// A second copy of the game on the same data folder is told so, keeps its values in memory, and never
// writes or moves the first copy's store; once the first has gone, the folder is free again.
TEST_F(Prefs, SecondAppOnOneDataFolderKeepsItsValuesInMemory) {
    testing_support::registerAllTypes();
    carrot::AppOptions o;
    o.headless = true;
    o.seed = 1;
    o.dataDir = (dir.path / "data").string();
    fs::path store = dir.path / "data" / PrefStore::kFileName;
    {
        carrot::App first(o);
        first.prefs().setInt("Best", 10);
        EXPECT_EQ(logLinesWith("in use by another copy"), 0);
        {
            carrot::App second(o);
            EXPECT_EQ(logLinesWith("in use by another copy"), 1);
            EXPECT_TRUE(second.dataInMemoryOnly());
            EXPECT_EQ(second.prefs().getInt("Best"), 10) << "it reads the store";
            second.prefs().setInt("Best", 99);
            EXPECT_EQ(second.prefs().getInt("Best"), 99);
            // A separate PrefStore reads the file itself, past the second app's in-memory 99.
            EXPECT_EQ(PrefStore(store).getInt("Best"), 10) << "but never writes it";
        }
        first.prefs().setInt("Best", 11);
        // Had the second copy's 99 been saved, or the first copy's hold on the folder been lost,
        // this would not read 11.
        EXPECT_EQ(PrefStore(store).getInt("Best"), 11);
    }
    carrot::App again(o);
    EXPECT_FALSE(again.dataInMemoryOnly());
    EXPECT_EQ(again.prefs().getInt("Best"), 11);
    // Still the one line from the second copy: opening after the first has gone adds no report.
    EXPECT_EQ(logLinesWith("in use by another copy"), 1);
}

// A flush to the disk that fails is said in the log once, not once a write, until one succeeds again.
TEST_F(Prefs, AFailedFlushToDiskIsSaidOnceUntilOneSucceeds) {
    std::atomic<bool> failing{true};
    carrot::FlushQueue queue(file(), [&](int) {
        if (!failing) return 0;
        errno = EIO;
        return -1;
    });
    auto write = [&](const char* v) {
        std::string error;
        ASSERT_TRUE(carrot::writeFileAtomically(file(), v, error, &queue)) << error;
        queue.flush();
    };
    const std::string said = file().string() + " could not be flushed to disk: " + std::strerror(EIO);
    for (const char* v : {"1", "2", "3"}) write(v);
    EXPECT_EQ(logLinesWith(said), 1);
    failing = false;
    write("4");
    EXPECT_EQ(logLinesWith(said), 1);
    failing = true;
    write("5");
    EXPECT_EQ(logLinesWith(said), 2) << "failing again after a flush went through";
}

// A copy whose data folder is removed, renamed or given another lock file while it runs never makes the
// folder again nor writes what another copy now holds: it keeps its values in memory, said once.
TEST_F(Prefs, ACopyThatLosesItsDataFolderKeepsItsValuesInMemory) {
    testing_support::registerAllTypes();
    carrot::AppOptions o;
    o.headless = true;
    o.seed = 1;
    o.dataDir = (dir.path / "data").string();
    const fs::path data = dir.path / "data", store = data / PrefStore::kFileName;
    struct Case {
        const char* what;
        std::function<void()> lose;
        bool secondCopy;  // another copy then starts on the folder's name and takes it
    };
    const Case cases[] = {
        {"removed", [&] { fs::remove_all(data); }, false},
        {"removed, another copy started", [&] { fs::remove_all(data); }, true},
        {"renamed, another copy started", [&] { fs::rename(data, dir.path / "renamed"); }, true},
        {"its lock file replaced, another copy started",
         [&] {
             fs::remove(data / carrot::FolderLock::kFileName);
             std::ofstream(data / carrot::FolderLock::kFileName) << "";
         },
         true},
    };
    for (const Case& c : cases) {
        fs::remove_all(data);
        fs::remove_all(dir.path / "renamed");
        carrot::Log::clear();
        carrot::App first(o);
        first.prefs().setInt("Best", 10);
        ASSERT_EQ(PrefStore(store).getInt("Best"), 10) << c.what;
        c.lose();
        std::unique_ptr<carrot::App> second;
        if (c.secondCopy) {
            second = std::make_unique<carrot::App>(o);
            EXPECT_FALSE(second->dataInMemoryOnly()) << c.what << ": the folder is free for it";
            second->prefs().setInt("Best", 99);
        }
        first.prefs().setInt("Best", 11);
        first.prefs().setInt("Best", 12);
        EXPECT_EQ(first.prefs().getInt("Best"), 12) << c.what;
        EXPECT_TRUE(first.dataInMemoryOnly()) << c.what;
        if (c.secondCopy) {
            EXPECT_EQ(PrefStore(store, PrefStore::Access::MemoryOnly).getInt("Best"), 99)
                << c.what << ": the new holder's store stands";
        } else {
            EXPECT_FALSE(fs::exists(data)) << c.what << ": the folder is not made again";
        }
        if (fs::exists(dir.path / "renamed")) {
            EXPECT_EQ(PrefStore(dir.path / "renamed" / PrefStore::kFileName, PrefStore::Access::MemoryOnly).getInt("Best"), 10)
                << c.what;
        }
        EXPECT_EQ(logLinesWith("keeps its preferences and games data in memory only from now on"), 1) << c.what;
    }
}

// Where the lock file cannot see other copies (browser tabs), the back end's check decides; the copy it names
// second keeps its values in memory as a second process does.
TEST_F(Prefs, HeldElsewhereCheckMakesTheCopyMemoryOnly) {
    testing_support::registerAllTypes();
    carrot::AppOptions o;
    o.headless = true;
    o.seed = 1;
    o.dataDir = (dir.path / "data").string();
    bool elsewhere = true;
    // The check is global and captures a local by reference, so it is removed at the end of the
    // test, before that local goes away.
    carrot::FolderLock::setHeldElsewhere([&] { return elsewhere; });
    {
        carrot::App second(o);
        EXPECT_TRUE(second.dataInMemoryOnly());
        EXPECT_EQ(logLinesWith("in use by another copy"), 1);
        second.prefs().setInt("Best", 5);
        // The value 5 was accepted but stayed in memory, so no store file was created.
        EXPECT_FALSE(fs::exists(dir.path / "data" / PrefStore::kFileName));
    }
    elsewhere = false;
    {
        carrot::App first(o);
        EXPECT_FALSE(first.dataInMemoryOnly());
        first.prefs().setInt("Best", 6);
        EXPECT_EQ(PrefStore(dir.path / "data" / PrefStore::kFileName).getInt("Best"), 6);
    }
    carrot::FolderLock::setHeldElsewhere({});
}

// The browser's storage is written back after each replaced file, and only after one that was replaced.
TEST_F(Prefs, EveryAtomicWriteIsFollowedByTheAfterWriteCall) {
    std::vector<fs::path> written;
    carrot::setAfterAtomicWrite([&](const fs::path& f) { written.push_back(f); });
    {
        PrefStore store(file());
        store.setInt("Best", 1);
        store.setInt("Best", 2);
    }
    std::string error;
    // A regular file stands where a folder is needed, so the write below it fails and must not
    // reach the hook.
    writeFile(dir.path / "blocker", "a file, not a folder");
    EXPECT_FALSE(carrot::writeFileAtomically(dir.path / "blocker" / "x.json", "{}", error));
    // Removes the hook, which refers to the local vector, before the test ends.
    carrot::setAfterAtomicWrite({});
    ASSERT_FALSE(written.empty());
    // Only the store's own path was recorded; the failed x.json write left no entry.
    for (auto& f : written) EXPECT_EQ(f, file());
    EXPECT_EQ(PrefStore(file()).getInt("Best"), 2);
}

// A second copy that finds the store unreadable leaves it where it is: it is the first copy's to keep aside.
TEST_F(Prefs, MemoryOnlyStoreNeverMovesAnUnreadableFile) {
    fs::create_directories(file().parent_path());
    writeFile(file(), "broken");
    PrefStore s(file(), PrefStore::Access::MemoryOnly);
    s.setInt("A", 1);
    EXPECT_EQ(s.getInt("A"), 1);
    // Reading it back after setInt() shows that the write did not replace the broken bytes either.
    EXPECT_EQ(readFile(file()), "broken");
    EXPECT_TRUE(asideFiles(file().parent_path()).empty());
    EXPECT_EQ(logLinesWith("could not be read"), 1);
}

TEST_F(Prefs, SecondCorruptionDoesNotOverwriteTheFirstKeptCopy) {
    fs::create_directories(file().parent_path());
    writeFile(file(), "first broken");
    { PrefStore s(file()); }
    writeFile(file(), "second broken");
    { PrefStore s(file()); }
    auto aside = asideFiles(file().parent_path());
    ASSERT_EQ(aside.size(), 2u);
    // Compared as a set, because the order of the aside names need not follow the order in which
    // they were made.
    std::set<std::string> kept{readFile(aside[0]), readFile(aside[1])};
    EXPECT_EQ(kept, (std::set<std::string>{"first broken", "second broken"}));
}

// A 250-character name is allowed, but adding ".unreadable" makes at least 261, above the usual
// limit of 255. With no way to keep the old bytes elsewhere, the store must work in memory rather
// than overwrite them.
TEST_F(Prefs, UnreadableStoreThatCannotBeMovedAsideIsLeftUntouched) {
    // A name at the length limit: the aside name would be longer, so the move fails.
    fs::path f = dir.path / std::string(250, 'p');
    writeFile(f, "broken");
    PrefStore s(f);
    s.setInt("A", 7);
    EXPECT_EQ(s.getInt("A"), 7);
    EXPECT_EQ(readFile(f), "broken");
    EXPECT_TRUE(asideFiles(dir.path).empty());
    EXPECT_EQ(logLinesWith("nor moved aside"), 1);
    // The two wordings exclude each other: a failed move must not also claim that a copy was kept.
    EXPECT_EQ(logLinesWith("kept it as"), 0);
}

TEST_F(Prefs, UnwritableFolderIsReportedOnceAndValuesStayInMemory) {
    writeFile(dir.path / "blocker", "a file where the folder should be");
    PrefStore s(dir.path / "blocker" / PrefStore::kFileName);
    s.setInt("A", 1);
    // The second write fails like the first, yet the log must still hold one report, and the newer
    // value must be readable.
    s.setInt("A", 2);
    EXPECT_EQ(s.getInt("A"), 2);
    EXPECT_EQ(logLinesWith("could not be written"), 1);
    EXPECT_EQ(readFile(dir.path / "blocker"), "a file where the folder should be");
}

TEST_F(Prefs, AppKeepsItsStoreInTheDataFolderAndServesTheShortForms) {
    testing_support::TestApp app;
    // The qualifier is needed: inside this test plain Prefs means the fixture.
    carrot::Prefs::setInt("BestScore", 99);
    EXPECT_EQ(carrot::Prefs::getInt("BestScore"), 99);
    EXPECT_EQ(app->prefs().file(), fs::path(app->dataDir()) / PrefStore::kFileName);
    PrefStore other(app->prefs().file());
    EXPECT_EQ(other.getInt("BestScore"), 99);
}

TEST(PrefsFolder, DefaultFolderFollowsXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the pointer that getenv returned. The pointer
    // itself is used later only to tell set from unset.
    std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-here", 1);
    EXPECT_EQ(PrefStore::defaultDir(), fs::path("/tmp/xdg-here/carrot-lane"));
    setenv("XDG_DATA_HOME", "", 1);
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : ".";
    // Here the folder is expected to fall back to the one under HOME, or under "." if HOME is not
    // set.
    EXPECT_EQ(PrefStore::defaultDir(), fs::path(home) / ".local/share/carrot-lane");
    // An unset variable is removed again rather than set to an empty one, so later tests see the
    // environment as it was.
    if (oldXdg)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
