// A machine with PXE firmware installed for one test, its trace kept without
// the memory scan's reads, and a PXE access object of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bootmenu/pxe.h"
#include "host/machine/machine.h"
#include "runtime/processor/ref_object.h"

namespace kvtest {

class PxeTest : public ::testing::Test {
protected:
    void TearDown() override {
        pxe_ = nullptr;
        kvhost::installMachine(nullptr);
    }

    static kvhost::MachineConfig pxeConfig() {
        kvhost::MachineConfig config;
        config.pxe = true;
        config.mac = {0x00, 0x0c, 0x29, 0xab, 0xcd, 0xef};
        return config;
    }

    kvhost::Machine& install(kvhost::MachineConfig config) {
        config.trace = [this](const std::string& line) {
            if (line.find("peek32") == std::string::npos)
                trace_.push_back(line);
        };
        auto m = std::make_unique<kvhost::Machine>(std::move(config));
        machine_ = m.get();
        kvhost::installMachine(std::move(m));
        return *machine_;
    }

    // A new access object over the installed machine (it scans on creation).
    PxeAccess& access() {
        pxe_ = Processor::NewObject<PxeAccess>();
        return *pxe_;
    }

    int count(const std::string& text) const {
        int n = 0;
        for (const auto& line : trace_)
            if (line.find(text) != std::string::npos)
                ++n;
        return n;
    }

    kvhost::Machine* machine_ = nullptr;
    std::vector<std::string> trace_;
    Processor::Ref<PxeAccess> pxe_;
};

} // namespace kvtest
