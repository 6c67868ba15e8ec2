// A pty pair for the link tests.
#pragma once

#include <cstddef>
#include <string>

namespace linktest {

// A pty whose slave the driver opens; the test keeps the master.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    int master() const { return master_; }
    const std::string& slave() const { return slave_; }
    void close_master();
    // Bytes the driver wrote, waiting up to timeout_ms for want bytes.
    std::string read_master(size_t want, int timeout_ms);
    void write_master(const std::string& bytes);

private:
    int master_ = -1;
    std::string slave_;
};

} // namespace linktest
