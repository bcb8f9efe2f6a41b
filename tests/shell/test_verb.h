// A verb for the shell tests: executing logs its name and answers a given
// result; its update enables the entry or not.
#pragma once

#include <string>
#include <vector>

#include "runtime/processor/verbs.h"

namespace kvtest {

class LoggedVerb : public Processor::VerbHandler {
public:
    LoggedVerb(std::vector<std::string>& log, std::string name, bool enabled, uint32_t result)
        : log_(log), name_(std::move(name)), enabled_(enabled), result_(result) {}
    uint32_t Execute(const std::string&) override {
        log_.push_back(name_);
        return result_;
    }
    void Update(Processor::VerbControl* control) override { control->Enable(enabled_); }

private:
    std::vector<std::string>& log_;
    std::string name_;
    bool enabled_;
    uint32_t result_;
};

} // namespace kvtest
