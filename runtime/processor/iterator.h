// Processor::Iterator: a cursor over a sequence, owned by whoever made it (not
// reference-counted).
#pragma once

namespace Processor {

class Iterator {
public:
    virtual ~Iterator() = default;
    // Step to the previous element; nothing at the first. True when moved.
    virtual bool Back() = 0;
    // Step to the following element; nothing at the end.
    virtual bool Next() = 0;
    // The position is not the end.
    virtual bool IsValid() const = 0;
};

} // namespace Processor
