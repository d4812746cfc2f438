#pragma once
#include <filesystem>
#include <string>

namespace testing_support {

// A PostgreSQL cluster of Debian's, made for one test program in a temporary folder and listening only on
// a Unix socket there; stopped and removed with the object. PostgreSQL refuses to run as root: as root
// the cluster is the postgres user's.
class PostgresCluster {
public:
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;
    // A new, empty database; its URL.
    std::string createDatabase(const std::string& name);

private:
    std::string run(const std::string& command, bool asOwner);
    std::filesystem::path dir_;
    std::string bin_;
    int port_ = 5432;
    bool started_ = false;
};

}  // namespace testing_support
