#include "support/PostgresCluster.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

std::string PostgresCluster::run(const std::string& command, bool asOwner) {
    std::string cmd = (asOwner && geteuid() == 0 ? "runuser -u postgres -- " : "") + command + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) throw std::runtime_error("cannot run " + command);
    std::string out;
    std::array<char, 4096> buf{};
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    if (pclose(p) != 0) throw std::runtime_error(command + " failed:\n" + out);
    return out;
}

PostgresCluster::PostgresCluster() {
    for (const char* v : {"17", "16", "15", "14", "13"})
        if (fs::exists(std::string("/usr/lib/postgresql/") + v + "/bin/initdb")) {
            bin_ = std::string("/usr/lib/postgresql/") + v + "/bin/";
            break;
        }
    if (bin_.empty()) throw std::runtime_error("no PostgreSQL server installed (Debian's postgresql)");
    std::string tmpl = (fs::temp_directory_path() / "carrot-pg-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
    dir_ = tmpl;
    if (geteuid() == 0) run("chown postgres: " + dir_.string(), false);
    const std::string data = (dir_ / "data").string();
    run(bin_ + "initdb -D " + data + " -A trust -U board --no-sync", true);
    run(bin_ + "pg_ctl -D " + data + " -l " + (dir_ / "log").string() + " -o \"-k " + dir_.string() + " -p " +
            std::to_string(port_) + " -c listen_addresses='' -c fsync=off\" -w start",
        true);
    started_ = true;
}

PostgresCluster::~PostgresCluster() {
    try {
        if (started_) run(bin_ + "pg_ctl -D " + (dir_ / "data").string() + " -m fast -w stop", true);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

std::string PostgresCluster::createDatabase(const std::string& name) {
    run(bin_ + "createdb -h " + dir_.string() + " -p " + std::to_string(port_) + " -U board " + name, false);
    return "postgresql://board@/" + name + "?host=" + dir_.string() + "&port=" + std::to_string(port_);
}

}  // namespace testing_support
