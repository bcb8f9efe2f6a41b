// A machine installed for one test, with its trace lines kept.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/machine/machine.h"

namespace kvtest {

// Installs a machine for one test and removes it afterwards, collecting the lines it traces so
// that tests can search them.
class MachineTest : public ::testing::Test {
protected:
    void TearDown() override { kvhost::installMachine(nullptr); }

    kvhost::Machine& install(kvhost::MachineConfig config = kvhost::MachineConfig()) {
        // Replaces any trace callback the caller set.
        config.trace = [this](const std::string& line) { trace_.push_back(line); };
        auto m = std::make_unique<kvhost::Machine>(std::move(config));
        // Taken before the move, which leaves m empty: installMachine gets the ownership, the
        // fixture only this pointer.
        machine_ = m.get();
        kvhost::installMachine(std::move(m));
        return *machine_;
    }

    bool traced(const std::string& text) const {
        for (const auto& line : trace_)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    kvhost::Machine* machine_ = nullptr;
    std::vector<std::string> trace_;
};

} // namespace kvtest
