// Progress reporting: an interface that the application object implements.
// The record's option bits and words are given their meaning by that
// implementation; the runtime only carries them.
#pragma once

#include <cstdint>

#include "runtime/processor/interface.h"
#include "runtime/processor/string.h"

namespace Processor {

struct ProgressInfo {
    uint32_t options = 0; // a set of option bits
    uint32_t word1 = 0;
    uint32_t word2 = 0;
    String text1;
    String text2;
};

class Progress : public virtual Interface {
public:
    static constexpr uint32_t InterfaceId = 0xa2584a10u;
    using Bases = InterfaceBases<>;

    MetaClass* GetMetaClass() override { return InterfaceMetaClass<Progress>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return QueryDeclared(this, id); }
    // Hands a copy of the record to the progress display; the answer is the
    // implementation's (false when there is no application object).
    virtual bool Report(ProgressInfo& info) = 0;
    static MetaClass* GetMetaClassInstance() { return InterfaceMetaClass<Progress>::Instance(); }
    ~Progress() override = default;
};

} // namespace Processor
