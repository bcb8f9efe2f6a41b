// The network menu configuration end to end: the host's PXE firmware fetches
// the file by TFTP from a tftpd-hpa that each test starts on 127.0.0.1 (and
// stops); the menu parses it. No packet goes to any other address.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "bootmenu/pxe.h"
#include "bootmenu/pxe_config.h"
#include "tests/bootmenu/pxe_fixture.h"
#include "tests/support/tftp_server.h"

namespace {

using kvhost::MachineConfig;

const char kConfig[] = "<config><default guid=\"{1}\" name=\"start\" timeout=\"5\"/></config>";

class PxeTftp : public kvtest::PxeTest {
protected:
    void SetUp() override {
        if (!kvtest::TftpServer::available())
            GTEST_SKIP() << "tftpd-hpa is not installed";
        server_.put("000C29ABCDEF.cfg", kConfig);
        ASSERT_TRUE(server_.start());
    }

    // A PXE machine whose boot server is the test's tftpd-hpa.
    kvhost::Machine& installServed(MachineConfig config = pxeConfig()) {
        config.tftpPort = server_.port();
        return install(config);
    }

    // A text document of exactly `size` bytes that ends with the
    // configuration's "default" element and the root's end tag (a comment
    // fills the space before them).
    static std::string documentOfSize(size_t size) {
        const std::string head = "<config><!--", tail = "--><default name=\"start\"/></config>";
        return head + std::string(size - head.size() - tail.size(), ' ') + tail;
    }

    kvtest::TftpServer server_;
};

TEST_F(PxeTftp, ReadsTheFileAndLeavesTheRestOfTheBufferZero) {
    installServed();
    std::string buffer(4096, '\xCC');
    uint32_t received = 0;
    EXPECT_EQ(access().tftpReadFile("000C29ABCDEF.cfg", &buffer[0], 4096, nullptr, &received), kPxeTftpOk);
    EXPECT_EQ(received, sizeof kConfig - 1);
    EXPECT_EQ(buffer.substr(0, received), kConfig);
    EXPECT_EQ(buffer.substr(received), std::string(4096 - received, '\0'));
    EXPECT_EQ(count("allocate"), count("free selector"));

    // A file the server does not have, and one larger than the buffer.
    buffer.assign(4096, '\xCC');
    EXPECT_EQ(pxe_->tftpReadFile("FFFFFFFFFFFF.cfg", &buffer[0], 4096, nullptr), kPxeTftpFailed);
    EXPECT_EQ(pxe_->tftpReadFile("000C29ABCDEF.cfg", &buffer[0], 10, nullptr), kPxeTftpFailed);
    EXPECT_EQ(buffer, std::string(4096, '\xCC'));
}

TEST_F(PxeTftp, LoadsTheClientsConfiguration) {
    installServed();
    std::unique_ptr<xml_node> config = loadPxeMenuConfig(access(), nullptr);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->name(), "config");
    const xml_node* def = config->find_child("default");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->get_attribute("name", ""), "start");
    EXPECT_EQ(def->get_attribute_uint("timeout", 10), 5u);
    EXPECT_EQ(count("\"000C29ABCDEF.cfg\" -> ok"), 1);

    // Another client asks for its own file, which the server lacks.
    MachineConfig other = pxeConfig();
    other.mac = {0x00, 0x0c, 0x29, 0x00, 0x00, 0x01};
    installServed(other);
    EXPECT_EQ(loadPxeMenuConfig(access(), nullptr), nullptr);
    EXPECT_EQ(count("\"000C29000001.cfg\" -> not found"), 1);
}

TEST_F(PxeTftp, SettingsOfTheSpecialElementChooseTheServer) {
    // The reply names no server; the menu definition does.
    MachineConfig config = pxeConfig();
    config.tftpServer = {0, 0, 0, 0};
    installServed(config);
    xml_node root("zml:menu");
    xml_node* special = root.append_child(std::make_unique<xml_node>("special"));
    special->set_attribute("server", u"127.0.0.1");
    EXPECT_NE(loadPxeMenuConfig(access(), &root), nullptr);
    // A server the settings cannot name (0.0.0.0) is not asked.
    special->set_attribute("server", u"127.0.1");
    EXPECT_EQ(loadPxeMenuConfig(*pxe_, &root), nullptr);
    EXPECT_EQ(count("-> ok"), 1);

    // Without a "special" element the reply's server is used.
    installServed();
    xml_node plain("zml:menu");
    EXPECT_NE(loadPxeMenuConfig(access(), &plain), nullptr);
}

TEST_F(PxeTftp, UnparsableAndEmptyFilesGiveNoConfiguration) {
    installServed();
    for (const std::string& bad : {std::string("<config><default name=\"start\"></config>"),
                                   std::string("not markup"), std::string("")}) {
        server_.put("000C29ABCDEF.cfg", bad);
        EXPECT_EQ(loadPxeMenuConfig(access(), nullptr), nullptr) << bad;
    }
    // Text ends at its first zero byte.
    server_.put("000C29ABCDEF.cfg", std::string(kConfig) + '\0' + "<<garbage");
    EXPECT_NE(loadPxeMenuConfig(access(), nullptr), nullptr);
}

TEST_F(PxeTftp, FileOfExactly65536BytesIsParsedWhole) {
    installServed();
    const std::string full = documentOfSize(kPxeConfigMaxSize);
    ASSERT_EQ(full.size(), 65536u);
    server_.put("000C29ABCDEF.cfg", full);
    std::unique_ptr<xml_node> config = loadPxeMenuConfig(access(), nullptr);
    ASSERT_NE(config, nullptr);
    EXPECT_NE(config->find_child("default"), nullptr);

    // Its last byte is read: a full file without the root's closing ">" is
    // not a document.
    server_.put("000C29ABCDEF.cfg", full.substr(0, full.size() - 1) + "x");
    EXPECT_EQ(loadPxeMenuConfig(*pxe_, nullptr), nullptr);
    // One byte more than the buffer: the transfer fails.
    server_.put("000C29ABCDEF.cfg", documentOfSize(kPxeConfigMaxSize + 1));
    EXPECT_EQ(loadPxeMenuConfig(*pxe_, nullptr), nullptr);
    EXPECT_EQ(count("-> too large"), 1);
}

TEST_F(PxeTftp, BinaryMarkupIsParsedOverTheBytesReceived) {
    installServed();
    const std::string text = server_.dir() + "/config.xml", binary = server_.dir() + "/000C29ABCDEF.cfg";
    server_.put("config.xml", kConfig);
    const std::string command = std::string(KV_BXML_TOOL) + " '" + text + "' '" + binary + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(binary, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_NE(bytes.find('\0'), std::string::npos); // the zero bytes do not end it
    std::unique_ptr<xml_node> config = loadPxeMenuConfig(access(), nullptr);
    ASSERT_NE(config, nullptr);
    ASSERT_NE(config->find_child("default"), nullptr);
    EXPECT_EQ(config->find_child("default")->get_attribute("guid", ""), "{1}");
}

TEST_F(PxeTftp, WithoutFirmwareOrReplyThereIsNoConfiguration) {
    install(MachineConfig());
    EXPECT_EQ(loadPxeMenuConfig(access(), nullptr), nullptr);
    EXPECT_EQ(count("tftp"), 0);
}

} // namespace
