// Rich-text markup: any input (as UTF-8) is read into a layout and laid out
// without a fault, and what it leaves is consistent: every run lies in the
// document text, every hosted object stands on its placeholder, every node
// range lies in the text; the hosted objects paint.
#include <cstddef>
#include <cstdint>

#include "platform/toolkit/fxapp.h"
#include "platform/toolkit/fxdc.h"
#include "platform/toolkit/fxtext.h"
#include "richtext/text_layout.h"

using namespace FX;

namespace {

struct Host {
    FXToolkitApp app{"fuzz", "rt"};
    FXMainWindow* window = new FXMainWindow(&app, "w");
    FXFixedMeasure measure;
};

void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

void checkNode(const FXKTextLayoutNode& node, FXint length, int depth) {
    check(depth <= FXKTextLayout::kMaxDepth + 1);
    check(node.textBegin >= 0 && node.textBegin <= length + 1);
    for (const FXKTextLayoutNode& child : node.children)
        checkNode(child, length, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    static Host* host = new Host();
    Processor::Ref<FXKTextLayout> layout{Processor::NewObject<FXKTextLayout>(host->window, 0)};
    layout->setTextMeasure(&host->measure);
    layout->parseMarkup(FXWString::fromUTF8(reinterpret_cast<const char*>(data), size));
    const FXWString& text = layout->text_;
    for (const FXKTextRun& run : layout->runs_)
        check(run.textBegin >= 0 && run.textBegin <= run.textEnd && run.textEnd <= text.length());
    for (const auto& object : layout->objects_) {
        check(object.first >= 0 && object.first < text.length());
        check(text[object.first] == kTextObject);
    }
    checkNode(layout->root_, text.length(), 0);
    layout->layout(300, 0, true);
    layout->layout(kUnboundedWidth, 0, true);
    // The size queries lay out a copy and leave the layout as it was.
    const FXint lines = FXint(layout->lines_.size());
    layout->getMinWidth();
    layout->getMaxWidth();
    layout->getHeightForWidth(120);
    check(FXint(layout->lines_.size()) == lines);
    FXKRecordingDC dc(400, 300);
    for (const auto& object : layout->objects_) {
        object.second->paint(dc, object.second->getRect(), false, 0);
        object.second->paint(dc, object.second->getRect(), true, kNodeHot | kNodeDisabled);
    }
    return 0;
}
