// TFTP through the PXE firmware, against Debian's tftpd-hpa that each test
// starts on 127.0.0.1 and stops. No packet goes to any other address.

#include <gtest/gtest.h>

#include <string>

#include "host/machine/tftp_client.h"
#include "tests/host/host_test_util.h"

namespace {

using kvtest::HostRun;
using kvtest::TftpServer;

// Fetches files by TFTP on the loopback address, both through the host program running a module
// and by calling the client directly. The fixture puts one configuration file in place and starts
// a server on a port that is then handed to the host or the request. The time-out test needs no
// server and uses a silent socket instead, so it also runs where the fixture's tests are skipped.
class Tftp : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TftpServer::available())
            GTEST_SKIP() << "tftpd-hpa is not installed";
        server_.put("000C29ABCDEF.cfg", "<config><default name=\"start\" timeout=\"5\"/></config>");
        ASSERT_TRUE(server_.start());
    }

    // The size is that of the module's receive buffer, not of the file. The module reports its
    // result as a line of output, which the tests search for.
    HostRun fetch(const std::string& name, size_t size) {
        return kvtest::runHost(
            {"--pxe-mac", "00:0c:29:ab:cd:ef", "--tftp-port", std::to_string(server_.port())},
            {"tftp", name, std::to_string(size)});
    }

    kvtest::TftpServer server_;
};

TEST_F(Tftp, FileFetchedIntoTheBufferThroughTheHost) {
    const HostRun r = fetch("000C29ABCDEF.cfg", 4096);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.said("module: tftp ax=0 status=0000 size=52 rest=zero "
                       "data=<config><default name=\"start\" timeout=\"5\"/></config>\n"))
        << r.out;
    EXPECT_EQ(r.outcome(), R"({"result":"none","flags":0,"cmdline":""})");
}

TEST_F(Tftp, MissingFileAndFileLargerThanTheBuffer) {
    HostRun r = fetch("FFFFFFFFFFFF.cfg", 4096);
    EXPECT_TRUE(r.said("module: tftp ax=1 status=003B size=0 ")) << r.out;
    // A buffer that is too small still receives the start of the file: ten bytes, up to
    // "<config><d".
    r = fetch("000C29ABCDEF.cfg", 10);
    EXPECT_TRUE(r.said("module: tftp ax=1 status=003A size=10 rest=zero data=<config><d\n")) << r.out;
}

TEST_F(Tftp, ClientReadsWholeBlocksAndTheEmptyLastOne) {
    const std::string blocks(1024, 'b'); // two full blocks and an empty third
    // Binary data from the running program. At 512 bytes a block, 70000 bytes make 136 full blocks
    // and a last one of 368.
    const std::string longer = kvtest::readFile("/proc/self/exe").substr(0, 70000);
    server_.put("blocks.bin", blocks);
    server_.put("long.bin", longer);
    kvhost::TftpRequest request;
    request.server = {127, 0, 0, 1};
    request.port = server_.port();
    request.limit = 1 << 20;
    std::string data;
    request.file = "blocks.bin";
    EXPECT_EQ(kvhost::tftpRead(request, data), kvhost::TftpResult::Ok);
    EXPECT_EQ(data, blocks);
    request.file = "long.bin";
    // The same string is passed again, so equality also shows that a read replaces the old
    // contents.
    EXPECT_EQ(kvhost::tftpRead(request, data), kvhost::TftpResult::Ok);
    EXPECT_EQ(data, longer);
    // At the limit the client gives up but keeps what it has, here the first two blocks.
    request.limit = 1024;
    EXPECT_EQ(kvhost::tftpRead(request, data), kvhost::TftpResult::TooLarge);
    EXPECT_EQ(data, longer.substr(0, 1024));
}

TEST(TftpTimeout, ServerThatNeverAnswers) {
    // A socket on 127.0.0.1 that takes the request and says nothing.
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t n = sizeof a;
    // Binding to port 0 lets the system choose a free port, so it has to be asked which one it
    // was.
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    kvhost::TftpRequest request;
    request.server = {127, 0, 0, 1};
    request.port = ntohs(a.sin_port);
    request.file = "x.cfg";
    request.limit = 100;
    request.timeoutMs = 100;
    std::string data;
    EXPECT_EQ(kvhost::tftpRead(request, data), kvhost::TftpResult::Timeout);
    // Every try arrived: the request is sent four times.
    char buf[600];
    int requests = 0;
    // The requests wait in the socket's queue. MSG_DONTWAIT makes recv fail once that is empty,
    // which ends the loop instead of blocking.
    while (recv(s, buf, sizeof buf, MSG_DONTWAIT) > 0)
        ++requests;
    EXPECT_EQ(requests, 4);

    // Through the host (its own time-out of a second per try).
    const HostRun r =
        kvtest::runHost({"--pxe-mac", "00:0c:29:ab:cd:ef", "--tftp-port", std::to_string(request.port)},
                        {"tftp", "x.cfg", "64"});
    EXPECT_TRUE(r.said("module: tftp ax=1 status=0032 size=0 ")) << r.out;
    // Stays open until the host run is over, since a closed port could answer with an ICMP error
    // instead of silence.
    close(s);
}

} // namespace
